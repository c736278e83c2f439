// The score service's reading of submissions, its answer, its options and
// its rate limit, without a server or a database.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "score_test_util.h"
#include "scoreservice/answer.h"
#include "scoreservice/options.h"
#include "scoreservice/rate_limit.h"
#include "scoreservice/submission.h"

namespace {

using scoreservice::ParsePayload;
using scoreservice::ParseTarget;
using scoretest::kGame;
using scoretest::Payload;
using scoretest::Target;

// A 17-digit id that the payload reader accepts.
const std::string kBobId = "20160503090507042";

TEST(ScorePayload, TheGamesExampleIsReadField_by_field) {
  const std::string payload = Payload(kBobId, "Bob", {120, 0, 45}, {24, 0, 9});
  // The layout: id, name padded to 13, game, "0001", "0000", then each game type's best followed
  // by its event count, then "ZEMA{".
  ASSERT_EQ(payload, kBobId + "{Bob          {" + std::to_string(kGame) + "{0001{0000{120{24{0{0{45{9{ZEMA{");
  // BuildRules gives the rules of this build, so the whole target decodes as the game wrote it.
  const auto result = ParseTarget(Target(payload), scoretest::BuildRules());
  ASSERT_TRUE(result.submission) << result.error;
  const scoreservice::Submission& s = *result.submission;
  EXPECT_EQ(s.userId, kBobId);
  EXPECT_EQ(s.name, "Bob          ");
  EXPECT_EQ(s.gameNumber, kGame);
  // The kind field "0000" is read as 0.
  EXPECT_EQ(s.kind, 0);
  EXPECT_EQ(s.best, (std::array<int, 3>{120, 0, 45}));
  EXPECT_EQ(s.events, (std::array<int, 3>{24, 0, 9}));
}

// A plain payload and whether it is accepted.
struct PayloadCase {
  const char* what;
  std::string payload;
  bool accepted;
};

// Joins the five head fields, each followed by "{", as in the payload layout above.
std::string Head(const std::string& id, const std::string& name, const std::string& game,
                 const std::string& version, const std::string& kind) {
  return id + "{" + name + "{" + game + "{" + version + "{" + kind + "{";
}

TEST(ScorePayload, EachFieldIsChecked) {
  const std::string game = std::to_string(kGame);
  const std::string name = "Bob          ";
  const std::string head = Head(kBobId, name, game, "0001", "0000");
  // The name is fixed at 13 characters, so "{" inside it is allowed. The cases with a 16- or
  // 18-digit id lengthen or shorten the name by one so that only the id's length is wrong. A kind
  // of 0001 carries no scores, and a score may have at most 10 digits and at most 2147483647.
  const std::vector<PayloadCase> cases = {
      {"the example", head + "120{24{0{0{45{9{ZEMA{", true},
      {"a name holding {", Head(kBobId, "B{b{{        ", game, "0001", "0000") + "1{1{0{0{0{0{ZEMA{", true},
      {"a name of 13 letters", Head(kBobId, "ABCDEFGHIJKLM", game, "0001", "0000") + "1{1{0{0{0{0{ZEMA{", true},
      {"the largest 32-bit score", head + "2147483647{2147483647{0{0{0{0{ZEMA{", true},
      {"kind 1 carries no scores", Head(kBobId, name, game, "0001", "0001") + "ZEMA{", true},
      {"an id with a letter", Head("2016050309050704x", name, game, "0001", "0000") + "1{1{0{0{0{0{ZEMA{", false},
      {"an id of 16 digits", Head("2016050309050704", name + " ", game, "0001", "0000") + "1{1{0{0{0{0{ZEMA{",
       false},
      {"an id of 18 digits", Head("201605030905070421", name.substr(1), game, "0001", "0000") +
                                 "1{1{0{0{0{0{ZEMA{",
       false},
      {"a name with a control character", Head(kBobId, "Bob\t         ", game, "0001", "0000") +
                                              "1{1{0{0{0{0{ZEMA{",
       false},
      {"a short name", Head(kBobId, "Bob", game, "0001", "0000") + "1{1{0{0{0{0{ZEMA{", false},
      {"another game number", Head(kBobId, name, kGame == 1 ? "0002" : "0001", "0001", "0000") +
                                  "1{1{0{0{0{0{ZEMA{",
       false},
      {"a game number of 3 digits", Head(kBobId, name, "421", "0001", "0000") + "1{1{0{0{0{0{ZEMA{", false},
      {"another version", Head(kBobId, name, game, "0002", "0000") + "1{1{0{0{0{0{ZEMA{", false},
      {"a kind with a letter", Head(kBobId, name, game, "0001", "00a0") + "1{1{0{0{0{0{ZEMA{", false},
      {"a negative score", head + "-5{1{0{0{0{0{ZEMA{", false},
      {"a negative event count", head + "5{-1{0{0{0{0{ZEMA{", false},
      {"a score past 32 bits", head + "2147483648{1{0{0{0{0{ZEMA{", false},
      {"a score of 11 digits", head + "00000000001{1{0{0{0{0{ZEMA{", false},
      {"a score with a sign", head + "+5{1{0{0{0{0{ZEMA{", false},
      {"a score with a space", head + " 5{1{0{0{0{0{ZEMA{", false},
      {"an empty score", head + "{1{0{0{0{0{ZEMA{", false},
      {"two game types only", head + "1{1{0{0{ZEMA{", false},
      {"four game types", head + "1{1{0{0{0{0{1{1{ZEMA{", false},
      {"no closing tag", head + "1{1{0{0{0{0{", false},
      {"a closing tag without {", head + "1{1{0{0{0{0{ZEMA", false},
      {"text after the closing tag", head + "1{1{0{0{0{0{ZEMA{x", false},
      {"a kind 1 with scores", Head(kBobId, name, game, "0001", "0001") + "1{1{0{0{0{0{ZEMA{", false},
      {"nothing", "", false},
      {"the head alone", head, false},
  };
  // ParsePayload reads the plain payload without a target; every refusal must come with an error
  // text.
  for (const PayloadCase& c : cases) {
    const auto result = ParsePayload(c.payload, kGame);
    EXPECT_EQ(result.submission.has_value(), c.accepted) << c.what << ": " << result.error;
    if (!c.accepted) {
      EXPECT_FALSE(result.error.empty()) << c.what;
    }
  }
}

TEST(ScorePayload, NameMayHoldTheSeparator) {
  // The name's first and last characters are "{", yet fixed width keeps them from being read as
  // separators, and the score after it is still 7.
  const auto result = ParsePayload(Head(kBobId, "{{Bob{       ", std::to_string(kGame), "0001", "0000") +
                                       "7{1{0{0{0{0{ZEMA{",
                                   kGame);
  ASSERT_TRUE(result.submission) << result.error;
  EXPECT_EQ(result.submission->name, "{{Bob{       ");
  EXPECT_EQ(result.submission->best[0], 7);
}

TEST(ScoreEscapes, TagsAreReversedLeftToRight) {
  struct Case {
    std::string escaped;
    std::optional<std::string> plain;
  };
  // Each tag is replaced where it stands, left to right; in "a*!U!*b*!J!*" that gives a space and
  // then "{".
  const std::vector<Case> cases = {
      {"abc", "abc"},
      {"*!A!*", "&"},
      {"a*!U!*b*!J!*", "a b{"},
      {"*!B!**!C!**!D!**!E!**!F!**!G!**!H!**!I!**!L!**!P!**!Q!**!R!**!S!**!T!*", "\\'`\"/>#^<%?+$,"},
      {"*!N!*", "*!N!*"},         // N and O are not tags: plain scrambled characters
      {"*!A!", "*!A!"},           // cut short: plain characters
      {"=;*![@]", "=;*![@]"},     // characters the game leaves alone
      {"*!K!*", std::nullopt},    // "}" never comes out of the scrambler
      {"*!M!*", std::nullopt},    // nor does "|"
      {"a b", std::nullopt},      // the game always escapes a space
      {"a{b", std::nullopt},
      {"%7B", std::nullopt},      // percent-encoding is not the game's
      {"a+b", std::nullopt},
      {"a&b", std::nullopt},
      {"a/b", std::nullopt},
      {"a~b", std::nullopt},      // above 123
      {std::string("a\x01" "b"), std::nullopt},
      {std::string("a\xc3\xa9" "b"), std::nullopt},
  };
  for (const Case& c : cases) {
    // The optional is compared as a whole, so a refusal must be nullopt rather than an empty
    // string.
    EXPECT_EQ(scoreservice::UnescapeTags(c.escaped), c.plain) << c.escaped;
  }
}

TEST(ScoreTarget, QueryShapeAndGameNumberAreChecked) {
  const scoreservice::PayloadRules rules = scoretest::BuildRules();
  const std::string good = Target(Payload(kBobId, "Bob", {120, 0, 45}, {24, 0, 9}));
  // The unchanged target must pass, so each refusal below comes from its one change.
  ASSERT_TRUE(ParseTarget(good, rules).submission);
  const std::string score = good.substr(good.find("&Score=") + 7);
  // The same rule as the service test: the next game, or 1000 for 9999, so it keeps four digits.
  const std::string otherGame = std::to_string(kGame == 9999 ? 1000 : kGame + 1);
  // 11 is the length of "/Scores.php", so "another path" changes only the path's case, and its
  // refusal shows the path is matched case by case. The "another game in the payload" case
  // overwrites the 4 characters after "/Scores.php?Game=", which is 17 long. The unknown tag goes
  // in five characters before the end, inside the payload.
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"another path", "/scores.php" + good.substr(11)},
      {"keys swapped", "/Scores.php?Score=" + score + "&Game=" + std::to_string(kGame)},
      {"a 3-digit game", "/Scores.php?Game=421&Score=" + score},
      {"another game in the query", "/Scores.php?Game=" + otherGame + "&Score=" + score},
      {"another game in the payload",
       Target(Payload(kBobId, "Bob", {1, 0, 0}, {1, 0, 0}, std::stoi(otherGame))).replace(17, 4,
                                                                                           std::to_string(kGame))},
      {"no score key", "/Scores.php?Game=" + std::to_string(kGame)},
      {"an empty score", "/Scores.php?Game=" + std::to_string(kGame) + "&Score="},
      {"a tag the game never writes", good.substr(0, good.size() - 5) + "*!Z!*" + good.substr(good.size() - 5)},
      {"a character cut out", good.substr(0, good.size() - 1)},
      {"a raw space", good + " "},
      {"too long", good + std::string(4096, 'a')},
  };
  for (const auto& [what, target] : refused) {
    const auto result = ParseTarget(target, rules);
    EXPECT_FALSE(result.submission) << what;
    EXPECT_FALSE(result.error.empty()) << what;
  }
}

