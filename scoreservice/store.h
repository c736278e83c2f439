// Where the best scores live: one small interface and two backends, an
// embedded SQLite file (the default) and a PostgreSQL database that several
// service processes can share.
//
// Every store keeps, per game type and user id, the best score submitted,
// its event count and the moment it was reached (a sequence number that
// grows with every rise). A submission only ever raises a stored best.
// Stores are called from the service's request threads at once; each
// backend serialises or pools its connections itself.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "scoreservice/submission.h"

namespace scoreservice {

// One place of an online table.
struct Place {
  std::string name;  // 13 characters as submitted (may hold "{")
  int score = 0;     // the player's best for the game type
  int events = 0;    // the event count sent with that best
};

// The top places of game types 1..3 (index 0..2), best first; fewer than
// asked when fewer players have a score.
using Board = std::array<std::vector<Place>, kGameTypes>;

// A failure of the database (unreachable, full, refused); the service
// answers it with an error text and carries on.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // Files kind-0 submissions in ONE transaction, in the order given (all or
  // nothing), and returns the best `places` players per game type as they
  // stand right after it (nothing is read when `places` is 0). For each
  // submission and each game type with a score above 0, the player's stored
  // best rises to it when it is higher (taking the new event count and a
  // new achieved-at mark); a lower or equal score leaves it as it was. The
  // name given replaces the player's name in every row. The same player may
  // appear more than once: the result is that of filing them one by one.
  // Throws StoreError; then nothing of the batch is stored.
  virtual Board RecordBatch(std::span<const Submission* const> batch, int places) = 0;

  // One submission on its own (see RecordBatch). Throws StoreError.
  void Record(const Submission& submission) {
    const Submission* one = &submission;
    RecordBatch({&one, 1}, 0);
  }

  // The best `places` players per game type: higher score first, an equal
  // score reached earlier first. Throws StoreError.
  virtual Board Top(int places) = 0;
};

// True when the submission has a score above 0 for every game type, so that
// filing it writes (and names) every one of the player's rows.
inline bool HasAllScores(const Submission& submission) {
  for (int score : submission.best) {
    if (score <= 0) return false;
  }
  return true;
}

// Opens (creating when missing) the SQLite database file at `path` in WAL
// mode. Throws StoreError.
std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path);

// Connects `connections` sessions (at least 1) to the PostgreSQL database
// named by the libpq connection string and creates the tables when they are
// missing. Throws StoreError (whose text never holds the connection string).
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& conninfo, int connections);

}  // namespace scoreservice
