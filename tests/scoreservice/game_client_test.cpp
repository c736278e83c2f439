// The game's own HTTP/1.0 client (the engine's HttpRequest, pumped as the
// game pumps it) against the real quelbrook-scores: the answer arrives
// whole and the request completes because the service closes after it.
#include <gtest/gtest.h>

#include "engine/net/http.h"
#include "score_test_util.h"
#include "tests/net/net_test_util.h"

namespace {

struct Completion : IOnHttpRequestComplete {
  int calls = 0;   // completions seen
  int status = 0;  // Status() at the completion
  String text;     // ResponseText() at the completion
  void OnHttpRequestComplete(HttpRequest* request) override {
    ++calls;
    status = request->Status();
    text = request->ResponseText();
  }
};

// Sends a GET for target as the game's GetURL does and waits for the end.
Completion Submit(int port, const std::string& target) {
  Completion done;
  auto request = HttpRequest::Create(u"GET", FromLatin1("http://127.0.0.1:" + std::to_string(port) + target), &done);
  request->Send();
  EXPECT_TRUE(nettest::PumpUntil([&] { return done.calls > 0; })) << "the request never completed";
  return done;
}

TEST(GameClient, TakesInTheOnlineScores) {
  scoretest::FreshDatabase db(scoretest::Backend::kSqlite);
  ASSERT_TRUE(db.ready());
  std::vector<std::string> args = db.ServiceArgs();
  args.insert(args.end(), {"--rate-limit", "0"});
  scoretest::ServiceProcess service(args);
  ASSERT_GT(service.port(), 0);

  Submit(service.port(), scoretest::Target(scoretest::Payload(scoretest::UserId(1), "Ann", {900, 0, 0}, {3, 0, 0})));
  const Completion done = Submit(
      service.port(), scoretest::Target(scoretest::Payload(scoretest::UserId(2), "Bob", {120, 0, 45}, {24, 0, 9})));
  EXPECT_EQ(done.status, 200);
  const scoretest::OnlineTables tables = scoretest::ReadLikeTheGame(ToUtf8(done.text));
  ASSERT_TRUE(tables.ok) << ToUtf8(done.text);
  EXPECT_EQ(tables.names[0][0], "Ann          ");
  EXPECT_EQ(tables.scores[0][0], 900);
  EXPECT_EQ(tables.names[0][1], "Bob          ");
  EXPECT_EQ(tables.scores[0][1], 120);
  EXPECT_EQ(tables.scores[2][0], 45);

  const Completion refused = Submit(service.port(), "/Scores.php?Game=0000&Score=x");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(ToUtf8(refused.text).rfind("Error: ", 0), 0u);
}

}  // namespace