// A payload whose scrambled text holds "=", "*" and "[", which a query
// parser would trip over, is read whole.
TEST(ScoreTarget, PayloadWithQueryCharactersIsReadWhole) {
  const scoreservice::PayloadRules rules = scoretest::BuildRules();
  int found = 0;
  // Unlike the service test, the search starts at user 0 and needs five such payloads.
  for (int n = 0; n < 20000 && found < 5; ++n) {
    const std::string target = Target(Payload(scoretest::UserId(n), "Eve", {n, 1, 2}, {3, 4, 5}));
    const std::string score = target.substr(target.find("&Score=") + 7);
    if (score.find('=') == std::string::npos || score.find('*') == std::string::npos ||
        score.find('[') == std::string::npos) {
      continue;
    }
    ++found;
    const auto result = ParseTarget(target, rules);
    ASSERT_TRUE(result.submission) << target << ": " << result.error;
    EXPECT_EQ(result.submission->userId, scoretest::UserId(n));
    // The first score is n, so a payload cut at a query character would not give it back.
    EXPECT_EQ(result.submission->best[0], n);
  }
  EXPECT_EQ(found, 5);
}

TEST(ScoreRules, KeywordAndGameNumberAreChecked) {
  // MakePayloadRules fills rules and reports with its result whether keyword and game number are
  // usable.
  scoreservice::PayloadRules rules;
  EXPECT_TRUE(scoreservice::MakePayloadRules("k", 1, rules));
  EXPECT_TRUE(scoreservice::MakePayloadRules("k", 9999, rules));
  EXPECT_FALSE(scoreservice::MakePayloadRules("", 1, rules));
  EXPECT_FALSE(scoreservice::MakePayloadRules("k", 0, rules));
  EXPECT_FALSE(scoreservice::MakePayloadRules("k", 10000, rules));
  // A keyword with bytes outside ASCII is refused.
  EXPECT_FALSE(scoreservice::MakePayloadRules("k\xc3\xa9", 1, rules));
  // Another keyword reads the game's submission as garbage.
  ASSERT_TRUE(scoreservice::MakePayloadRules("another keyword", kGame, rules));
  // The build's keyword scrambled this payload, so under another keyword it does not decode.
  EXPECT_FALSE(ParseTarget(Target(Payload(kBobId, "Bob", {1, 0, 0})), rules).submission);
}

