// HttpRequest against a server the test starts on 127.0.0.1: the bytes of
// the request, how responses are read, every way a request ends (always
// with exactly one completion), and the response reader on its own.
#include "engine/net/http.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/net/net_test_util.h"
#include "tests/net/test_server.h"

namespace {

using namespace std::chrono_literals;
using nettest::ServerStep;
using nettest::TestServer;

struct Completion : IOnHttpRequestComplete {
  int calls = 0;        // completions seen
  int status = 0;       // Status() at the completion
  String text;          // ResponseText() at the completion
  void OnHttpRequestComplete(HttpRequest* request) override {
    ++calls;
    status = request->Status();
    text = request->ResponseText();
  }
};

String LoopbackUrl(int port, const std::string& path) {
  return FromLatin1("http://127.0.0.1:" + std::to_string(port) + path);
}

// Pumps until the request has completed, then a little longer to make sure
// it does not complete twice.
void WaitForCompletion(const Completion& done) {
  ASSERT_TRUE(nettest::PumpUntil([&] { return done.calls > 0; })) << "the request never completed";
  nettest::PumpFor(30ms);
  EXPECT_EQ(done.calls, 1);
}

const std::string kHeader = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Thing: 1\r\n\r\n";

struct ResponseCase {
  const char* name;
  std::vector<ServerStep> script;
  int status;
  String text;
};

std::vector<ResponseCase> ResponseCases() {
  const std::string bigBody(100000, 'b');
  const int kBuffer = HttpRequest::kReadBufferSize;
  return {
      {"status line, headers and a body", {nettest::Send(kHeader + "ABC"), nettest::Close()}, 200, u"ABC"},
      {"first line without HTTP/", {nettest::Send("200 OK\r\n\r\nABC"), nettest::Close()}, -1, u""},
      {"header bytes in many tiny sends", {nettest::Send(kHeader + "ABC", 1), nettest::Close()}, 200, u"ABC"},
      {"lines ending in LF alone", {nettest::Send("HTTP/1.0 404 Not Found\nServer: t\n\nABC"), nettest::Close()},
       404, u"ABC"},
      {"close before the blank line", {nettest::Send("HTTP/1.0 200 OK\r\nServer: t\r\n"), nettest::Close()}, -1,
       u""},
      {"20 KiB header line",
       {nettest::Send("HTTP/1.0 200 OK\r\nX-Long: " + std::string(20 * 1024, 'a') + "\r\n\r\nABC"),
        nettest::Close()},
       -1, u""},
      {"header line that just fits the read buffer",
       {nettest::Send("HTTP/1.0 200 OK\nX: " + std::string(kBuffer - 1 - 3, 'a') + "\n\nABC"), nettest::Close()},
       200, u"ABC"},
      {"header line that fills the read buffer",
       {nettest::Send("HTTP/1.0 200 OK\nX: " + std::string(kBuffer - 3, 'a') + "\n\nABC"), nettest::Close()}, -1,
       u""},
      {"status line of two words", {nettest::Send("HTTP/1.0 200\r\n\r\nABC"), nettest::Close()}, -1, u""},
      {"blank line before the status line", {nettest::Send("\r\nHTTP/1.0 200 OK\r\n\r\nABC"), nettest::Close()},
       -1, u""},
      {"nothing at all", {nettest::Close()}, -1, u""},
      {"lower-case status line", {nettest::Send("http/1.0 201 created\r\n\r\nxyz"), nettest::Close()}, 201, u"xyz"},
      {"no body", {nettest::Send("HTTP/1.0 204 No Content\r\n\r\n"), nettest::Close()}, 204, u""},
      {"UTF-8 body", {nettest::Send("HTTP/1.0 200 OK\r\n\r\ncaf\xC3\xA9"), nettest::Close()}, 200, u"caf\u00E9"},
      {"body over many receives", {nettest::Send(kHeader), nettest::Send(bigBody, 7000), nettest::Close()}, 200,
       FromLatin1(bigBody)},
      {"connection reset during the header", {nettest::Send("HTTP/1.0 200 OK\r\n"), nettest::Reset()}, -1, u""},
  };
}

TEST(HttpRequestTest, ReadsResponses) {
  for (ResponseCase& c : ResponseCases()) {
    SCOPED_TRACE(c.name);
    TestServer server(std::move(c.script));
    Completion done;
    auto request = HttpRequest::Create(u"GET", LoopbackUrl(server.Port(), "/r"), &done);
    request->Send();
    WaitForCompletion(done);
    EXPECT_EQ(done.status, c.status);
    EXPECT_EQ(done.text, c.text);
  }
}

// The body is decoded once it is whole: a character whose bytes arrive in
// two receives comes out as that character, and the rest of the body with
// it (decoding each receive alone would turn every byte of both receives
// into a character of its own). The server's pieces split the 2-byte e
// acute, the 3-byte euro sign and, in the last case, the header from the
// body's first byte.
TEST(HttpRequestTest, DecodesACharacterSplitBetweenReceives) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // sent one after another, each in its own receive
    String text;
  };
  const Case cases[] = {
      {"2-byte character", {"caf\xC3", "\xA9 ol\xC3\xA9"}, u"caf\u00E9 ol\u00E9"},
      {"3-byte character cut after its first byte", {"a\xE2", "\x82\xAC b"}, u"a\u20AC b"},
      {"3-byte character cut after its second byte", {"a\xE2\x82", "\xAC b"}, u"a\u20AC b"},
      {"3-byte character in three receives", {"\xE2", "\x82", "\xAC"}, u"\u20AC"},
      {"ASCII in pieces is unchanged", {"ab", "cd", "ef"}, u"abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each piece waits until the client has taken the one before, so every
    // piece is a receive of its own.
    std::vector<std::atomic<bool>> taken(c.pieces.size());
    std::vector<ServerStep> script = {nettest::Send(kHeader)};
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      script.push_back(nettest::Send(c.pieces[i]));
      script.push_back(nettest::WaitFor(&taken[i]));
    }
    script.push_back(nettest::Close());
    TestServer server(std::move(script));
    Completion done;
    auto request = HttpRequest::Create(u"GET", LoopbackUrl(server.Port(), "/"), &done);
    request->Send();
    size_t expected = 0;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      expected += c.pieces[i].size();
      ASSERT_TRUE(nettest::PumpUntil([&] { return request->BytesReceived() == static_cast<int>(expected); }));
      taken[i] = true;
    }
    WaitForCompletion(done);
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(done.text, c.text);
  }
}

