// The SQLite backend: one database file in WAL mode, one connection per
// process used under a mutex (SQLite writes one transaction at a time
// anyway; the service hands it whole batches of submissions). Several
// processes may open the same file; a busy timeout lets them take turns.
#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <span>

#include "scoreservice/store.h"

namespace scoreservice {

namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS best_scores ("
    "  game_type INTEGER NOT NULL,"
    "  user_id TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  events INTEGER NOT NULL,"
    "  achieved_at INTEGER NOT NULL,"
    "  PRIMARY KEY (game_type, user_id));"
    "CREATE INDEX IF NOT EXISTS best_scores_rank ON best_scores (game_type, score DESC, achieved_at);"
    "CREATE TABLE IF NOT EXISTS achieved_counter (id INTEGER PRIMARY KEY CHECK (id = 1), value INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO achieved_counter (id, value) VALUES (1, 0);";

// The best rises, never falls; an equal score keeps its older mark so that
// the earlier player stays ahead. The name is the latest one sent.
constexpr const char* kUpsert =
    "INSERT INTO best_scores AS b (game_type, user_id, name, score, events, achieved_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT (game_type, user_id) DO UPDATE SET"
    "  name = excluded.name,"
    "  events = CASE WHEN excluded.score > b.score THEN excluded.events ELSE b.events END,"
    "  achieved_at = CASE WHEN excluded.score > b.score THEN excluded.achieved_at ELSE b.achieved_at END,"
    "  score = max(b.score, excluded.score)";
// The player's rows of game types the submission has no score for, which
// the upserts do not reach (the others already have the name, so they are
// left alone). Needed only when a submission has a game type without a
// score. The game types are named so that the primary key finds the
// player's rows (by user id alone it would read the whole table).
static_assert(kGameTypes == 3, "kRename names every game type");
constexpr const char* kRename =
    "UPDATE best_scores SET name = ?2 WHERE game_type IN (1, 2, 3) AND user_id = ?1 AND name <> ?2";
constexpr const char* kNextMarks = "UPDATE achieved_counter SET value = value + ?1 WHERE id = 1 RETURNING value";
constexpr const char* kTop =
    "SELECT name, score, events FROM best_scores WHERE game_type = ?1"
    " ORDER BY score DESC, achieved_at ASC LIMIT ?2";

// A prepared statement that finalises itself. Each is prepared once, when
// the store opens, and used again by every request (under the store's mutex).
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One use of a prepared statement: reset and unbound again when it ends,
// however it ends, so that no read stays open and no value is left bound.
class Use {
 public:
  explicit Use(const std::unique_ptr<Statement>& statement) : stmt_(statement->get()) {}
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* const stmt_;
};

class SqliteStore final : public ScoreStore {
 public:
  explicit SqliteStore(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open " + path + ": " + message);
    }
    try {
      sqlite3_busy_timeout(db_, kBusyTimeoutMs);
      Exec("PRAGMA journal_mode=WAL;");
      Exec("PRAGMA synchronous=NORMAL;");
      Exec("BEGIN IMMEDIATE;");
      Exec(kSchema);
      Exec("COMMIT;");
      begin_ = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
      commit_ = std::make_unique<Statement>(db_, "COMMIT");
      upsert_ = std::make_unique<Statement>(db_, kUpsert);
      rename_ = std::make_unique<Statement>(db_, kRename);
      nextMarks_ = std::make_unique<Statement>(db_, kNextMarks);
      top_ = std::make_unique<Statement>(db_, kTop);
    } catch (...) {
      FinalizeStatements();
      sqlite3_close(db_);
      throw;
    }
  }

  ~SqliteStore() override {
    FinalizeStatements();
    sqlite3_close(db_);
  }

  Board RecordBatch(std::span<const Submission* const> batch, int places) override {
    std::lock_guard<std::mutex> lock(mutex_);
    {
      Use begin(begin_);
      StepDone(begin);
    }
    try {
      // The marks of the whole batch are taken from the counter at once, in
      // filing order, so that a tie still goes to the earlier submission.
      int raises = 0;
      for (const Submission* submission : batch) {
        for (int b = 0; b < kGameTypes; ++b) raises += submission->best[b] > 0 ? 1 : 0;
      }
      sqlite3_int64 mark = raises > 0 ? TakeMarks(raises) : 0;
      for (const Submission* submission : batch) {
        for (int b = 0; b < kGameTypes; ++b) {
          if (submission->best[b] <= 0) continue;  // nothing to raise
          Use upsert(upsert_);
          sqlite3_bind_int(upsert.get(), 1, b + 1);
          BindText(upsert, 2, submission->userId);
          BindText(upsert, 3, submission->name);
          sqlite3_bind_int(upsert.get(), 4, submission->best[b]);
          sqlite3_bind_int(upsert.get(), 5, submission->events[b]);
          sqlite3_bind_int64(upsert.get(), 6, mark++);
          StepDone(upsert);
        }
        if (HasAllScores(*submission)) continue;  // every row was renamed by its upsert
        Use rename(rename_);
        BindText(rename, 1, submission->userId);
        BindText(rename, 2, submission->name);
        StepDone(rename);
      }
      // Read inside the write transaction: nobody else can write before the
      // commit, so this is the board right after it, without a second
      // transaction. It is handed out only once the commit has succeeded.
      Board board = places > 0 ? ReadTop(places) : Board{};
      Use commit(commit_);
      StepDone(commit);
      return board;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
      throw;
    }
  }

  Board Top(int places) override {
    std::lock_guard<std::mutex> lock(mutex_);
    return ReadTop(places);
  }

 private:
  [[noreturn]] void Fail(const char* what) const {
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_));
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("sqlite");
  }

  void BindText(Use& statement, int index, const std::string& text) {
    if (sqlite3_bind_text(statement.get(), index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      Fail("sqlite bind");
    }
  }

  void StepDone(Use& statement) {
    if (sqlite3_step(statement.get()) != SQLITE_DONE) Fail("sqlite write");
  }

  // Reserves `count` achieved-at marks and returns the first of them.
  sqlite3_int64 TakeMarks(int count) {
    Use next(nextMarks_);
    sqlite3_bind_int(next.get(), 1, count);
    if (sqlite3_step(next.get()) != SQLITE_ROW) Fail("sqlite counter");
    const sqlite3_int64 last = sqlite3_column_int64(next.get(), 0);
    StepDone(next);
    return last - count + 1;
  }

  Board ReadTop(int places) {
    Board board;
    for (int b = 0; b < kGameTypes; ++b) {
      Use top(top_);
      sqlite3_bind_int(top.get(), 1, b + 1);
      sqlite3_bind_int(top.get(), 2, places);
      int rc;
      while ((rc = sqlite3_step(top.get())) == SQLITE_ROW) {
        Place place;
        const unsigned char* name = sqlite3_column_text(top.get(), 0);
        place.name = name ? reinterpret_cast<const char*>(name) : "";
        place.score = sqlite3_column_int(top.get(), 1);
        place.events = sqlite3_column_int(top.get(), 2);
        board[b].push_back(std::move(place));
      }
      if (rc != SQLITE_DONE) Fail("sqlite read");
    }
    return board;
  }

  // Before the connection closes: it will not close with statements open.
  void FinalizeStatements() {
    begin_.reset();
    commit_.reset();
    upsert_.reset();
    rename_.reset();
    nextMarks_.reset();
    top_.reset();
  }

  sqlite3* db_ = nullptr;  // the one connection; used under mutex_
  std::mutex mutex_;       // one request's statements at a time
  std::unique_ptr<Statement> begin_, commit_, upsert_, rename_, nextMarks_, top_;
};

}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace scoreservice