TEST(OnlineScoresAnswer, PlacesStandWhereTheGameReadsThem) {
  scoreservice::Board board;
  // Each place is a name, a score and an event count; type 1 has two places and type 2 none.
  board[0] = {{"Ann          ", 900, 3}, {"B{b{         ", 800, 2}};
  // Type 3 has all five places, with scores 50 down to 46.
  for (int k = 0; k < 5; ++k) board[2].push_back({"P" + std::to_string(k) + "           ", 50 - k, k});
  const std::string answer = scoreservice::FormatOnlineScores(board);

  EXPECT_EQ(answer.rfind("OnlineScores{", 0), 0u);
  // One "{" after the header plus kFieldsPerBlock for each of the three game types, so every block
  // has the same number of fields however many places it holds, and the "{" in a name must not add
  // one.
  EXPECT_EQ(std::count(answer.begin(), answer.end(), '{'), 1 + 3 * scoreservice::kFieldsPerBlock);
  const scoretest::OnlineTables tables = scoretest::ReadLikeTheGame(answer);
  ASSERT_TRUE(tables.ok);
  EXPECT_EQ(tables.names[0][0], "Ann          ");
  EXPECT_EQ(tables.scores[0][0], 900);
  EXPECT_EQ(tables.names[0][1], "B b          ");  // "{" shown as a space: it would shift the fields
  EXPECT_EQ(tables.scores[0][1], 800);
  for (int k = 2; k < 5; ++k) {
    // Missing places read as an empty name and a score of 0.
    EXPECT_EQ(tables.names[0][k], "") << k;
    EXPECT_EQ(tables.scores[0][k], 0) << k;
  }
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(tables.names[1][k], "") << k;
    EXPECT_EQ(tables.scores[1][k], 0) << k;
    EXPECT_EQ(tables.names[2][k], "P" + std::to_string(k) + "           ");
    EXPECT_EQ(tables.scores[2][k], 50 - k);
  }
}

