// The PostgreSQL backend: a small pool of libpq sessions, one per request
// at a time, so that several request threads and several service processes
// work on one database. Every statement sends its values as bound
// parameters. Submissions of one user id take turns through an advisory
// lock, so two of them never lock that player's rows in opposite orders.
#include <libpq-fe.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "scoreservice/store.h"

namespace scoreservice {

namespace {

// Any fixed key serves: it only keeps two processes from creating the
// tables at the same moment.
constexpr std::int64_t kSchemaLockKey = 4217004217;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS best_scores ("
    "  game_type INTEGER NOT NULL,"
    "  user_id TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  events INTEGER NOT NULL,"
    "  achieved_at BIGINT NOT NULL,"
    "  PRIMARY KEY (game_type, user_id));"
    "CREATE INDEX IF NOT EXISTS best_scores_rank ON best_scores (game_type, score DESC, achieved_at);"
    "CREATE SEQUENCE IF NOT EXISTS best_scores_achieved;";

// The best rises, never falls; an equal score keeps its older mark so that
// the earlier player stays ahead.
constexpr const char* kUpsert =
    "INSERT INTO best_scores AS b (game_type, user_id, name, score, events, achieved_at)"
    " VALUES ($1::integer, $2, $3, $4::integer, $5::integer, nextval('best_scores_achieved'))"
    " ON CONFLICT (game_type, user_id) DO UPDATE SET"
    "  events = CASE WHEN excluded.score > b.score THEN excluded.events ELSE b.events END,"
    "  achieved_at = CASE WHEN excluded.score > b.score THEN excluded.achieved_at ELSE b.achieved_at END,"
    "  score = GREATEST(b.score, excluded.score)";
constexpr const char* kUserLock = "SELECT pg_advisory_xact_lock(hashtext($1))";
// The game types are named so that the primary key finds the player's rows
// (by user id alone it would read the whole table).
static_assert(kGameTypes == 3, "kRename names every game type");
constexpr const char* kRename =
    "UPDATE best_scores SET name = $2 WHERE game_type IN (1, 2, 3) AND user_id = $1 AND name <> $2";
constexpr const char* kTop =
    "SELECT name, score, events FROM best_scores WHERE game_type = $1::integer"
    " ORDER BY score DESC, achieved_at ASC LIMIT $2::integer";

// A result that clears itself.
using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

bool Succeeded(const Result& result) {
  if (!result) return false;
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// libpq's message for a failed statement, without the connection string.
std::string ErrorText(PGconn* conn, const char* what) {
  std::string message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return std::string("postgres ") + what + ": " + message;
}

void Exec(PGconn* conn, const char* sql, const char* what) {
  Result result(PQexec(conn, sql), PQclear);
  if (!Succeeded(result)) throw StoreError(ErrorText(conn, what));
}

Result ExecParams(PGconn* conn, const char* sql, const std::vector<std::string>& values, const char* what) {
  std::vector<const char*> pointers;
  pointers.reserve(values.size());
  for (const std::string& value : values) pointers.push_back(value.c_str());
  Result result(PQexecParams(conn, sql, static_cast<int>(pointers.size()), nullptr, pointers.data(), nullptr,
                             nullptr, 0),
                PQclear);
  if (!Succeeded(result)) throw StoreError(ErrorText(conn, what));
  return result;
}

// The pool: sessions are lent to one request at a time and come back when
// the lease ends. A session found broken is reset before it is lent.
class PostgresStore final : public ScoreStore {
 public:
  PostgresStore(const std::string& conninfo, int connections) {
    if (connections < 1) connections = 1;
    try {
      for (int i = 0; i < connections; ++i) {
        PGconn* conn = PQconnectdb(conninfo.c_str());
        if (!conn) throw StoreError("postgres connect: out of memory");
        sessions_.push_back(conn);
        if (PQstatus(conn) != CONNECTION_OK) throw StoreError(ErrorText(conn, "connect"));
        Exec(conn, "SET client_min_messages = warning", "setup");
      }
      PGconn* conn = sessions_.front();
      Exec(conn, "BEGIN", "schema");
      ExecParams(conn, "SELECT pg_advisory_xact_lock($1::bigint)", {std::to_string(kSchemaLockKey)}, "schema");
      Exec(conn, kSchema, "schema");
      Exec(conn, "COMMIT", "schema");
    } catch (...) {
      for (PGconn* conn : sessions_) PQfinish(conn);
      throw;
    }
    free_ = sessions_;
  }

  ~PostgresStore() override {
    for (PGconn* conn : sessions_) PQfinish(conn);
  }

  void Record(const Submission& submission) override {
    Lease lease(*this);
    PGconn* conn = lease.conn;
    Exec(conn, "BEGIN", "begin");
    try {
      ExecParams(conn, kUserLock, {submission.userId}, "lock");
      for (int b = 0; b < kGameTypes; ++b) {
        if (submission.best[b] <= 0) continue;  // nothing to raise
        ExecParams(conn, kUpsert,
                   {std::to_string(b + 1), submission.userId, submission.name, std::to_string(submission.best[b]),
                    std::to_string(submission.events[b])},
                   "write");
      }
      ExecParams(conn, kRename, {submission.userId, submission.name}, "rename");
      Exec(conn, "COMMIT", "commit");
    } catch (...) {
      Result rollback(PQexec(conn, "ROLLBACK"), PQclear);
      throw;
    }
  }

  Board Top(int places) override {
    Lease lease(*this);
    Board board;
    for (int b = 0; b < kGameTypes; ++b) {
      const Result result = ExecParams(lease.conn, kTop, {std::to_string(b + 1), std::to_string(places)}, "read");
      const int rows = PQntuples(result.get());
      for (int row = 0; row < rows; ++row) {
        Place place;
        place.name = PQgetvalue(result.get(), row, 0);
        place.score = std::stoi(PQgetvalue(result.get(), row, 1));
        place.events = std::stoi(PQgetvalue(result.get(), row, 2));
        board[b].push_back(std::move(place));
      }
    }
    return board;
  }

 private:
  // One session taken from the pool for the length of a call.
  struct Lease {
    explicit Lease(PostgresStore& store) : store(store) {
      std::unique_lock<std::mutex> lock(store.mutex_);
      store.available_.wait(lock, [&] { return !store.free_.empty(); });
      conn = store.free_.back();
      store.free_.pop_back();
      lock.unlock();
      if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
    }
    ~Lease() {
      {
        std::lock_guard<std::mutex> lock(store.mutex_);
        store.free_.push_back(conn);
      }
      store.available_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    PostgresStore& store;
    PGconn* conn = nullptr;
  };

  std::vector<PGconn*> sessions_;       // every session, owned; closed at the end
  std::vector<PGconn*> free_;           // sessions not lent out; under mutex_
  std::mutex mutex_;                    // guards free_
  std::condition_variable available_;  // signalled when a session comes back
};

}  // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& conninfo, int connections) {
  return std::make_unique<PostgresStore>(conninfo, connections);
}

}  // namespace scoreservice
