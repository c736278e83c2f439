// The online scores on the headless game: what a submission puts on the
// wire (payload, scrambling, escaping, the request line), the conditions for
// sending, how answers reach the online tables through the shell's event
// pump, and that no answer (none, garbage, a huge one) ever holds the game up.
// Every score service here is a scripted loopback server (tests/net).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "build_config.h"
#include "engine/net/url.h"
#include "tests/net/net_test_util.h"
#include "tests/net/test_server.h"
#include "tests/support/game_harness.h"
#include "zema/globals.h"
#include "zema/identity.h"
#include "zema/scramble.h"
#include "zema/settings.h"
#include "zema/tables.h"

using namespace zema;
using namespace std::chrono_literals;

namespace {

constexpr const char* kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// The 19 characters GetURL escapes, in order, with their tags.
struct Tag {
  char16_t character;
  const char16_t* tag;
};
constexpr Tag kTags[] = {
    {u'&', u"*!A!*"},  {u'\\', u"*!B!*"}, {u'\'', u"*!C!*"}, {u'`', u"*!D!*"}, {u'"', u"*!E!*"},
    {u'/', u"*!F!*"},  {u'>', u"*!G!*"},  {u'#', u"*!H!*"},  {u'^', u"*!I!*"}, {u'{', u"*!J!*"},
    {u'}', u"*!K!*"},  {u'<', u"*!L!*"},  {u'|', u"*!M!*"},  {u'%', u"*!P!*"}, {u'?', u"*!Q!*"},
    {u'+', u"*!R!*"},  {u'$', u"*!S!*"},  {u',', u"*!T!*"},  {u' ', u"*!U!*"},
};

String U(const std::string& ascii) { return FromLatin1(ascii); }

String FourDigits(int n) {
  String text = u"0000" + IntToString(n);
  return text.substr(text.size() - 4);
}

// What the service does with the query: tags back to characters (last tag
// first), then the scrambler reversed with the game's keyword and number.
String Unescape(String text) {
  for (int i = static_cast<int>(std::size(kTags)) - 1; i >= 0; --i) {
    const std::u16string_view tag = kTags[i].tag;
    for (size_t at = text.find(tag); at != String::npos; at = text.find(tag, at + 1))
      text.replace(at, tag.size(), 1, kTags[i].character);
  }
  return text;
}
String Descramble(const String& scrambled) {
  ScrambleTable table{};
  EXPECT_TRUE(DeriveScrambleTable(FromLatin1(QUELBROOK_SCRAMBLE_KEYWORD), QUELBROOK_GAME_NUMBER, table));
  return DescrambleWith(table, scrambled);
}

// The player of the example: id 20160503090507042, name Bob, bests 120 / 0 /
// 45 with 24 / 0 / 9 scoring events.
void SetBob() {
  std::fill_n(ZEMA_Username, kUsernameSize, 0);
  ZEMA_Username[0] = u'B' - 32;
  ZEMA_Username[1] = u'o' - 32;
  ZEMA_Username[2] = u'b' - 32;
  ZEMA_UserIDA = 20160503;
  ZEMA_UserIDB = 90507042;
  ScoreEntries(1)[score::kTop] = 120;
  ScoreEntries(1)[score::kEvents] = 24;
  ScoreEntries(3)[score::kTop] = 45;
  ScoreEntries(3)[score::kEvents] = 9;
}

// An online table as the service sends it: for each game type 5 places of
// 4 fields (rank, name, score, spare), then 2 spare fields.
std::string OnlineTable(const std::string& tag = "OnlineScores") {
  std::string answer = tag;
  for (int b = 1; b <= 3; ++b) {
    for (int k = 0; k < 5; ++k)
      answer += "{" + std::to_string(k + 1) + "{P" + std::to_string(b) + std::to_string(k) + "{" +
                std::to_string(1000 * b + 100 - k) + "{-";
    answer += "{x{y";
  }
  return answer + "{";
}

struct OnlineGame : GameHarness {
  OnlineGame() : GameHarness(false) {}
  void StartWithHost(int port) {
    game->scoreHost = u"127.0.0.1:" + IntToString(port);
    host.Start();
  }
  void PointAt(int port) { game->scoreHost = u"127.0.0.1:" + IntToString(port); }
  // Runs game updates (each pumps the async events) until done() holds.
  template <class Done>
  bool UpdateUntil(Done done, std::chrono::milliseconds deadline = 20s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Update();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  bool UpdateUntilAnswered(std::chrono::milliseconds deadline = 20s) {
    return UpdateUntil([] { return ZEMA_WebQueue == 2; }, deadline);
  }
};

// "GET <path> HTTP/1.0" -> the query after "&Score=".
String ScoreQuery(const std::string& request) {
  const size_t at = request.find("&Score=");
  const size_t end = request.find(" HTTP/1.0\r\n");
  if (at == std::string::npos || end == std::string::npos || end < at) return u"<no score in request>";
  return FromLatin1(request.substr(at + 7, end - at - 7));
}

// [SECTION] What goes on the wire

// The Part's example, byte for byte before scrambling, read back the way
// the service reads it; the request line and Host line exactly.
TEST(OnlineSubmit, ThePayloadOfTheExampleReachesTheServiceWhole) {
  nettest::TestServer server({nettest::Send(kOk + OnlineTable()), nettest::Close()});
  OnlineGame game;
  game.StartWithHost(server.Port());
  SetBob();

  game.game->SendScores(0);
  EXPECT_EQ(ZEMA_CanSend, 0);
  EXPECT_EQ(ZEMA_WebQueue, 1);
  EXPECT_EQ(ZEMA_WebReceived, u"N/A");
  ASSERT_TRUE(game.UpdateUntilAnswered());

  const std::string& request = server.Request();
  const std::string game4 = ToUtf8(FourDigits(QUELBROOK_GAME_NUMBER));
  EXPECT_EQ(request.substr(0, request.find("&Score=")), "GET /Scores.php?Game=" + game4);
  EXPECT_TRUE(request.ends_with(" HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")) << request;
  const String query = ScoreQuery(request);
  EXPECT_EQ(game.game->EscapeScoreText(Unescape(query)), query) << "the tags read back unambiguously";
  EXPECT_EQ(Descramble(Unescape(query)),
            u"20160503090507042{Bob          {" + FourDigits(QUELBROOK_GAME_NUMBER) +
                u"{0001{0000{120{24{0{0{45{9{ZEMA{");
  EXPECT_EQ(ZEMA_CanSend, 1);
  EXPECT_EQ(ZEMA_OnlineBoard, 1);
}

// Another kind carries no scores; four digits from the end of any number.
TEST(OnlineSubmit, OnlyKindZeroCarriesTheBestScores) {
  nettest::TestServer server({nettest::Close()});
  OnlineGame game;
  game.StartWithHost(server.Port());
  SetBob();
  ZEMA_GameVersion = 123456;

  game.game->SendScores(7);
  ASSERT_TRUE(game.UpdateUntilAnswered());
  EXPECT_EQ(Descramble(Unescape(ScoreQuery(server.Request()))),
            u"20160503090507042{Bob          {" + FourDigits(QUELBROOK_GAME_NUMBER) + u"{3456{0007{ZEMA{");
}

// Nothing goes out without permission, while one is pending, or for a
// player who has not entered a name.
TEST(OnlineSubmit, NothingIsSentUnlessAllowedAndNamed) {
  struct Row {
    const char* what;
    int allowName, canSend;
    bool named;
  };
  for (const Row& row : {Row{"names not allowed", 0, 1, true}, Row{"a send pending", 1, 0, true},
                         Row{"no name entered", 1, 1, false}}) {
    SCOPED_TRACE(row.what);
    OnlineGame game;
    game.StartWithHost(nettest::ClosedLoopbackPort());
    if (row.named) SetBob();
    ZEMA_AllowName = row.allowName;
    ZEMA_CanSend = row.canSend;
    game.game->SendScores(0);
    EXPECT_EQ(game.game->scoreRequest, nullptr);
    EXPECT_EQ(ZEMA_WebQueue, 0);
    EXPECT_EQ(ZEMA_CanSend, row.canSend);
  }
}

// Each listed character becomes its tag; every other character of the
// scrambler's range stays.
TEST(OnlineEscape, EachListedCharacterBecomesItsTag) {
  for (const Tag& t : kTags) {
    SCOPED_TRACE(ToUtf8(String(1, t.character)));
    EXPECT_EQ(MyGame::EscapeScoreText(u"a" + String(1, t.character) + t.character + u"b"),
              u"a" + String(t.tag) + t.tag + u"b");
  }
  String others;
  for (char16_t c = 32; c <= 123; ++c)
    if (std::none_of(std::begin(kTags), std::end(kTags), [c](const Tag& t) { return t.character == c; }))
      others += c;
  EXPECT_EQ(MyGame::EscapeScoreText(others), others);
}

// Whatever the scrambler makes (characters 32..123), the escaped text stays
// inside the query: the URL parses back to the same path and query, with
// nothing split off into a fragment or another key.
TEST(OnlineEscape, AnEscapedPayloadNeverSplitsTheQuery) {
  std::mt19937 random(20161);
  const String prefix = u"http://127.0.0.1:8642/Scores.php?Game=4217&Score=";
  for (int n = 0; n < 500; ++n) {
    String text;
    const int length = static_cast<int>(random() % 120);
    for (int i = 0; i < length; ++i) text += static_cast<char16_t>(32 + random() % 92);
    const String escaped = MyGame::EscapeScoreText(text);
    for (char16_t c : escaped) {
      ASSERT_TRUE(c > 32 && c < 127) << "not a plain URL character: " << int(c);
      ASSERT_EQ(String(u"&#?%+ ").find(c), String::npos) << "splits the query: " << ToUtf8(String(1, c));
    }
    const Url url(prefix + escaped);
    EXPECT_EQ(url.Domain(), u"127.0.0.1");
    EXPECT_EQ(url.Port(), 8642);
    EXPECT_EQ(url.FullPath(), u"/Scores.php?Game=4217&Score=" + escaped);
    EXPECT_EQ(Unescape(escaped), text);
  }
}

// [SECTION] Answers into the online tables

// ManageOnline on the answers the Part names. A place whose fields a short
// answer lacks is cleared (empty name, score 0).
TEST(OnlineAnswer, ManageOnlineFillsOrLeavesTheTables) {
  struct Place {
    int type, place;
    const char16_t* name;
    int score;
  };
  struct Row {
    const char* what;
    std::string answer;
    int board;
    std::vector<Place> expect;
  };
  const std::vector<Row> rows = {
      {"full answer", OnlineTable(), 1,
       {{1, 0, u"P10", 1100}, {1, 4, u"P14", 1096}, {2, 2, u"P22", 2098}, {3, 4, u"P34", 3096}}},
      {"the tag alone", "OnlineScores", 1, {{1, 0, u"", 0}, {3, 4, u"", 0}}},
      {"a longer field 0", OnlineTable("OnlineScoresX"), 0, {{1, 0, u"old", 5}, {3, 4, u"old", 5}}},
      {"field 0 lower case", OnlineTable("onlinescores"), 0, {{1, 0, u"old", 5}}},
      {"short: type 1 place 0 only", "OnlineScores{1{Ann{77", 1,
       {{1, 0, u"Ann", 77}, {1, 1, u"", 0}, {2, 0, u"", 0}, {3, 4, u"", 0}}},
      {"short: a name without its score", "OnlineScores{1{Ann", 1, {{1, 0, u"Ann", 0}}},
      {"names not trimmed, scores like atoi", "OnlineScores{1{ Ann {  42abc{-{2{Bo{-17{-{3{{{-{4{x{+8", 1,
       {{1, 0, u" Ann ", 42}, {1, 1, u"Bo", -17}, {1, 2, u"", 0}, {1, 3, u"x", 8}, {1, 4, u"", 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    GameHarness game;
    for (int b = 1; b <= 3; ++b)
      for (int k = 0; k < 5; ++k) {
        ZEMA_OnName[ScoreIndex(b, k)] = u"old";
        ZEMA_OnScore[ScoreIndex(b, k)] = 5;
      }
    ZEMA_CanSend = 0;
    game.game->ManageOnline(U(row.answer));
    EXPECT_EQ(ZEMA_OnlineBoard, row.board);
    EXPECT_EQ(ZEMA_CanSend, 1);
    for (const Place& p : row.expect) {
      EXPECT_EQ(ZEMA_OnName[ScoreIndex(p.type, p.place)], p.name) << "type " << p.type << " place " << p.place;
      EXPECT_EQ(ZEMA_OnScore[ScoreIndex(p.type, p.place)], p.score) << "type " << p.type << " place " << p.place;
    }
    EXPECT_EQ(ZEMA_OnName[ScoreIndex(0, 0)], u"") << "entries of type 0 are never written";
    EXPECT_EQ(ZEMA_OnName[ScoreIndex(4, 0)], u"") << "nor those past the last type";
  }
}

// A score is read from its first 63 characters, each cut to its low 8 bits.
TEST(OnlineAnswer, ScoresReadOnlyTheFirst63LowBytes) {
  GameHarness game;
  const String digits62(62, u'0');
  String answer = u"OnlineScores{1{A{" + digits62 + u"12{-{2{B{";
  answer += static_cast<char16_t>(0x134);  // low byte "4"
  answer += static_cast<char16_t>(0x532);  // low byte "2"
  answer += u"{-{3{C{99999999999999999999";
  game.game->ManageOnline(answer);
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(1, 0)], 1) << "the 64th character is not read";
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(1, 1)], 42);
  EXPECT_EQ(ZEMA_OnScore[ScoreIndex(1, 2)], INT_MAX) << "beyond int, like the C library's conversion";
}

// Answers arrive through the shell's pump. An online table fills the
// tables; a foreign answer, a failed connection and garbage only re-enable
// sending and leave the last table in place.
TEST(OnlineAnswer, OnlyAnOnlineTableChangesTheBoard) {
  struct Row {
    const char* what;
    bool listening;  // false: the port refuses the connection
    std::vector<nettest::ServerStep> script;
    String received;
    bool table;
  };
  std::vector<Row> rows;
  rows.push_back({"online table", true, {nettest::Send(kOk + OnlineTable()), nettest::Close()}, U(OnlineTable()), true});
  rows.push_back({"foreign answer", true, {nettest::Send(std::string(kOk) + "Rejected"), nettest::Close()}, u"Rejected", false});
  rows.push_back({"refused", false, {}, u"", false});
  rows.push_back({"no status line", true, {nettest::Send("OnlineScores{1{Eve{9\r\n\r\n"), nettest::Close()}, u"", false});
  rows.push_back({"binary garbage", true, {nettest::Send(std::string("\0\xff\r\n\x80zz\n\n", 9)), nettest::Close()}, u"", false});
  rows.push_back({"closed at once", true, {nettest::Close()}, u"", false});
  rows.push_back({"reset", true, {nettest::Reset()}, u"", false});
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::unique_ptr<nettest::TestServer> server;
    if (row.listening) server = std::make_unique<nettest::TestServer>(std::move(row.script));
    OnlineGame game;
    game.StartWithHost(server ? server->Port() : nettest::ClosedLoopbackPort());
    game.FinishLoading();
    ZEMA_OnlineBoard = 1;
    ZEMA_OnName[ScoreIndex(2, 0)] = u"kept";
    ZEMA_OnScore[ScoreIndex(2, 0)] = 31;
    SetBob();

    game.game->SendScores(0);
    ASSERT_NE(game.game->scoreRequest, nullptr);
    ASSERT_TRUE(game.UpdateUntilAnswered());
    EXPECT_EQ(ZEMA_CanSend, 1);
    EXPECT_EQ(ZEMA_WebReceived, row.received);
    EXPECT_EQ(ZEMA_OnlineBoard, 1);
    EXPECT_EQ(ZEMA_OnName[ScoreIndex(2, 0)], row.table ? u"P20" : u"kept");
    EXPECT_EQ(ZEMA_OnScore[ScoreIndex(2, 0)], row.table ? 2100 : 31);
    EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
  }
}