TEST(ServiceOptions, DefaultsComeFromTheBuild) {
  scoreservice::Options options;
  std::string error;
  // With no arguments, every option keeps its default.
  ASSERT_TRUE(scoreservice::ParseOptions({}, options, error)) << error;
  // QUELBROOK_SCORE_HOST holds host and port joined by ":".
  EXPECT_EQ(options.host + ":" + std::to_string(options.port), QUELBROOK_SCORE_HOST);
  EXPECT_EQ(options.gameNumber, QUELBROOK_GAME_NUMBER);
  EXPECT_EQ(options.keyword, QUELBROOK_SCRAMBLE_KEYWORD);
  // A database path by default and no PostgreSQL connection.
  EXPECT_FALSE(options.database.empty());
  EXPECT_TRUE(options.postgres.empty());
}

TEST(ServiceOptions, EveryOptionIsReadAndListedInTheHelp) {
  // The trailing newline written here must not end up in the keyword.
  const std::string keywordFile = testing::TempDir() + "/scores_keyword.txt";
  {
    std::ofstream out(keywordFile);
    out << "a keyword\n";
  }
  scoreservice::Options options;
  std::string error;
  // Both --db and --postgres are given; the later one wins and clears the other.
  const std::vector<std::string> args = {
      "--listen",     "127.0.0.2:0", "--db",      "x.sqlite",         "--postgres", "host=/tmp dbname=s",
      "--connections", "3",          "--game-number", "17",           "--keyword-file", keywordFile,
      "--threads",    "2",           "--rate-limit", "0",             "--burst",    "9",
      "--port-file",  "p.txt",       "--batch-wait", "250"};
  ASSERT_TRUE(scoreservice::ParseOptions(args, options, error)) << error;
  EXPECT_EQ(options.host, "127.0.0.2");
  EXPECT_EQ(options.port, 0);
  EXPECT_EQ(options.postgres, "host=/tmp dbname=s");  // the last of --db and --postgres
  EXPECT_EQ(options.database, "");
  EXPECT_EQ(options.connections, 3);
  EXPECT_EQ(options.gameNumber, 17);
  // The keyword is the file's text without its trailing newline.
  EXPECT_EQ(options.keyword, "a keyword");
  EXPECT_EQ(options.threads, 2);
  EXPECT_EQ(options.ratePerMinute, 0);
  EXPECT_EQ(options.burst, 9);
  EXPECT_EQ(options.portFile, "p.txt");
  EXPECT_EQ(options.batchWaitUs, 250);

  const std::string help = scoreservice::HelpText();
  for (const std::string& arg : args) {
    if (arg.rfind("--", 0) == 0) {
      // Each option must appear followed by a space, not merely as part of a longer name.
      EXPECT_NE(help.find(arg + " "), std::string::npos) << arg;
    }
  }
  EXPECT_NE(help.find("--help"), std::string::npos);
  EXPECT_EQ(help.find(QUELBROOK_SCRAMBLE_KEYWORD), std::string::npos);  // never shown

  // A bracketed IPv6 address loses its brackets; the same Options object is reused and only host
  // and port are checked.
  ASSERT_TRUE(scoreservice::ParseOptions({"--listen", "[::1]:8642"}, options, error)) << error;
  EXPECT_EQ(options.host, "::1");
  EXPECT_EQ(options.port, 8642);

  // --help parses successfully and sets the flag.
  ASSERT_TRUE(scoreservice::ParseOptions({"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

TEST(ServiceOptions, BadValuesAreRefused) {
  // Among the refusals: a listen address without a port or with an empty host, port 65536, a game
  // number outside 1 to 9999, zero threads or burst, an option missing its value, a stray word,
  // and a batch wait outside 0 to 100000.
  const std::vector<std::vector<std::string>> refused = {
      {"--listen", "127.0.0.1"},      {"--listen", "127.0.0.1:65536"}, {"--listen", ":80"},
      {"--game-number", "0"},         {"--game-number", "10000"},      {"--game-number", "-3"},
      {"--threads", "0"},             {"--rate-limit", "x"},           {"--burst", "0"},
      {"--keyword-file", "/nonexistent/keyword"}, {"--db", ""},        {"--db"},
      {"--unknown", "1"},             {"stray"},                       {"--batch-wait", "100001"},
      {"--batch-wait", "-1"},
  };
  for (const auto& args : refused) {
    // A fresh Options for each case, so nothing carries over from the last.
    scoreservice::Options options;
    std::string error;
    EXPECT_FALSE(scoreservice::ParseOptions(args, options, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(RateLimit, EachAddressHasItsOwnBucket) {
  // Sixty a minute refills one request a second, with a bucket of three.
  scoreservice::RateLimiter limiter(60, 3);  // one a second, three at once
  // A fixed time point, so the test never reads the real clock.
  const auto t0 = scoreservice::RateLimiter::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
  // Another address starts with a full bucket of its own.
  EXPECT_TRUE(limiter.Allow("10.0.0.2", t0));
  // After 900 ms only 0.9 of a request has refilled; at 1000 ms a whole one has, and at 1100 ms
  // only 0.1 more since it was spent.
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(900)));
  EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(1000)));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(1100)));
  // A long pause refills the bucket to the burst, not beyond.
  const auto later = t0 + std::chrono::hours(1);
  // An hour would refill 3600 requests, yet only the burst of three passes.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", later)) << i;
  EXPECT_FALSE(limiter.Allow("10.0.0.1", later));
}

TEST(RateLimit, ZeroTurnsItOffAndTheTableStaysBounded) {
  // A rate of 0 allows every request, whatever the burst.
  scoreservice::RateLimiter off(0, 1);
  const auto now = scoreservice::RateLimiter::Clock::now();
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Allow("10.0.0.1", now));

  scoreservice::RateLimiter limiter(60, 2, 100);
  for (int i = 0; i < 1000; ++i) {
    limiter.Allow("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), now);
    // Checked after every call, so the cap must hold at every moment, not just at the end.
    ASSERT_LE(limiter.TrackedAddresses(), 100u);
  }
}

}  // namespace
