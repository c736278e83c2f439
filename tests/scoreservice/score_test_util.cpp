// Helpers for the score service tests (see score_test_util.h).
#include "score_test_util.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>    // kill
#include <sys/prctl.h>  // PR_SET_PDEATHSIG
#include <sys/wait.h>
#include <unistd.h>  // getpid, mkdtemp, fork, execv

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "zema/scramble.h"

namespace scoretest {

// MakePayloadRules fills `rules`. A false result fails the running test through EXPECT, which does
// not stop it, and the rules are still returned.
scoreservice::PayloadRules BuildRules() {
  scoreservice::PayloadRules rules;
  EXPECT_TRUE(scoreservice::MakePayloadRules(QUELBROOK_SCRAMBLE_KEYWORD, kGame, rules));
  return rules;
}

namespace {

// Pads with zeros to at least four digits, e.g. 7 gives "0007"; 12345 stays "12345". Sixteen bytes
// hold any int.
std::string FourDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

}  // namespace

std::string Payload(const std::string& id, const std::string& name, const std::array<int, 3>& best,
                    const std::array<int, 3>& events, int game) {
  // Pads, then cuts, so "Ann" becomes "Ann" plus ten spaces and a longer name loses its tail.
  std::string padded = (name + std::string(13, ' ')).substr(0, 13);
  std::string out = id + "{" + padded + "{" + FourDigits(game) + "{0001{0000{";
  // Best score, then event count, for each of the three game types. For example, best {900,0,0}
  // with events {3,0,0} adds "900{3{0{0{0{0{".
  for (int b = 0; b < 3; ++b) out += std::to_string(best[b]) + "{" + std::to_string(events[b]) + "{";
  return out + "ZEMA{";
}

std::string EscapeLikeTheGame(const std::string& text) {
  static const std::array<std::pair<char, const char*>, 19> kTags{{
      {'&', "*!A!*"}, {'\\', "*!B!*"}, {'\'', "*!C!*"}, {'`', "*!D!*"}, {'"', "*!E!*"},
      {'/', "*!F!*"}, {'>', "*!G!*"},  {'#', "*!H!*"},  {'^', "*!I!*"}, {'{', "*!J!*"},
      {'}', "*!K!*"}, {'<', "*!L!*"},  {'|', "*!M!*"},  {'%', "*!P!*"}, {'?', "*!Q!*"},
      {'+', "*!R!*"}, {'$', "*!S!*"},  {',', "*!T!*"},  {' ', "*!U!*"},
  }};
  std::string out = text;
  // One pass over the whole text for each tag. A tag is made only of '*', '!' and a capital
  // letter, and none of those is in the table, so later passes never alter an earlier tag's
  // output.
  for (const auto& [character, tag] : kTags) {
    std::string next;
    for (char c : out) {
      if (c == character) {
        next += tag;
      } else {
        next += c;
      }
    }
    out = next;
  }
  return out;
}

std::string Target(const std::string& payload, int game) {
  const scoreservice::PayloadRules rules = BuildRules();
  // Each byte is widened to one char16_t, the text is scrambled with the rules' table, and each
  // unit is converted back to char before escaping.
  const std::u16string scrambled =
      zema::ScrambleWith(rules.table, std::u16string(payload.begin(), payload.end()));
  return "/Scores.php?Game=" + FourDigits(game) + "&Score=" +
         EscapeLikeTheGame(std::string(scrambled.begin(), scrambled.end()));
}

std::string UserId(int n) {
  char text[32];
  // A fixed eight-digit prefix followed by n padded to nine digits, e.g. n = 1 ends in
  // "000000001". That gives 17 digits for n below 10^9.
  std::snprintf(text, sizeof text, "20261215%09d", n);
  return text;
}

OnlineTables ReadLikeTheGame(const std::string& answer) {
  std::vector<std::string> fields;
  std::string field;
  // Splits on every '{'. The last field is added after the loop, so an answer ending in "{" gives
  // a trailing empty field, and an empty answer still gives fields[0].
  for (char c : answer) {
    if (c == '{') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  OnlineTables tables;
  if (fields[0] != "OnlineScores") return tables;
  tables.ok = true;
  for (int b = 1; b <= 3; ++b) {
    for (int k = 0; k < 5; ++k) {
      // Each game type spans 22 fields and each place 4, with the name at i+2 and the score at
      // i+3. For example, type 2, place 1 gives i = 26, so the name is fields[28] and the score
      // fields[29]. A missing field clears ok but the loop goes on.
      const std::size_t i = 22 * (b - 1) + 4 * k;
      if (i + 3 >= fields.size()) {
        tables.ok = false;
        continue;
      }
      tables.names[b - 1][k] = fields[i + 2];
      tables.scores[b - 1][k] = std::atoi(fields[i + 3].c_str());
    }
  }
  return tables;
}

std::string BackendName(Backend backend) { return backend == Backend::kSqlite ? "Sqlite" : "Postgres"; }

namespace {

// Returns "" when the variable is unset or the file cannot be read, because getline then leaves
// `line` empty.
std::string ReadPostgresAdminConninfo() {
  const char* state = std::getenv("QUELBROOK_TEST_PG_STATE");
  if (!state) return "";
  std::ifstream in(std::string(state) + "/conninfo");
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

FreshDatabase::FreshDatabase(Backend backend) : backend_(backend) {
  if (backend == Backend::kSqlite) {
    // mkdtemp writes the created folder's name into `pattern` in place of XXXXXX.
    std::string pattern = (std::filesystem::temp_directory_path() / "qscores.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      ADD_FAILURE() << "cannot make a temporary folder";
      return;
    }
    folder_ = pattern;
    location_ = folder_ + "/scores.sqlite";
    ready_ = true;
    return;
  }
  const std::string admin = ReadPostgresAdminConninfo();
  if (admin.empty()) {
    ADD_FAILURE() << "no test PostgreSQL cluster: run through ctest (the scoreservice_pg fixture), or set "
                     "QUELBROOK_TEST_PG_STATE to a folder pg_start.sh filled";
    return;
  }
  // The process id and the shared counter make the name unique across processes and across
  // objects. The name holds only letters, digits and '_', which lets it go straight into the SQL
  // text.
  static std::atomic<int> counter{0};
  const std::string name = "scores_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  PGconn* conn = PQconnectdb(admin.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    ADD_FAILURE() << "cannot reach the test PostgreSQL cluster: " << PQerrorMessage(conn);
    PQfinish(conn);
    return;
  }
  PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!created) ADD_FAILURE() << "CREATE DATABASE failed: " << PQerrorMessage(conn);
  PQclear(result);
  PQfinish(conn);
  if (!created) return;
  location_ = admin + " dbname=" + name;  // libpq takes the last dbname given
  ready_ = true;
}

FreshDatabase::~FreshDatabase() {
  // Only the SQLite backend sets folder_.
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // PostgreSQL test databases go with the cluster when pg_stop.sh removes it.
}

std::unique_ptr<scoreservice::ScoreStore> FreshDatabase::Open(int connections) const {
  if (backend_ == Backend::kSqlite) return scoreservice::OpenSqliteStore(location_);
  return scoreservice::OpenPostgresStore(location_, connections);
}

std::vector<std::string> FreshDatabase::ServiceArgs() const {
  if (backend_ == Backend::kSqlite) return {"--db", location_};
  return {"--postgres", location_};
}

ServiceProcess::ServiceProcess(std::vector<std::string> args) {
  static std::atomic<int> next{0};
  // A stale file from an earlier run is removed first, so the wait below cannot read an old port.
  portFile_ = testing::TempDir() + "/scores_port_" + std::to_string(getpid()) + "_" + std::to_string(next++);
  std::filesystem::remove(portFile_);
  args.insert(args.begin(), QUELBROOK_SCORES_BINARY);
  for (const char* extra : {"--listen", "127.0.0.1:0", "--port-file"}) args.push_back(extra);
  args.push_back(portFile_);
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that dies leaves no service behind
    std::vector<char*> argv;
    // The pointers point into `args`, which stays alive until execv. If execv fails, _exit ends
    // the child with 127.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Polls every 10 ms for up to 15 s until the file holds a number. If the child exits first, pid_
  // becomes -1 so Stop returns at once. On a timeout or an exit, port_ stays 0.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(portFile_);
    if (in >> port_) break;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int ServiceProcess::Stop() {
  // Never started, or already reaped.
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  // Up to 500 polls of 10 ms, about 5 s. A child ended by a signal also gives -1.
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::filesystem::remove(portFile_);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still running after the polls: SIGKILL, then a blocking waitpid to reap it. The port file is
  // left in place.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

}  // namespace scoretest
