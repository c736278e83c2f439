// The real quelbrook-scores program on loopback, against both backends:
// the game's own request, hostile requests of every kind, the rate limit,
// concurrent submitters, two processes on one database, a clean stop.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "score_test_util.h"

namespace {

using scoretest::Backend;
using scoretest::Payload;
using scoretest::ServiceProcess;
using scoretest::Target;
using scoretest::UserId;

// Sends raw bytes to 127.0.0.1:port and reads until the service closes, as
// the game's client does (it never shuts its sending side).
std::string Exchange(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "";
  // Ten-second send and receive timeouts keep a stalled service from hanging the test; when one
  // runs out, recv fails and the loop below ends with whatever was read so far.
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  // A failed connect skips sending and reading, so the reply stays empty and Get turns it into
  // status -1.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    std::size_t sent = 0;
    while (sent < request.size()) {
      // MSG_NOSIGNAL keeps a service that closes early, for example while refusing a huge request,
      // from killing the test with SIGPIPE; the send then fails instead.
      const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      // A refused or broken send stops sending, but the answer the service already wrote is still
      // read below.
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    // Reading goes on until recv returns 0 because the service closed, or fails on the timeout.
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return reply;
}

// The status stays -1 when the reply does not start with "HTTP/", which includes an empty reply
// from a dropped connection.
struct HttpReply {
  int status = -1;
  std::string body;
  bool closes = false;  // the service said it closes after this answer
};

// The game's request: exactly what its HTTP/1.0 client sends.
HttpReply Get(int port, const std::string& target) {
  // HTTP/1.0 with only a Host header, so the service is expected to close after answering.
  const std::string raw = Exchange(port, "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
  HttpReply reply;
  // The check runs on the whole raw reply and before the status check, so it is set even when the
  // reply is not HTTP.
  reply.closes = raw.find("\r\nConnection: close\r\n") != std::string::npos;
  if (raw.rfind("HTTP/", 0) != 0) return reply;
  // The status is the number after the first space; for "HTTP/1.0 200 OK", atoi reads from "200
  // OK" and stops at the space, giving 200.
  reply.status = std::atoi(raw.c_str() + raw.find(' ') + 1);
  const std::size_t end = raw.find("\r\n\r\n");
  // The body is everything after the first blank line; with no blank line it stays empty.
  if (end != std::string::npos) reply.body = raw.substr(end + 4);
  return reply;
}

// Strips trailing spaces only, because names come back padded to 13 characters, for example "Bob"
// followed by ten spaces.
std::string Trimmed(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Each test runs once per backend, on a fresh database; SetUp fails the test at once if that
// database could not be made ready.
class ScoreServiceTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { ASSERT_TRUE(db_.ready()); }

  // The default extra turns the rate limit off; any extra passed in replaces that default, so a
  // caller that still wants no limit must repeat "--rate-limit 0".
  std::vector<std::string> Args(std::vector<std::string> extra = {"--rate-limit", "0"}) const {
    std::vector<std::string> args = db_.ServiceArgs();
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Built from the test parameter when the fixture is constructed, before SetUp checks it.
  scoretest::FreshDatabase db_{GetParam()};
};

TEST_P(ScoreServiceTest, TheGamesSubmissionIsAnsweredWithTheTables) {
  // A port of 0 or less means the program did not come up listening.
  ServiceProcess service(Args());
  ASSERT_GT(service.port(), 0);
  // The arrays are each game type's best score and event count; type 2 has a 0 score, so its table
  // stays empty.
  const HttpReply bob = Get(service.port(), Target(Payload(UserId(1), "Bob", {120, 0, 45}, {24, 0, 9})));
  ASSERT_EQ(bob.status, 200) << bob.body;
  EXPECT_TRUE(bob.closes);  // the game reads the answer until the connection closes
  scoretest::OnlineTables tables = scoretest::ReadLikeTheGame(bob.body);
  ASSERT_TRUE(tables.ok) << bob.body;
  EXPECT_EQ(tables.names[0][0], "Bob          ");
  EXPECT_EQ(tables.scores[0][0], 120);
  EXPECT_EQ(tables.names[1][0], "");
  EXPECT_EQ(tables.scores[2][0], 45);

  // Ann's 200 passes Bob's 120 in type 1 and is alone in type 2; the "{" in her name comes back as
  // a space.
  const HttpReply ann = Get(service.port(), Target(Payload(UserId(2), "A{n", {200, 5, 0}, {1, 1, 0})));
  tables = scoretest::ReadLikeTheGame(ann.body);
  ASSERT_TRUE(tables.ok) << ann.body;
  EXPECT_EQ(tables.names[0][0], "A n          ");
  EXPECT_EQ(tables.scores[0][0], 200);
  EXPECT_EQ(tables.names[0][1], "Bob          ");
  EXPECT_EQ(tables.scores[1][0], 5);
}

TEST_P(ScoreServiceTest, APayloadWithQueryCharactersIsReadWhole) {
  ServiceProcess service(Args());
  ASSERT_GT(service.port(), 0);
  int sent = 0;
  // Tries user ids up to 20000 and sends only the first three whose scrambled payload holds all of
  // "=", "*" and "[".
  for (int n = 1; n < 20000 && sent < 3; ++n) {
    const std::string target = Target(Payload(UserId(n), "Eve" + std::to_string(n), {n, 0, 0}));
    // 7 is the length of "&Score=", so this is the scrambled payload alone.
    const std::string score = target.substr(target.find("&Score=") + 7);
    if (score.find('=') == std::string::npos || score.find('*') == std::string::npos ||
        score.find('[') == std::string::npos) {
      continue;
    }
    // Each later Eve scores n, higher than every earlier one, so the one just sent must lead type
    // 1.
    ++sent;
    const HttpReply reply = Get(service.port(), target);
    ASSERT_EQ(reply.status, 200) << target << ": " << reply.body;
    const scoretest::OnlineTables tables = scoretest::ReadLikeTheGame(reply.body);
    EXPECT_EQ(Trimmed(tables.names[0][0]), "Eve" + std::to_string(n));
  }
  // Fails if fewer than three such ids turn up in the range.
  EXPECT_EQ(sent, 3);
}

TEST_P(ScoreServiceTest, HostileRequestsAreRefusedStoreNothingAndServingGoesOn) {
  ServiceProcess service(Args());
  ASSERT_GT(service.port(), 0);
  const int port = service.port();
  const std::string game = std::to_string(scoretest::kGame);
  // The next game number, or 1000 when the game is 9999, so the other number still has four
  // digits.
  const std::string other = std::to_string(scoretest::kGame == 9999 ? 1000 : scoretest::kGame + 1);
  const std::string good = Target(Payload(UserId(7), "Mal", {500, 0, 0}));
  const std::string goodScore = good.substr(good.find("&Score=") + 7);

  struct Case {
    const char* what;
    std::string raw;  // the whole request
  };
  // A TLS hello's first bytes, NULs included, then text.
  static constexpr char kGarbage[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03garbage\r\n\r\n";
  // The smallest well-formed HTTP/1.0 request for a target.
  const auto get = [](const std::string& target) { return "GET " + target + " HTTP/1.0\r\nHost: x\r\n\r\n"; };
  // Every case is built from the valid submission so that only the one named fault makes it a
  // refusal. For "a payload of another game", 17 is the length of "/Scores.php?Game=", so the
  // query names this game while the payload keeps the other one. Offset 47 in a payload is the
  // first score: a 17-digit id, a 13-letter name and the four-digit game, version and kind, each
  // followed by "{".
  const std::vector<Case> cases = {
      {"a huge URL", get(good + std::string(100000, 'a'))},
      {"a URL just past the limit", get(good + std::string(2100, 'a'))},
      {"garbage", std::string(kGarbage, sizeof kGarbage - 1)},
      {"no request line", "\r\n\r\n"},
      {"a bare word", "HELLO\r\n\r\n"},
      {"a huge header", "GET " + good + " HTTP/1.0\r\nX: " + std::string(100000, 'b') + "\r\n\r\n"},
      {"a body", "GET " + good + " HTTP/1.0\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'c')},
      {"POST", "POST " + good + " HTTP/1.0\r\n\r\n"},
      {"another path", get("/index.php")},
      {"another game number", get("/Scores.php?Game=" + other + "&Score=" + goodScore)},
      {"a payload of another game", get(Target(Payload(UserId(7), "Mal", {500, 0, 0}, {}, std::stoi(other)))
                                            .replace(17, 4, game))},
      {"a bad tag", get(good.substr(0, good.size() - 3) + "*!Z!*" + good.substr(good.size() - 3))},
      {"percent-encoding", get("/Scores.php?Game=" + game + "&Score=%7B%7B%7B")},
      {"a negative score", get(Target(Payload(UserId(7), "Mal", {5, 0, 0}).replace(47, 0, "-")))},
      {"an overflowing score", get(Target(Payload(UserId(7), "Mal", {0, 0, 0}).replace(47, 1, "4294967796")))},
      {"a short id", get(Target(Payload(UserId(7), "Mal", {500, 0, 0}).substr(1)))},
      {"no closing tag", get(Target(Payload(UserId(7), "Mal", {500, 0, 0}).substr(0, 60)))},
      {"an empty payload", get("/Scores.php?Game=" + game + "&Score=")},
  };
  // No case may get the tables back in any form.
  for (const Case& c : cases) {
    const std::string raw = Exchange(port, c.raw);
    EXPECT_EQ(raw.find("OnlineScores"), std::string::npos) << c.what << ": " << raw.substr(0, 200);
    // A reply that is not HTTP, such as a closed connection, passes as long as no tables leaked;
    // an HTTP reply must carry a 4xx status.
    if (raw.rfind("HTTP/", 0) == 0) {
      const int status = std::atoi(raw.c_str() + raw.find(' ') + 1);
      EXPECT_GE(status, 400) << c.what;
      EXPECT_LT(status, 500) << c.what;
    }
  }
  // Still serving, and none of the refused submissions was filed.
  const HttpReply after = Get(port, Target(Payload(UserId(8), "Ok", {1, 0, 0})));
  ASSERT_EQ(after.status, 200) << after.body;
  const scoretest::OnlineTables tables = scoretest::ReadLikeTheGame(after.body);
  EXPECT_EQ(Trimmed(tables.names[0][0]), "Ok");
  EXPECT_EQ(tables.names[0][1], "");
}

TEST_P(ScoreServiceTest, ARefusalIsAPlainErrorText) {
  ServiceProcess service(Args());
  ASSERT_GT(service.port(), 0);
  // The target is cut to 40 characters, well inside the payload, so it cannot parse.
  const HttpReply reply = Get(service.port(), Target(Payload(UserId(1), "Bob", {1, 0, 0})).substr(0, 40));
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body.rfind("Error: ", 0), 0u) << reply.body;
}

TEST_P(ScoreServiceTest, TheRateLimitAnswers429AndServingGoesOn) {
  // Six a minute is one new request every 10 s, with room for three at once.
  ServiceProcess service(Args({"--rate-limit", "6", "--burst", "3"}));
  ASSERT_GT(service.port(), 0);
  const std::string target = Target(Payload(UserId(1), "Bob", {10, 0, 0}));
  // The three requests of the burst pass; the fourth comes long before 10 s have passed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(service.port(), target).status, 200) << i;
  const HttpReply limited = Get(service.port(), target);
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body.find("OnlineScores"), std::string::npos);
  // Garbage counts against the same bucket.
  EXPECT_EQ(Get(service.port(), "/nothing").status, 429);
}

TEST_P(ScoreServiceTest, ConcurrentSubmittersAreAllFiled) {
  // The extra list replaces the default, so the rate limit is turned off again here.
  ServiceProcess service(Args({"--rate-limit", "0", "--threads", "4"}));
  ASSERT_GT(service.port(), 0);
  constexpr int kClients = 8;
  constexpr int kEach = 6;
  std::vector<std::thread> clients;
  // Each client thread writes only its own element, so no lock is needed.
  std::vector<int> failures(kClients, 0);
  for (int c = 0; c < kClients; ++c) {
    // c is captured by value; every other name, port included, is shared by reference.
    clients.emplace_back([&, c] {
      for (int i = 1; i <= kEach; ++i) {
        // Client c's player ends with best 1000 * c + i * 10.
        const HttpReply reply =
            Get(service.port(), Target(Payload(UserId(100 + c), "C" + std::to_string(c), {1000 * c + i * 10, 0, 0})));
        if (reply.status != 200 || !scoretest::ReadLikeTheGame(reply.body).ok) ++failures[c];
      }
    });
  }
  for (std::thread& client : clients) client.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(failures[c], 0) << c;

  // Obs scores 1, below every client, so it stays out of the top five.
  const HttpReply final = Get(service.port(), Target(Payload(UserId(1), "Obs", {1, 0, 0})));
  const scoretest::OnlineTables tables = scoretest::ReadLikeTheGame(final.body);
  ASSERT_TRUE(tables.ok) << final.body;
  // The top five must be clients 7 down to 3, each with its last and highest score, 1000 * c + 60;
  // for c = 7 that is 7060.
  for (int k = 0; k < 5; ++k) {
    const int c = kClients - 1 - k;
    EXPECT_EQ(Trimmed(tables.names[0][k]), "C" + std::to_string(c)) << k;
    EXPECT_EQ(tables.scores[0][k], 1000 * c + kEach * 10) << k;
  }
}

TEST_P(ScoreServiceTest, TwoProcessesShareOneDatabase) {
  ServiceProcess first(Args());
  // Both processes run on the one database of the fixture.
  ServiceProcess second(Args());
  ASSERT_GT(first.port(), 0);
  ASSERT_GT(second.port(), 0);
  ASSERT_EQ(Get(first.port(), Target(Payload(UserId(1), "Ann", {300, 0, 0}))).status, 200);
  // The answer from the second process must already list Ann, filed through the first.
  const HttpReply reply = Get(second.port(), Target(Payload(UserId(2), "Bob", {200, 0, 0})));
  const scoretest::OnlineTables tables = scoretest::ReadLikeTheGame(reply.body);
  ASSERT_TRUE(tables.ok) << reply.body;
  EXPECT_EQ(Trimmed(tables.names[0][0]), "Ann");
  EXPECT_EQ(Trimmed(tables.names[0][1]), "Bob");
}

TEST_P(ScoreServiceTest, StopsCleanlyOnSigterm) {
  ServiceProcess service(Args());
  ASSERT_GT(service.port(), 0);
  ASSERT_EQ(Get(service.port(), Target(Payload(UserId(1), "Ann", {3, 0, 0}))).status, 200);
  // Stop's result must be 0 for the test to count the stop as clean.
  EXPECT_EQ(service.Stop(), 0);
  // The score is on disk for the next start.
  ServiceProcess again(Args());
  ASSERT_GT(again.port(), 0);
  const HttpReply reply = Get(again.port(), Target(Payload(UserId(2), "Bob", {1, 0, 0})));
  // Bob's 1 is below Ann's 3, so Ann leads only if her score survived the restart.
  EXPECT_EQ(scoretest::ReadLikeTheGame(reply.body).scores[0][0], 3);
}

// SIGTERM while submissions are arriving and waiting for their batch: the
// program ends by itself, and every submission it answered is stored.
TEST_P(ScoreServiceTest, StopsCleanlyWhileSubmissionsWait) {
  // Sixteen threads, with no rate limit, so many submissions are in flight at once.
  ServiceProcess service(Args({"--rate-limit", "0", "--threads", "16"}));
  ASSERT_GT(service.port(), 0);
  constexpr int kClients = 12;
  // More than a client can send before the stop, so each client keeps sending until the service is
  // gone; c * kMaxEach + i gives every request its own user.
  constexpr int kMaxEach = 100000;
  // Each vector is written only by its own client thread.
  std::vector<std::vector<int>> answered(kClients);  // users whose submission got 200
  std::atomic<int> requests{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 1; i <= kMaxEach; ++i) {
        const int user = c * kMaxEach + i;
        // The score equals the user number, so each stored score identifies its user.
        const HttpReply reply = Get(service.port(), Target(Payload(UserId(user), "S", {user, 0, 0})));
        ++requests;
        if (reply.status == 200) answered[c].push_back(user);
        // Any other refusal lets the client carry on; only a reply that is not HTTP ends it.
        if (reply.status == -1) break;  // the service is gone
      }
    });
  }
  while (requests < 200) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(service.Stop(), 0);  // not killed after 5 s
  for (std::thread& client : clients) client.join();

  // Asking for as many places as there are users reads the whole type 1 column straight from the
  // database, after the service has ended.
  const scoreservice::Board board = db_.Open()->Top(kClients * kMaxEach);
  std::set<int> stored;
  for (const scoreservice::Place& place : board[0]) stored.insert(place.score);  // each user's score is its number
  int total = 0;
  for (int c = 0; c < kClients; ++c) {
    total += static_cast<int>(answered[c].size());
    for (int user : answered[c]) EXPECT_TRUE(stored.count(user)) << "answered but not stored: " << user;
  }
  // At least 200 requests were made before the stop, so 150 answered ones is most of them.
  EXPECT_GE(total, 150);  // most requests before the stop were answered
}

// One instance of the suite per backend, named after it.
INSTANTIATE_TEST_SUITE_P(Backends, ScoreServiceTest, testing::Values(Backend::kSqlite, Backend::kPostgres),
                         [](const testing::TestParamInfo<Backend>& info) {
                           return scoretest::BackendName(info.param);
                         });

TEST(ScoreServiceProgram, HelpListsEveryOptionAndBadOptionsFail) {
  const std::string command = std::string(QUELBROOK_SCORES_BINARY) + " --help";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string help;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) help += buffer;
  // --help must exit with status 0.
  EXPECT_EQ(pclose(pipe), 0);
  // Each option name must appear somewhere in the help text.
  for (const char* option : {"--listen", "--db", "--postgres", "--connections", "--game-number", "--keyword-file",
                             "--threads", "--batch-wait", "--rate-limit", "--burst", "--port-file", "--help"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  const std::string bad = std::string(QUELBROOK_SCORES_BINARY) + " --threads 0 2>/dev/null";
  // --threads 0 must make the program exit with status 2; its error message is discarded.
  EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
}

TEST(ScoreServiceProgram, AnotherKeywordFromItsFileReadsTheGamesPayloadAsGarbage) {
  // The process id keeps parallel runs from sharing the file.
  const std::string keywordFile = testing::TempDir() + "/scores_other_keyword_" + std::to_string(getpid());
  {
    // The stream is closed at the end of the block, so the file is complete before the service
    // reads it.
    std::ofstream out(keywordFile);
    out << "not the game's keyword\n";
  }
  scoretest::FreshDatabase db(Backend::kSqlite);
  std::vector<std::string> args = db.ServiceArgs();
  for (const char* extra : {"--rate-limit", "0", "--keyword-file"}) args.push_back(extra);
  args.push_back(keywordFile);
  ServiceProcess service(args);
  ASSERT_GT(service.port(), 0);
  // With another keyword the game's payload cannot be read, so it is refused as a bad request.
  EXPECT_EQ(Get(service.port(), Target(Payload(UserId(1), "Bob", {1, 0, 0}))).status, 400);
  // Runs only when the assertion above passed; a failed ASSERT leaves the file behind.
  std::filesystem::remove(keywordFile);
}

}  // namespace
