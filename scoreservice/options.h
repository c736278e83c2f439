// The command line of quelbrook-scores. Parsed apart from main() so that
// tests can check every option and its errors.
#pragma once

#include <string>
#include <vector>

namespace scoreservice {

struct Options {
  std::string host;             // address to listen on, e.g. 127.0.0.1
  int port = 0;                 // 0 lets the system pick (see portFile)
  std::string database;         // SQLite file (used unless postgres is set)
  std::string postgres;         // libpq connection string; selects PostgreSQL
  int connections = 4;          // PostgreSQL sessions per process
  int gameNumber = 0;           // 1..9999
  std::string keyword;          // the scrambler keyword; never printed
  int threads = 16;             // request threads (waiting ones form a batch)
  int batchWaitUs = 0;          // a busy writer's longest wait for more submissions, microseconds
  int ratePerMinute = 60;       // per client address; 0 = no limit
  int burst = 20;               // requests a client address may make at once
  std::string portFile;         // when set, the bound port is written there
  bool help = false;            // --help was given
};

// Fills `options` from the build's defaults, the environment variables
// QUELBROOK_SCORES_KEYWORD and QUELBROOK_SCORES_POSTGRES, and the
// arguments (which win). False with a one-line `error` on a bad option.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// The --help text: every option, its default and the environment variables.
std::string HelpText();

}  // namespace scoreservice