// [SECTION] The game never waits

// A service that accepts and never answers: the game keeps updating and
// drawing with the request pending; ordinary submissions are skipped, a
// forced one goes out; the older answer, when it comes, still counts.
TEST(OnlineNeverBlocks, AServiceThatNeverAnswersHoldsNothingUp) {
  std::atomic<bool> release{false};
  nettest::TestServer silent({nettest::WaitFor(&release), nettest::Send(kOk + OnlineTable()), nettest::Close()});
  nettest::TestServer second({nettest::Send(std::string(kOk) + "Busy"), nettest::Close()});
  OnlineGame game;
  game.StartWithHost(silent.Port());
  game.FinishLoading();
  SetBob();
  ZEMA_OnName[ScoreIndex(1, 0)] = u"kept";

  game.game->SendScores(0);
  const std::shared_ptr<HttpRequest> first = game.game->scoreRequest;
  const int framesBefore = game.host.UpdatesRun();
  game.Update(120);  // two seconds of play with the request pending
  EXPECT_EQ(game.host.UpdatesRun(), framesBefore + 120);
  EXPECT_GT(Bufferup, 0) << "each update still publishes a frame";
  EXPECT_EQ(ZEMA_CanSend, 0);
  EXPECT_EQ(ZEMA_WebQueue, 1);
  EXPECT_EQ(ZEMA_OnName[ScoreIndex(1, 0)], u"kept");

  game.game->SendScores(0);
  EXPECT_EQ(game.game->scoreRequest, first) << "an ordinary submission waits for the answer";

  game.PointAt(second.Port());
  ZEMA_ForceSend = 1;  // name entry finished
  game.Update();
  EXPECT_EQ(ZEMA_ForceSend, 0);
  ASSERT_NE(game.game->scoreRequest, first) << "a forced submission goes out regardless";
  ASSERT_TRUE(game.UpdateUntilAnswered());
  EXPECT_EQ(ZEMA_WebReceived, u"Busy");
  EXPECT_EQ(ZEMA_OnName[ScoreIndex(1, 0)], u"kept");

  release = true;
  ASSERT_TRUE(game.UpdateUntil([] { return ZEMA_OnName[ScoreIndex(1, 0)] == u"P10"; }))
      << "the older request's online table is still taken in";
  EXPECT_EQ(ZEMA_WebReceived, u"Busy") << "only the latest request is recorded as the last answer";
  EXPECT_EQ(ZEMA_CanSend, 1);
}

