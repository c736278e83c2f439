// The command line of quelbrook-scores (see options.h).
#include "scoreservice/options.h"

#include <cstdlib>  // std::getenv
#include <fstream>  // the keyword file
#include <sstream>

#include "build_config.h"  // the game number, keyword and score host the game is built with

namespace scoreservice {

namespace {

constexpr const char* kDefaultDatabase = "quelbrook-scores.sqlite";

// A whole decimal within [low, high].
bool ParseInt(const std::string& text, int low, int high, int& value) {
  // At most nine digits, so the value (up to 999999999) cannot overflow an int before the range
  // check. There is no sign, so any negative is rejected, and so are an empty string, spaces and
  // "+".
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  value = v;
  return true;
}

// "HOST:PORT" with a port 0..65535.
bool ParseListen(const std::string& text, std::string& host, int& port) {
  // The last colon splits host from port, so an IPv6 host keeps its own colons. "[::1]:8080" gives
  // host "::1" and port 8080. A leading colon (empty host) or an empty port fails.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  int p = 0;
  if (!ParseInt(text.substr(colon + 1), 0, 65535, p)) return false;
  host = text.substr(0, colon);
  // Only brackets around at least one character are removed, so "[]" stays as it is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);  // [::1]
  port = p;
  return true;
}

// Opened in binary, so Windows line ends arrive as "\r\n" and are trimmed below. Other trailing
// whitespace is kept as part of the keyword.
bool ReadKeywordFile(const std::string& path, std::string& keyword) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  keyword = text.str();
  while (!keyword.empty() && (keyword.back() == '\n' || keyword.back() == '\r')) keyword.pop_back();
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  // Starts from the struct's defaults, so nothing from an earlier call is carried over.
  options = Options{};
  // The build's default address is parsed the same way as --listen; a later --listen overwrites
  // host and port.
  ParseListen(QUELBROOK_SCORE_HOST, options.host, options.port);
  options.database = kDefaultDatabase;
  options.gameNumber = QUELBROOK_GAME_NUMBER;
  options.keyword = QUELBROOK_SCRAMBLE_KEYWORD;
  // A variable that is set but empty counts as unset, so the build's keyword or SQLite file stays
  // in force.
  if (const char* keyword = std::getenv("QUELBROOK_SCORES_KEYWORD"); keyword && *keyword) options.keyword = keyword;
  if (const char* conninfo = std::getenv("QUELBROOK_SCORES_POSTGRES"); conninfo && *conninfo) {
    options.postgres = conninfo;
  }

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, so any arguments after --help are never checked, not even bad ones.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    // Every other option takes a value. A last argument with nothing after it fails: "--db" gives
    // "--db needs a value", and "foo" gives "unknown argument foo".
    if (i + 1 >= args.size()) {
      error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
      return false;
    }
    // The next argument is always taken as the value, even if it starts with "--".
    const std::string& value = args[++i];
    bool ok = true;
    if (arg == "--listen") {
      ok = ParseListen(value, options.host, options.port);
    } else if (arg == "--db") {
      // --db and --postgres each clear the other, so whichever comes last picks the backend.
      ok = !value.empty();
      options.database = value;
      options.postgres.clear();
    } else if (arg == "--postgres") {
      ok = !value.empty();
      options.postgres = value;
      options.database.clear();
    } else if (arg == "--connections") {
      ok = ParseInt(value, 1, 64, options.connections);
    } else if (arg == "--game-number") {
      ok = ParseInt(value, 1, 9999, options.gameNumber);
    } else if (arg == "--keyword-file") {
      // Has its own message instead of "bad value". Because the environment was read earlier, the
      // file's keyword wins over QUELBROOK_SCORES_KEYWORD.
      if (!ReadKeywordFile(value, options.keyword)) {
        error = "cannot read the keyword file " + value;
        return false;
      }
    } else if (arg == "--threads") {
      ok = ParseInt(value, 1, 256, options.threads);
    } else if (arg == "--batch-wait") {
      // 0 turns gathering off: the group commit only waits when this is above zero.
      ok = ParseInt(value, 0, 100000, options.batchWaitUs);
    } else if (arg == "--rate-limit") {
      // 0 is allowed here and means no limit; --burst must be at least 1.
      ok = ParseInt(value, 0, 1000000, options.ratePerMinute);
    } else if (arg == "--burst") {
      ok = ParseInt(value, 1, 1000000, options.burst);
    } else if (arg == "--port-file") {
      ok = !value.empty();
      options.portFile = value;
    } else {
      error = "unknown option " + arg;
      return false;
    }
    if (!ok) {
      error = "bad value for " + arg;
      return false;
    }
  }
  // Checked only after every argument, so a keyword file holding nothing but line ends is caught
  // here.
  if (options.keyword.empty()) {
    error = "the keyword is empty";
    return false;
  }
  return true;
}

std::string HelpText() {
  std::ostringstream text;
  // QUELBROOK_SCORE_HOST is spliced in as a string literal, while the game number and the database
  // default are streamed in. The text therefore shows the defaults this build actually uses.
  text << "Usage: quelbrook-scores [options]\n"
          "The Quelbrook score service: answers GET /Scores.php submissions with the online top five.\n"
          "\n"
          "Options:\n"
          "  --listen HOST:PORT     address to listen on (default " QUELBROOK_SCORE_HOST
          "; port 0 picks a free one)\n"
          "  --db FILE              SQLite database file, created when missing (default "
       << kDefaultDatabase
       << ")\n"
          "  --postgres CONNINFO    use PostgreSQL instead, with this libpq connection string\n"
          "                         (several service processes may share one database; the last\n"
          "                         of --db and --postgres wins; the environment variable keeps\n"
          "                         a password out of the process list)\n"
          "  --connections N        PostgreSQL sessions per process, 1..64 (default 4)\n"
          "  --game-number N        the game number to accept, 1..9999 (default "
       << QUELBROOK_GAME_NUMBER
       << ")\n"
          "  --keyword-file FILE    read the scrambler keyword from FILE (default: the game's own)\n"
          "  --threads N            request threads, 1..256 (default 16); the submissions that\n"
          "                         wait while one is written are filed together in one\n"
          "                         transaction, so more threads make larger batches\n"
          "  --batch-wait US        when submissions arrive together, how long the writer of a\n"
          "                         batch waits for more to join, in microseconds, 0..100000\n"
          "                         (default 0 = never; a lone submission never waits)\n"
          "  --rate-limit N         requests a minute per client address, 0 = no limit (default 60)\n"
          "  --burst N              requests a client address may make at once (default 20)\n"
          "  --port-file FILE       write the port listened on to FILE\n"
          "  --help                 show this text\n"
          "\n"
          "Environment:\n"
          "  QUELBROOK_SCORES_KEYWORD   the scrambler keyword (--keyword-file wins)\n"
          "  QUELBROOK_SCORES_POSTGRES  a PostgreSQL connection string (--postgres wins)\n";
  return text.str();
}

}  // namespace scoreservice
