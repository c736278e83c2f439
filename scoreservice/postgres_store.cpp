// The PostgreSQL backend: a small pool of libpq sessions, one per call at a
// time, so that several threads and several service processes work on one
// database. Every statement is prepared once per session and sends its
// values as bound parameters. Submissions of one user id take turns through
// an advisory lock, so two of them never lock that player's rows in
// opposite orders.
#include <libpq-fe.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>  // std::atoi
#include <memory>
#include <string>
#include <mutex>
#include <span>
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
// the earlier player stays ahead. The name is the latest one sent.
constexpr const char* kUpsert =
    "INSERT INTO best_scores AS b (game_type, user_id, name, score, events, achieved_at)"
    " VALUES ($1::integer, $2, $3, $4::integer, $5::integer, nextval('best_scores_achieved'))"
    " ON CONFLICT (game_type, user_id) DO UPDATE SET"
    "  name = excluded.name,"
    "  events = CASE WHEN excluded.score > b.score THEN excluded.events ELSE b.events END,"
    "  achieved_at = CASE WHEN excluded.score > b.score THEN excluded.achieved_at ELSE b.achieved_at END,"
    "  score = GREATEST(b.score, excluded.score)";
// The locks of a whole batch, taken in the order of their keys: two
// processes whose batches share players then never wait for each other in
// a circle. (A session may take a lock it holds again.)
constexpr const char* kUserLocks =
    "SELECT pg_advisory_xact_lock(k) FROM (SELECT DISTINCT hashtext(u) AS k FROM unnest($1::text[]) AS u) AS keys"
    " ORDER BY k";
// The player's rows of game types the submission has no score for, which
// the upserts do not reach (the others already have the name, so they are
// left alone). Needed only when a submission has a game type without a
// score. The game types are named so that the primary key finds the
// player's rows (by user id alone it would read the whole table).
static_assert(kGameTypes == 3, "kRename names every game type");
constexpr const char* kRename =
    "UPDATE best_scores SET name = $2 WHERE game_type IN (1, 2, 3) AND user_id = $1 AND name <> $2";
// The three top lists in one statement, each read through the ranking index.
static_assert(kGameTypes == 3, "kTop names every game type");
constexpr const char* kTop =
    "SELECT t.game_type, p.name, p.score, p.events FROM (VALUES (1), (2), (3)) AS t (game_type),"
    " LATERAL (SELECT name, score, events, achieved_at FROM best_scores"
    "  WHERE game_type = t.game_type ORDER BY score DESC, achieved_at ASC LIMIT $1::integer) AS p"
    " ORDER BY t.game_type, p.score DESC, p.achieved_at ASC";

// Every statement a request uses, prepared once in each session by name.
struct Prepared {
  const char* name;
  const char* sql;
  int parameters;
};
constexpr Prepared kBegin{"begin", "BEGIN", 0};
constexpr Prepared kCommit{"commit", "COMMIT", 0};
constexpr Prepared kLockUsers{"lock_users", kUserLocks, 1};
constexpr Prepared kWrite{"upsert", kUpsert, 5};
constexpr Prepared kRenameUser{"rename", kRename, 2};
constexpr Prepared kReadTop{"top", kTop, 1};
constexpr Prepared kStatements[] = {kBegin, kCommit, kLockUsers, kWrite, kRenameUser, kReadTop};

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

// A prepared statement run with its values as text.
Result ExecPrepared(PGconn* conn, const Prepared& statement, const std::vector<std::string>& values,
                    const char* what) {
  std::vector<const char*> pointers;
  pointers.reserve(values.size());
  for (const std::string& value : values) pointers.push_back(value.c_str());
  Result result(PQexecPrepared(conn, statement.name, static_cast<int>(pointers.size()), pointers.data(), nullptr,
                               nullptr, 0),
                PQclear);
  if (!Succeeded(result)) throw StoreError(ErrorText(conn, what));
  return result;
}

// A text array literal ("{"a","b"}") of user ids, which are digits only.
std::string TextArray(std::span<const Submission* const> batch) {
  std::string out = "{";
  for (const Submission* submission : batch) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (char c : submission->userId) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

void PrepareAll(PGconn* conn) {
  for (const Prepared& statement : kStatements) {
    Result result(PQprepare(conn, statement.name, statement.sql, statement.parameters, nullptr), PQclear);
    if (!Succeeded(result)) throw StoreError(ErrorText(conn, "prepare"));
  }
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
      for (PGconn* session : sessions_) PrepareAll(session);
    } catch (...) {
      for (PGconn* conn : sessions_) PQfinish(conn);
      throw;
    }
    free_ = sessions_;
  }

  ~PostgresStore() override {
    for (PGconn* conn : sessions_) PQfinish(conn);
  }

  Board RecordBatch(std::span<const Submission* const> batch, int places) override {
    Lease lease(*this);
    PGconn* conn = lease.Conn();
    ExecPrepared(conn, kBegin, {}, "begin");
    try {
      ExecPrepared(conn, kLockUsers, {TextArray(batch)}, "lock");
      for (const Submission* submission : batch) {
        for (int b = 0; b < kGameTypes; ++b) {
          if (submission->best[b] <= 0) continue;  // nothing to raise
          ExecPrepared(conn, kWrite,
                       {std::to_string(b + 1), submission->userId, submission->name,
                        std::to_string(submission->best[b]), std::to_string(submission->events[b])},
                       "write");
        }
        if (HasAllScores(*submission)) continue;  // every row was renamed by its upsert
        ExecPrepared(conn, kRenameUser, {submission->userId, submission->name}, "rename");
      }
      ExecPrepared(conn, kCommit, {}, "commit");
    } catch (...) {
      Result rollback(PQexec(conn, "ROLLBACK"), PQclear);
      throw;
    }
    // Read after the commit: other processes may commit in between, which
    // only makes the board newer; it still holds this batch.
    return places > 0 ? ReadTop(conn, places) : Board{};
  }

  Board Top(int places) override {
    Lease lease(*this);
    return ReadTop(lease.Conn(), places);
  }

 private:
  static Board ReadTop(PGconn* conn, int places) {
    const Result result = ExecPrepared(conn, kReadTop, {std::to_string(places)}, "read");
    Board board;
    const int rows = PQntuples(result.get());
    for (int row = 0; row < rows; ++row) {
      const int type = std::atoi(PQgetvalue(result.get(), row, 0));
      if (type < 1 || type > kGameTypes) throw StoreError("postgres read: an unknown game type");
      Place place;
      place.name = PQgetvalue(result.get(), row, 1);
      place.score = std::atoi(PQgetvalue(result.get(), row, 2));
      place.events = std::atoi(PQgetvalue(result.get(), row, 3));
      board[type - 1].push_back(std::move(place));
    }
    return board;
  }

  // One session taken from the pool for the length of a call. A session
  // found broken is reset, and its statements prepared again, on first use.
  class Lease {
   public:
    explicit Lease(PostgresStore& store) : store_(store) {
      std::unique_lock<std::mutex> lock(store.mutex_);
      store.available_.wait(lock, [&] { return !store.free_.empty(); });
      conn_ = store.free_.back();
      store.free_.pop_back();
    }
    ~Lease() {
      {
        std::lock_guard<std::mutex> lock(store_.mutex_);
        store_.free_.push_back(conn_);
      }
      store_.available_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    PGconn* Conn() {
      if (PQstatus(conn_) != CONNECTION_OK) {
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) throw StoreError(ErrorText(conn_, "reconnect"));
        PrepareAll(conn_);
      }
      return conn_;
    }

   private:
    PostgresStore& store_;
    PGconn* conn_ = nullptr;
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