// Huge bodies arrive over many updates; the game keeps running meanwhile
// and ends with what the body says: a huge foreign body changes nothing, a
// table followed by a huge tail is read from its first fields.
TEST(OnlineNeverBlocks, AHugeAnswerArrivesWhileTheGameRuns) {
  struct Row {
    const char* what;
    std::string body;
    const char16_t* name;
  };
  const std::string tail(6 << 20, 'z');
  for (const Row& row : {Row{"garbage", tail, u"kept"}, Row{"table with a long tail", OnlineTable() + tail, u"P10"},
                         Row{"a million fields", OnlineTable() + std::string(1 << 20, '{'), u"P10"}}) {
    SCOPED_TRACE(row.what);
    nettest::TestServer server({nettest::Send(kOk + row.body), nettest::Close()});
    OnlineGame game;
    game.StartWithHost(server.Port());
    game.FinishLoading();
    SetBob();
    ZEMA_OnName[ScoreIndex(1, 0)] = u"kept";
    game.game->SendScores(0);
    ASSERT_TRUE(game.UpdateUntilAnswered(60s));
    EXPECT_EQ(game.game->scoreRequest->BytesReceived(), static_cast<int>(row.body.size()));
    EXPECT_EQ(ZEMA_OnName[ScoreIndex(1, 0)], row.name);
    EXPECT_EQ(ZEMA_CanSend, 1);
    EXPECT_EQ(ZEMA_GameMode, gamemode::kMenu);
  }
}

