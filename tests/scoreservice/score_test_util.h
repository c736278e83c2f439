// Helpers for the score service tests: submissions built the way the game
// builds them (payload, scrambling, escape tags), the answer read the way
// the game reads it, and fresh databases for each backend.
#pragma once

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "build_config.h"
#include "scoreservice/store.h"
#include "scoreservice/submission.h"

namespace scoretest {

inline constexpr int kGame = QUELBROOK_GAME_NUMBER;

// The rules the service uses with the build's keyword and game number.
scoreservice::PayloadRules BuildRules();

// The plain payload: id "{" name "{" game "{0001{0000{" then best "{" events
// "{" per game type and "ZEMA{". `name` is padded with spaces to 13.
std::string Payload(const std::string& id, const std::string& name, const std::array<int, 3>& best,
                    const std::array<int, 3>& events = {0, 0, 0}, int game = kGame);

// Escapes text with the game's 19 tags, in the game's order.
std::string EscapeLikeTheGame(const std::string& text);

// "/Scores.php?Game=NNNN&Score=" + the scrambled, escaped payload.
std::string Target(const std::string& payload, int game = kGame);

// A 17-digit user id made from a small number.
std::string UserId(int n);

// An answer read as the game's ManageOnline reads it: names and scores of
// places 0..4 of game types 1..3 (index 0..2); `ok` when field 0 is exactly
// "OnlineScores" and every place's fields exist.
struct OnlineTables {
  bool ok = false;
  std::array<std::array<std::string, 5>, 3> names;
  std::array<std::array<int, 5>, 3> scores{};
};
OnlineTables ReadLikeTheGame(const std::string& answer);

// Which store a test runs against.
enum class Backend { kSqlite, kPostgres };
std::string BackendName(Backend backend);

// A fresh, empty database for one test: a new SQLite file in a temporary
// folder, or a new database in the test PostgreSQL cluster (whose connection
// string pg_start.sh left in $QUELBROOK_TEST_PG_STATE/conninfo). Fails the
// test (gtest FAIL) when the cluster is not there.
class FreshDatabase {
 public:
  explicit FreshDatabase(Backend backend);
  ~FreshDatabase();
  FreshDatabase(const FreshDatabase&) = delete;
  FreshDatabase& operator=(const FreshDatabase&) = delete;

  bool ready() const { return ready_; }
  Backend backend() const { return backend_; }
  // The SQLite path or the PostgreSQL connection string.
  const std::string& location() const { return location_; }
  std::unique_ptr<scoreservice::ScoreStore> Open(int connections = 4) const;
  // Program options that select this database.
  std::vector<std::string> ServiceArgs() const;

 private:
  Backend backend_;
  bool ready_ = false;
  std::string folder_;    // the SQLite file's temporary folder
  std::string location_;  // see location()
};

// One running quelbrook-scores on 127.0.0.1 with a port the system picks;
// stopped with SIGTERM when the object goes (and killed with the test
// process should that die first).
class ServiceProcess {
 public:
  explicit ServiceProcess(std::vector<std::string> args);
  ~ServiceProcess() { Stop(); }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int port() const { return port_; }  // 0 when the program did not come up

  // Sends SIGTERM and returns the exit status (-1 when it had to be killed).
  int Stop();

 private:
  std::string portFile_;
  int pid_ = -1;
  int port_ = 0;
};

}  // namespace scoretest
