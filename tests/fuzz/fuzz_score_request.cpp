// libFuzzer target: the score service's reading of a submission, from the
// raw request target to the answer, with an in-memory SQLite store behind it.
//
// Input: byte 0 picks the reading of the rest.
//   bit 0 clear: the rest is a raw request target, fed as it came off the wire.
//   bit 0 set:   the rest is a plain payload; it is scrambled and escaped the
//                way the game does it, and the service must read back exactly
//                what ParsePayload reads from the payload itself.
// For every input the service's answer is checked against its parse (200 with
// a well-formed "OnlineScores" answer when accepted, 400 with the reason when
// not), and every stored submission against a model of the store (a best
// only rises; higher first, an equal score reached earlier first).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "build_config.h"
#include "scoreservice/answer.h"
#include "scoreservice/service.h"
#include "scoreservice/store.h"
#include "scoreservice/submission.h"
#include "zema/scramble.h"

using namespace scoreservice;

namespace {

constexpr int kGame = QUELBROOK_GAME_NUMBER;
// The store starts afresh after this many stored submissions, so that the
// model stays small and the database never grows during a long run.
constexpr int kRecordsPerStore = 512;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_score_request: %s\n", what);
    std::abort();
  }
}

std::string FourDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

// The game's escaping: each character replaced by its tag, one character
// after another in the game's order.
std::string EscapeLikeTheGame(std::string text) {
  static constexpr std::pair<char, std::string_view> kTags[] = {
      {'&', "*!A!*"}, {'\\', "*!B!*"}, {'\'', "*!C!*"}, {'`', "*!D!*"}, {'"', "*!E!*"},
      {'/', "*!F!*"}, {'>', "*!G!*"},  {'#', "*!H!*"},  {'^', "*!I!*"}, {'{', "*!J!*"},
      {'}', "*!K!*"}, {'<', "*!L!*"},  {'|', "*!M!*"},  {'%', "*!P!*"}, {'?', "*!Q!*"},
      {'+', "*!R!*"}, {'$', "*!S!*"},  {',', "*!T!*"},  {' ', "*!U!*"},
  };
  for (const auto& [character, tag] : kTags) {
    std::string next;
    next.reserve(text.size());
    for (char c : text) {
      if (c == character) {
        next += tag;
      } else {
        next += c;
      }
    }
    text = std::move(next);
  }
  return text;
}

// The payload an accepted submission stands for, written the way the game
// writes it (no leading zeros).
std::string Canonical(const Submission& s) {
  std::string out = s.userId + "{" + s.name + "{" + FourDigits(s.gameNumber) + "{" + FourDigits(kPayloadVersion) +
                    "{" + FourDigits(s.kind) + "{";
  if (s.kind == 0) {
    for (int b = 0; b < kGameTypes; ++b) out += std::to_string(s.best[b]) + "{" + std::to_string(s.events[b]) + "{";
  }
  return out + "ZEMA{";
}

bool SameSubmission(const Submission& a, const Submission& b) {
  return a.userId == b.userId && a.name == b.name && a.gameNumber == b.gameNumber && a.kind == b.kind &&
         a.best == b.best && a.events == b.events;
}

bool SameResult(const ParseResult& a, const ParseResult& b) {
  if (a.submission.has_value() != b.submission.has_value()) return false;
  if (a.submission) return SameSubmission(*a.submission, *b.submission);
  return a.error == b.error;
}

void CheckSubmission(const Submission& s) {
  Check(s.userId.size() == kUserIdLength, "user id length");
  for (char c : s.userId) Check(c >= '0' && c <= '9', "user id digits");
  Check(s.name.size() == kNameLength, "name length");
  for (char c : s.name) Check(c >= 32 && c <= 126, "name characters");
  Check(s.gameNumber == kGame, "game number");
  Check(s.kind >= 0 && s.kind <= 9999, "kind");
  for (int b = 0; b < kGameTypes; ++b) {
    Check(s.best[b] >= 0 && s.events[b] >= 0, "negative score");
    if (s.kind != 0) Check(s.best[b] == 0 && s.events[b] == 0, "scores on a request for the tables");
  }
  // The game's way of writing it reads back the same.
  const ParseResult again = ParsePayload(Canonical(s), kGame);
  Check(again.submission && SameSubmission(*again.submission, s), "canonical payload reads back differently");
}

// What the store must hold: per game type and user id the best, its events
// and the mark of the moment it was reached; the player's latest name.
struct Model {
  struct Row {
    int score = 0;
    int events = 0;
    long long mark = 0;
  };
  std::map<std::pair<int, std::string>, Row> rows;
  std::map<std::string, std::string> names;
  long long marks = 0;

  void Record(const Submission& s) {
    for (int b = 0; b < kGameTypes; ++b) {
      if (s.best[b] <= 0) continue;
      const long long mark = ++marks;
      auto [it, fresh] = rows.try_emplace({b, s.userId}, Row{s.best[b], s.events[b], mark});
      if (!fresh && s.best[b] > it->second.score) it->second = Row{s.best[b], s.events[b], mark};
    }
    names[s.userId] = s.name;
  }