// [SECTION] Where the shell submits

// A player with a stored name submits at start-up; the answer comes in
// through the updates.
TEST(OnlineShell, AStoredPlayerSubmitsAtStartUp) {
  String record;
  {
    GameHarness first;
    SetBob();
    record = SettingsRecord();
  }
  nettest::TestServer server({nettest::Send(kOk + OnlineTable()), nettest::Close()});
  OnlineGame game;
  game.host.state = record;
  game.StartWithHost(server.Port());
  EXPECT_EQ(ZEMA_WebQueue, 1) << "sent by OnCreate";
  EXPECT_EQ(ZEMA_ForceSend, 0);
  ASSERT_TRUE(game.UpdateUntil([] { return ZEMA_OnlineBoard == 1; }));
  EXPECT_EQ(ZEMA_OnName[ScoreIndex(3, 4)], u"P34");
  EXPECT_NE(server.Request().find("GET /Scores.php?Game="), std::string::npos);
}

// A fresh player submits nothing at start-up, nor after a finished game.
TEST(OnlineShell, AFreshPlayerNeverSubmits) {
  OnlineGame game;
  game.StartWithHost(nettest::ClosedLoopbackPort());
  EXPECT_EQ(MyName(), kUnsetName);
  game.FinishLoading();
  ZEMA_GameType = 1;
  ZEMA_GameMode = gamemode::kReturning;
  game.Update();
  ZEMA_ForceSend = 1;
  game.Update();
  EXPECT_EQ(game.game->scoreRequest, nullptr);
  EXPECT_EQ(ZEMA_WebQueue, 0);
}