TEST(HttpRequestTest, KeepsResponseHeaderLines) {
  TestServer server({nettest::Send(kHeader + "ABC"), nettest::Close()});
  Completion done;
  auto request = HttpRequest::Create(u"GET", LoopbackUrl(server.Port(), "/"), &done);
  request->Send();
  WaitForCompletion(done);
  EXPECT_EQ(request->ResponseHeaders(),
            (std::vector<String>{u"HTTP/1.1 200 OK", u"Content-Type: text/plain", u"X-Thing: 1"}));
  EXPECT_EQ(request->BytesReceived(), 3);
}

TEST(HttpRequestTest, SendsTheExactRequest) {
  TestServer server({nettest::Send(kHeader), nettest::Close()});
  Completion done;
  auto request = HttpRequest::Create(u"GET", LoopbackUrl(server.Port(), "/Scores.php?Game=0001"), &done);
  request->Send();
  WaitForCompletion(done);
  EXPECT_EQ(server.Request(), "GET /Scores.php?Game=0001 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(done.status, 200);
}

TEST(HttpRequestTest, SendsABody) {
  TestServer server({nettest::Send(kHeader + "ok"), nettest::Close()});
  Completion done;
  auto request = HttpRequest::Create(u"POST", LoopbackUrl(server.Port(), "/in"), &done);
  request->Send(u"a=\u00E9", u"text/plain", u"utf8");
  WaitForCompletion(done);
  EXPECT_EQ(server.Request(),
            "POST /in HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\n"
            "a=\xC3\xA9");
  EXPECT_EQ(done.text, u"ok");
}

// A request text longer than the 4096-byte write buffer goes out whole.
TEST(HttpRequestTest, SendsARequestLongerThanTheWriteBuffer) {
  const std::string path = "/" + std::string(6000, 'x');
  TestServer server({nettest::Send(kHeader + "ABC"), nettest::Close()});
  Completion done;
  auto request = HttpRequest::Create(u"GET", LoopbackUrl(server.Port(), path), &done);
  request->Send();
  WaitForCompletion(done);
  EXPECT_EQ(server.Request(), "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(done.status, 200);
  EXPECT_EQ(done.text, u"ABC");
}

TEST(HttpRequestTest, ConnectionRefused) {
  Completion done;
  auto request = HttpRequest::Create(u"GET", LoopbackUrl(nettest::ClosedLoopbackPort(), "/"), &done);
  request->Send();
  WaitForCompletion(done);
  EXPECT_EQ(done.status, -1);
  EXPECT_EQ(done.text, u"");
}

// A receive that fails once the body has begun ends the request as failed.
TEST(HttpRequestTest, ConnectionResetDuringTheBody) {
  std::atomic<bool> bodyStarted{false};
  TestServer server({nettest::Send("HTTP/1.0 200 OK\r\n\r\nAB"), nettest::WaitFor(&bodyStarted), nettest::Reset()});
  Completion done;
  auto request = HttpRequest::Create(u"GET", LoopbackUrl(server.Port(), "/"), &done);
  request->Send();
  ASSERT_TRUE(nettest::PumpUntil([&] { return request->Status() == 200 && request->BytesReceived() == 2; }));
  EXPECT_EQ(done.calls, 0);
  bodyStarted = true;
  WaitForCompletion(done);
  EXPECT_EQ(done.status, -1);
  EXPECT_EQ(done.text, u"");
}

// The owner may let go of a request in flight; it still completes.
TEST(HttpRequestTest, CompletesAfterItsOwnerLetGo) {
  TestServer server({nettest::Send(kHeader + "ABC", 5), nettest::Close()});
  Completion done;
  {
    auto request = HttpRequest::Create(u"GET", LoopbackUrl(server.Port(), "/"), &done);
    request->Send();
  }
  WaitForCompletion(done);
  EXPECT_EQ(done.status, 200);
  EXPECT_EQ(done.text, u"ABC");
}

TEST(HttpRequestTest, RequestText) {
  auto request = HttpRequest::Create(u"GET", u"S://D:81/p?q=1#f", nullptr);
  EXPECT_EQ(request->RequestText(), u"GET /p?q=1#f HTTP/1.0\r\nHost: D\r\n\r\n");
  EXPECT_EQ(request->Status(), -1);
  EXPECT_EQ(request->ResponseText(), u"");
}

// ---------------------------------------------------------------------------
// The reader on its own, fed as the socket would.

class ReaderTest : public ::testing::Test {
 protected:
  // Writes text where the reader asked for the next receive and hands it over.
  std::optional<HttpResponseReader::NextReceive> Feed(const std::string& text) {
    const int n = std::min<int>(static_cast<int>(text.size()), next_.count);
    for (int i = 0; i < n; ++i) *buffer_.WritePointer(next_.offset + i) = static_cast<uint8_t>(text[i]);
    auto next = reader_.Received(buffer_, next_.offset, n);
    if (next) next_ = *next;
    return next;
  }

  DataBuffer buffer_{64};
  HttpResponseReader reader_;
  HttpResponseReader::NextReceive next_{0, 64};
};

TEST_F(ReaderTest, CarriesAnUnfinishedLineToTheStartOfTheBuffer) {
  ASSERT_TRUE(Feed("HTTP/1.0 200 OK\r\nServ"));
  EXPECT_EQ(next_.offset, 4);
  EXPECT_EQ(next_.count, 60);
  EXPECT_EQ(buffer_.PeekString(0, 4, u"ascii"), u"Serv");
  ASSERT_TRUE(Feed("er: x\r\n\r\nbody"));
  EXPECT_EQ(reader_.Status(), 200);
  EXPECT_EQ(reader_.Headers(), (std::vector<String>{u"HTTP/1.0 200 OK", u"Server: x"}));
  EXPECT_EQ(next_.offset, 0);
  EXPECT_EQ(next_.count, 64);
  EXPECT_FALSE(Feed(""));  // closed
  EXPECT_EQ(reader_.BodyText(), u"body");
}

// The body's first bytes arrive with the header's last line, the rest of a
// split character in the next receive.
TEST_F(ReaderTest, DecodesTheBodyAsAWhole) {
  ASSERT_TRUE(Feed("HTTP/1.0 200 OK\r\n\r\n\xE2\x82"));
  ASSERT_TRUE(Feed("\xAC!"));
  EXPECT_FALSE(Feed(""));
  EXPECT_EQ(reader_.BytesReceived(), 4);
  EXPECT_EQ(reader_.BodyText(), u"\u20AC!");
}

// A body that does not decode comes back one character per byte, all of
// it, even the part that arrived in a receive that would decode alone.
TEST_F(ReaderTest, ABodyThatDoesNotDecodeIsKeptByteForByte) {
  ASSERT_TRUE(Feed("HTTP/1.0 200 OK\r\n\r\n\xC3\xA9"));
  ASSERT_TRUE(Feed("x\xC3"));
  EXPECT_FALSE(Feed(""));
  const String text = reader_.BodyText();
  ASSERT_EQ(text.size(), 4u);
  EXPECT_EQ(text[2], u'x');
}

TEST_F(ReaderTest, AFailedReceiveIsNeverACount) {
  ASSERT_TRUE(Feed("HTTP/1.0 200 OK\r\n\r\nabc"));
  EXPECT_EQ(reader_.BytesReceived(), 3);
  EXPECT_FALSE(reader_.Received(buffer_, 0, -1));
  EXPECT_EQ(reader_.Status(), -1);
  EXPECT_FALSE(reader_.HasBody());
  EXPECT_EQ(reader_.BodyText(), u"");

  HttpResponseReader fresh;
  EXPECT_FALSE(fresh.Received(buffer_, 5, -1));  // in the header
  EXPECT_EQ(fresh.Status(), -1);
}

}  // namespace
