// The online scores: MyGame::SendScores builds the scrambled submission and
// sends it with GetURL; the answer comes back through the async-event pump
// (UpdateAsyncEvents at the end of every update) into
// OnHttpRequestComplete, and ManageOnline fills the online top five of every
// game type from it. Main thread only; nothing here waits on the network.
//
// The answer, split at "{":
//   field 0                      "OnlineScores" exactly, or the answer is not a table
//   field 22(b-1) + 4k + 2       name of place k (0..4) of game type b (1..ZEMA_Levels)
//   field 22(b-1) + 4k + 3       its score, read like atoi
// Other fields are not read. A field beyond the end of a short answer reads
// as empty: its place gets an empty name and the score 0.
#include <algorithm>    // clamp, min
#include <cstdlib>      // getenv: the score host can be pointed elsewhere
#include <iterator>     // size
#include <string_view>
#include <vector>       // the answer's fields

#include "build_config.h"  // QUELBROOK_SCORE_HOST
#include "engine/net/url.h"  // ParseIntLikeAtoi
#include "game/my_game.h"
#include "zema/globals.h"
#include "zema/identity.h"  // MyName, MyUserID, kUnsetName
#include "zema/settings.h"  // Scramble
#include "zema/tables.h"

using namespace zema;

namespace {

constexpr std::u16string_view kTableTag = u"OnlineScores";  // field 0 of an online table
constexpr std::u16string_view kClosingTag = u"ZEMA{";        // ends every payload
constexpr char16_t kSeparator = u'{';
constexpr int kFieldsPerType = 22;    // fields per game type in the answer
constexpr int kFieldsPerPlace = 4;    // fields per place: -, name, score, -
constexpr int kNameField = 2;         // offsets inside a place
constexpr int kScoreField = 3;
constexpr int kScoreChars = 63;       // score fields are read from at most this many characters
constexpr int kSubmitKind = 0;        // the only kind that carries the best scores

// The characters that would end or split a query, each with its tag, in the
// order they are replaced. The tags hold only "*", "!" and capitals, which
// no later row replaces (N and O are unused).
struct Escape {
  char16_t character;
  std::u16string_view tag;
};
constexpr Escape kEscapes[] = {
    {u'&', u"*!A!*"},  {u'\\', u"*!B!*"}, {u'\'', u"*!C!*"}, {u'`', u"*!D!*"}, {u'"', u"*!E!*"},
    {u'/', u"*!F!*"},  {u'>', u"*!G!*"},  {u'#', u"*!H!*"},  {u'^', u"*!I!*"}, {u'{', u"*!J!*"},
    {u'}', u"*!K!*"},  {u'<', u"*!L!*"},  {u'|', u"*!M!*"},  {u'%', u"*!P!*"}, {u'?', u"*!Q!*"},
    {u'+', u"*!R!*"},  {u'$', u"*!S!*"},  {u',', u"*!T!*"},  {u' ', u"*!U!*"},
};
static_assert(std::size(kEscapes) == 19);

// n as the last 4 characters of "0000" followed by its decimal digits.
String FourDigits(int n) {
  String text = u"0000" + IntToString(n);
  return text.substr(text.size() - 4);
}

// The first `count` fields of a "{"-separated text, as views into it; a
// field the text does not reach is empty. Walks only as far as it needs, so
// a huge answer costs no more than its first fields.
std::vector<std::u16string_view> SplitFields(std::u16string_view text, int count) {
  std::vector<std::u16string_view> fields(static_cast<size_t>(count));
  size_t start = 0;
  for (auto& field : fields) {
    if (start > text.size()) break;  // the rest stay empty
    size_t end = text.find(kSeparator, start);
    if (end == std::u16string_view::npos) end = text.size();
    field = text.substr(start, end - start);
    start = end + 1;
  }
  return fields;
}

// A score field: its first 63 characters, each reduced to its low 8 bits,
// read like atoi; an empty field is 0.
int ReadScore(std::u16string_view field) {
  char16_t bytes[kScoreChars];
  const size_t n = std::min(field.size(), static_cast<size_t>(kScoreChars));
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char16_t>(field[i] & 0xFF);
  return ParseIntLikeAtoi(std::u16string_view(bytes, n));
}

}  // namespace

struct MyGame::ScoreCallback final : IOnHttpRequestComplete {
  MyGame* game = nullptr;  // null once the game is gone
  void OnHttpRequestComplete(HttpRequest* request) override {
    if (game != nullptr) game->OnHttpRequestComplete(request);
  }
};

