// quelbrook-scores: the score service the game submits to. Serves
// GET /Scores.php over HTTP with cpp-httplib on a pool of request threads;
// a thread of its own waits for SIGINT or SIGTERM and stops the server.
#include <httplib.h>

#include <malloc.h>  // mallopt

#include <chrono>
#include <csignal>   // sigwait and the signal mask
#include <cstdio>
#include <fstream>   // the port file
#include <iostream>
#include <memory>
#include <thread>

#include "scoreservice/options.h"
#include "scoreservice/rate_limit.h"
#include "scoreservice/service.h"
#include "scoreservice/store.h"
#include "scoreservice/submission.h"

namespace {

using scoreservice::Options;

constexpr std::size_t kMaxBodyLength = 1024;  // the game sends no body at all
constexpr int kReadTimeoutSeconds = 5;

std::unique_ptr<scoreservice::ScoreStore> OpenStore(const Options& options) {
  if (!options.postgres.empty()) return scoreservice::OpenPostgresStore(options.postgres, options.connections);
  return scoreservice::OpenSqliteStore(options.database);
}

void PlainText(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain");
}

}  // namespace

int main(int argc, char** argv) {
  // Every SQLite write transaction takes a large block and frees it again;
  // with glibc's default trim threshold each free returned the top of the
  // heap to the system and the next request took it back (brk or madvise
  // twice per submission, a third of the store's time). Up to 16 MiB of
  // free heap is kept instead.
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
  Options options;
  std::string error;
  if (!scoreservice::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "quelbrook-scores: " << error << " (see --help)\n";
    return 2;
  }
  if (options.help) {
    std::cout << scoreservice::HelpText();
    return 0;
  }
  scoreservice::PayloadRules rules;
  if (!scoreservice::MakePayloadRules(options.keyword, options.gameNumber, rules)) {
    std::cerr << "quelbrook-scores: the keyword must be printable ASCII text\n";
    return 2;
  }

  // Every thread started from here on inherits the blocked signals; only
  // the waiter below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<scoreservice::ScoreStore> store;
  try {
    store = OpenStore(options);
  } catch (const scoreservice::StoreError& e) {
    std::cerr << "quelbrook-scores: " << e.what() << "\n";
    return 1;
  }
  // A busy writer stops waiting for more once every other request thread waits.
  scoreservice::ScoreService service(
      *store, rules, [](const std::string& message) { std::cerr << "quelbrook-scores: " << message << "\n"; },
      std::chrono::microseconds(options.batchWaitUs), static_cast<std::size_t>(options.threads - 1));
  scoreservice::RateLimiter limiter(options.ratePerMinute, options.burst);

  httplib::Server server;
  const int threads = options.threads;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  server.set_payload_max_length(kMaxBodyLength);
  server.set_read_timeout(kReadTimeoutSeconds, 0);
  server.set_write_timeout(kReadTimeoutSeconds, 0);
  // One request per connection: the game reads the answer until the
  // service closes, so the close must follow the answer at once.
  server.set_keep_alive_max_count(1);
  server.set_pre_routing_handler([&limiter](const httplib::Request& req, httplib::Response& res) {
    if (limiter.Allow(req.remote_addr, scoreservice::RateLimiter::Clock::now())) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    PlainText(res, 429, "Error: too many requests\n");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Get("/Scores.php", [&service](const httplib::Request& req, httplib::Response& res) {
    // The game sends no body; a GET that announces one is not the game.
    if (req.has_header("Transfer-Encoding") ||
        (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0")) {
      PlainText(res, 400, "Error: a submission has no body\n");
      return;
    }
    // The payload may hold "=", ";" and other characters that a query
    // parser would split at, so the raw target is read as a whole.
    const scoreservice::Reply reply = service.HandleScores(req.target);
    PlainText(res, reply.status, reply.body);
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) PlainText(res, res.status, "Error: " + std::to_string(res.status) + "\n");
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    PlainText(res, 500, "Error: internal\n");
  });

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::cerr << "quelbrook-scores: cannot listen on " << options.host << ":" << options.port << "\n";
    return 1;
  }
  if (!options.portFile.empty()) {
    // Written whole under another name first, so a reader never sees half of it.
    const std::string partial = options.portFile + ".partial";
    std::ofstream file(partial, std::ios::trunc);
    file << port << "\n";
    file.close();
    if (!file || std::rename(partial.c_str(), options.portFile.c_str()) != 0) {
      std::cerr << "quelbrook-scores: cannot write " << options.portFile << "\n";
      return 1;
    }
  }
  std::cout << "quelbrook-scores: listening on " << options.host << ":" << port << " ("
            << (options.postgres.empty() ? "SQLite " + options.database : std::string("PostgreSQL")) << ")"
            << std::endl;

  std::thread stopper([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  const bool clean = server.listen_after_bind();
  if (!clean) {
    std::cerr << "quelbrook-scores: the server stopped with an error\n";
    std::_Exit(1);
  }
  stopper.join();
  return 0;
}