  Board Top() const {
    Board board;
    for (int b = 0; b < kGameTypes; ++b) {
      std::vector<std::tuple<int, long long, std::string>> order;  // -score, mark, user
      for (const auto& [key, row] : rows) {
        if (key.first == b) order.emplace_back(-row.score, row.mark, key.second);
      }
      std::sort(order.begin(), order.end());
      for (std::size_t k = 0; k < order.size() && k < static_cast<std::size_t>(kPlaces); ++k) {
        const std::string& user = std::get<2>(order[k]);
        const Row& row = rows.at({b, user});
        board[b].push_back(Place{names.at(user), row.score, row.events});
      }
    }
    return board;
  }
};

// The answer's shape, read without FormatOnlineScores: "OnlineScores", then
// 3 blocks of 22 fields, every field closed by "{", scores falling.
void CheckAnswerShape(const std::string& body) {
  std::vector<std::string_view> fields;
  std::string_view rest = body;
  while (!rest.empty()) {
    const std::size_t end = rest.find('{');
    Check(end != std::string_view::npos, "answer field without its closing {");
    fields.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  Check(fields.size() == 1 + kGameTypes * static_cast<std::size_t>(kFieldsPerBlock), "answer field count");
  Check(fields[0] == "OnlineScores", "answer head");
  for (int b = 0; b < kGameTypes; ++b) {
    long long previous = INT64_MAX;
    for (int k = 0; k < kPlaces; ++k) {
      const std::size_t i = 1 + static_cast<std::size_t>(b * kFieldsPerBlock + k * kFieldsPerPlace);
      Check(fields[i] == std::to_string(k + 1), "place number");
      const long long score = std::atoll(std::string(fields[i + 2]).c_str());
      Check(score <= previous, "scores out of order");
      previous = score;
    }
  }
}

struct Fixture {
  PayloadRules rules;
  std::unique_ptr<ScoreStore> store;
  std::unique_ptr<ScoreService> service;
  Model model;
  int records = 0;

  Fixture() {
    Check(MakePayloadRules(QUELBROOK_SCRAMBLE_KEYWORD, kGame, rules), "rules");
    Reset();
  }

  void Reset() {
    service.reset();
    store = OpenSqliteStore(":memory:");
    service = std::make_unique<ScoreService>(*store, rules, [](const std::string& message) {
      std::fprintf(stderr, "fuzz_score_request: store error %s\n", message.c_str());
      std::abort();
    });
    model = Model{};
    records = 0;
  }

  // The service's answer must follow from the parse of the same target.
  void Serve(std::string_view target) {
    const ParseResult parsed = ParseTarget(target, rules);
    if (parsed.submission) {
      CheckSubmission(*parsed.submission);
      if (parsed.submission->kind == 0 && records++ == kRecordsPerStore) Reset();
    } else {
      Check(!parsed.error.empty(), "a refusal without a reason");
    }
    const Reply reply = service->HandleScores(target);
    if (!parsed.submission) {
      Check(reply.status == 400 && reply.body == "Error: " + parsed.error + "\n", "refusal answer");
      return;
    }
    Check(reply.status == 200, "accepted but not answered with 200");
    if (parsed.submission->kind == 0) model.Record(*parsed.submission);
    CheckAnswerShape(reply.body);
    Check(reply.body == FormatOnlineScores(model.Top()), "stored tables differ from the model");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

  // The payload checks on raw bytes, whatever they hold.
  const ParseResult direct = ParsePayload(rest, kGame);
  if (direct.submission) CheckSubmission(*direct.submission);

  if ((data[0] & 1) == 0) {
    // A raw target: its payload part, when the tags come off, goes back on
    // the same way (the game's escaping is one character at a time).
    const std::string prefix = "/Scores.php?Game=" + FourDigits(kGame) + "&Score=";
    if (rest.compare(0, prefix.size(), prefix) == 0) {
      const std::string escaped = rest.substr(prefix.size());
      if (const auto plain = UnescapeTags(escaped)) {
        for (char c : *plain) Check(c >= 32 && c <= 123, "unescaped character out of range");
        Check(EscapeLikeTheGame(*plain) == escaped, "unescape then escape changes the text");
      }
    }
    fixture.Serve(rest);
    return 0;
  }

  // A plain payload sent the way the game sends it. Characters outside the
  // scrambler's range travel as spaces.
  std::u16string wide(rest.begin(), rest.end());
  for (char16_t& c : wide) c &= 0xFF;
  const std::u16string scrambled = zema::ScrambleWith(fixture.rules.table, wide);
  std::string expected = rest;
  for (char& c : expected) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u > 123) c = ' ';
  }
  const std::string target = "/Scores.php?Game=" + FourDigits(kGame) + "&Score=" +
                             EscapeLikeTheGame(std::string(scrambled.begin(), scrambled.end()));
  const ParseResult viaTarget = ParseTarget(target, fixture.rules);
  if (target.size() > kMaxTargetLength) {
    Check(!viaTarget.submission && viaTarget.error == "request too long", "an overlong target accepted");
  } else {
    Check(SameResult(viaTarget, ParsePayload(expected, kGame)), "the target reads differently from its payload");
  }
  fixture.Serve(target);
  return 0;
}