// After the game that is due (the 1st, 6th, ...) the scores go out with the
// new best in them; the 2nd game without a new best sends nothing.
TEST(OnlineShell, AFinishedGameSubmitsWhenDue) {
  nettest::TestServer server({nettest::Send(kOk + OnlineTable()), nettest::Close()});
  OnlineGame game;
  game.StartWithHost(server.Port());
  game.FinishLoading();
  SetBob();
  ScoreEntries(2)[score::kTop] = 0;
  ZEMA_GameType = 2;
  Player(1)[player::kScore] = 300;
  Player(1)[player::kScoreEvents] = 11;
  ZEMA_GameMode = gamemode::kReturning;
  game.Update();
  ASSERT_NE(game.game->scoreRequest, nullptr) << "the first game is due";
  ASSERT_TRUE(game.UpdateUntilAnswered());
  EXPECT_EQ(Descramble(Unescape(ScoreQuery(server.Request()))),
            u"20160503090507042{Bob          {" + FourDigits(QUELBROOK_GAME_NUMBER) +
                u"{0001{0000{120{24{300{11{45{9{ZEMA{");

  const std::shared_ptr<HttpRequest> sent = game.game->scoreRequest;
  Player(1)[player::kScore] = 10;  // no new best, the 2nd game
  ZEMA_GameMode = gamemode::kReturning;
  game.Update();
  EXPECT_EQ(game.game->scoreRequest, sent);
}