namespace {
// Every game's callback, kept to the end of the process: a request may
// complete long after the game that sent it (the program has one game; the
// tests make many).
std::vector<std::shared_ptr<IOnHttpRequestComplete>>& KeptCallbacks() {
  static auto* kept = new std::vector<std::shared_ptr<IOnHttpRequestComplete>>();
  return *kept;
}
}  // namespace

MyGame::~MyGame() {
  if (scoreCallback_) scoreCallback_->game = nullptr;
}

String MyGame::DefaultScoreHost() {
  const char* overridden = std::getenv("QUELBROOK_SCORE_HOST");
  if (overridden != nullptr && overridden[0] != '\0') return FromLatin1(overridden);
  return FromLatin1(QUELBROOK_SCORE_HOST);
}

String MyGame::EscapeScoreText(std::u16string_view text) {
  String escaped(text);
  for (const Escape& e : kEscapes) {
    String next;
    next.reserve(escaped.size());
    for (char16_t c : escaped) {
      if (c == e.character) next += e.tag;
      else next += c;
    }
    escaped.swap(next);
  }
  return escaped;
}

int MyGame::SendScores(int kind) {
  if (ZEMA_AllowName == 0 || ZEMA_CanSend != 1) return 0;
  const String name = MyName();
  if (name == kUnsetName) return 0;  // nobody to submit for yet
  ZEMA_CanSend = 0;

  String payload;
  payload += MyUserID() + kSeparator;
  payload += name + kSeparator;
  payload += FourDigits(ZEMA_GameNum) + kSeparator;
  payload += FourDigits(ZEMA_GameVersion) + kSeparator;
  payload += FourDigits(kind) + kSeparator;
  if (kind == kSubmitKind) {
    for (int b = 1; b <= ZEMA_Levels; ++b) {
      payload += IntToString(ZEMA_Score[ScoreIndex(b, score::kTop)]) + kSeparator;
      payload += IntToString(ZEMA_Score[ScoreIndex(b, score::kEvents)]) + kSeparator;
    }
  }
  payload += kClosingTag;

  const String url = u"http://" + scoreHost + u"/Scores.php?Game=" + FourDigits(ZEMA_GameNum) + u"&Score=";
  GetURL(url, Scramble(payload), 1);
  return 0;
}

int MyGame::GetURL(const String& url, const String& text, int escape) {
  const String query = escape == 1 ? EscapeScoreText(text) : text;
  if (!scoreCallback_) {
    scoreCallback_ = std::make_shared<ScoreCallback>();
    scoreCallback_->game = this;
    KeptCallbacks().push_back(scoreCallback_);
  }
  scoreRequest = HttpRequest::Create(u"GET", url + query, scoreCallback_.get());
  scoreRequest->Send();
  ZEMA_WebQueue = 1;
  ZEMA_WebReceived = u"N/A";
  return 0;
}

// Any request's answer re-enables submissions; only the latest one is
// recorded as the last answer. An older request's online table still counts.
void MyGame::OnHttpRequestComplete(HttpRequest* request) {
  const String& answer = request->ResponseText();
  if (request == scoreRequest.get()) {
    ZEMA_WebQueue = 2;
    ZEMA_WebReceived = answer;
  }
  ZEMA_CanSend = 1;
  if (std::u16string_view(answer).starts_with(kTableTag)) ManageOnline(answer);
}

int MyGame::ManageOnline(const String& answer) {
  ZEMA_CanSend = 1;
  ZEMA_OnlineBoard = 1;

  // Game types beyond the tables' room (500 blocks of 20) are not read.
  const int levels = std::clamp(ZEMA_Levels, 0, kOnlineSize / score::kPerType - 1);
  const auto fields = SplitFields(answer, std::max(1, kFieldsPerType * levels));
  if (fields[0] != kTableTag) {
    ZEMA_OnlineBoard = 0;
    return 0;
  }
  for (int b = 1; b <= levels; ++b) {
    for (int k = 0; k < score::kPlaces; ++k) {
      const int i = kFieldsPerType * (b - 1) + kFieldsPerPlace * k;
      ZEMA_OnName[ScoreIndex(b, k)] = String(fields[i + kNameField]);
      ZEMA_OnScore[ScoreIndex(b, k)] = ReadScore(fields[i + kScoreField]);
    }
  }
  return 0;
}