// Name entry asks for a forced submission: it goes out at the end of that
// update even while another is pending, and the request is cleared.
TEST(OnlineShell, AForcedSubmissionGoesOutInTheSameUpdate) {
  nettest::TestServer server({nettest::Send(kOk + OnlineTable()), nettest::Close()});
  OnlineGame game;
  game.StartWithHost(server.Port());
  game.FinishLoading();
  SetBob();
  ZEMA_CanSend = 0;
  ZEMA_ForceSend = 1;
  game.Update();
  EXPECT_EQ(ZEMA_ForceSend, 0);
  // Sent before the update's async events are pumped: pending, or on a slow
  // run already answered by the end of the same update.
  EXPECT_TRUE(ZEMA_WebQueue == 1 || ZEMA_WebQueue == 2) << ZEMA_WebQueue;
  ASSERT_NE(game.game->scoreRequest, nullptr);
  ASSERT_TRUE(game.UpdateUntilAnswered());
  EXPECT_EQ(ZEMA_OnlineBoard, 1);
}

// Regaining the focus allows sending again.
TEST(OnlineShell, ResumingAllowsSendingAgain) {
  GameHarness game;
  ZEMA_CanSend = 0;
  game.game->OnResume();
  EXPECT_EQ(ZEMA_CanSend, 1);
}

// A game dropped with its request in flight: the late answer reaches no
// game and changes nothing in the next one.
TEST(OnlineShell, AnAnswerForAGameThatIsGoneGoesNowhere) {
  std::atomic<bool> release{false};
  nettest::TestServer server({nettest::WaitFor(&release), nettest::Send(kOk + OnlineTable()), nettest::Close()});
  std::shared_ptr<HttpRequest> orphan;
  {
    OnlineGame gone;
    gone.StartWithHost(server.Port());
    SetBob();
    gone.game->SendScores(0);
    orphan = gone.game->scoreRequest;
    gone.Update(5);
  }
  GameHarness next;
  release = true;
  server.Request();  // the answer is on its way
  ASSERT_TRUE(nettest::PumpUntil([&] { return !orphan->ResponseText().empty(); }));
  next.Update();
  EXPECT_EQ(ZEMA_OnlineBoard, 0);
  EXPECT_EQ(ZEMA_OnName[ScoreIndex(1, 0)], u"");
}

}  // namespace
