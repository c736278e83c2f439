// The loopback test server (see test_server.h).
#include "tests/net/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace nettest {

namespace {

// Also used as a count of 1 ms sleeps in the kWait step.
constexpr int kWaitMillis = 20000;  // longest wait for a connection, a byte or a flag

// Loops because send may take fewer bytes than given. MSG_NOSIGNAL makes a closed client an error
// return instead of a SIGPIPE that would end the test process.
void SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

// Binds to a system-picked loopback port with a backlog of one and reads that port back. Any
// failing step aborts the process.
TestServer::TestServer(std::vector<ServerStep> script) : script_(std::move(script)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::abort();
  }
  port_ = ntohs(address.sin_port);
  // The thread starts only after listener_ and port_ are set, so Serve sees a ready listener.
  thread_ = std::thread([this] { Serve(); });
}

TestServer::~TestServer() {
  // Joins before closing the listener, so Serve never uses a closed descriptor.
  if (thread_.joinable()) thread_.join();
  close(listener_);
}

const std::string& TestServer::Request() {
  // Joining first means request_ is complete and no longer written, so this blocks until the whole
  // script has run.
  if (thread_.joinable()) thread_.join();
  return request_;
}

// Reads until the header's blank line plus Content-Length body bytes have arrived, or a poll times
// out, or the client closes. For example, a blank line at 40 and "Content-Length: 4" stop the
// reading at 48 bytes.
void TestServer::ReadRequest(int connection) {
  size_t headerEnd = std::string::npos;
  size_t bodyLength = 0;
  char block[4096];
  for (;;) {
    if (headerEnd != std::string::npos && request_.size() >= headerEnd + bodyLength) return;
    pollfd ready{connection, POLLIN, 0};
    if (poll(&ready, 1, kWaitMillis) <= 0) return;
    const ssize_t n = recv(connection, block, sizeof block, 0);
    if (n <= 0) return;
    request_.append(block, static_cast<size_t>(n));
    if (headerEnd == std::string::npos) {
      const size_t blank = request_.find("\r\n\r\n");
      if (blank == std::string::npos) continue;
      headerEnd = blank + 4;
      const std::string key = "\r\nContent-Length: ";
      const size_t at = request_.find(key);
      // Only a Content-Length inside the header counts. The key's leading CRLF keeps the first
      // line from matching.
      if (at != std::string::npos && at < blank) bodyLength = std::strtoul(request_.c_str() + at + key.size(), nullptr, 10);
    }
  }
}

void TestServer::Serve() {
  pollfd ready{listener_, POLLIN, 0};
  if (poll(&ready, 1, kWaitMillis) <= 0) return;
  int connection = accept(listener_, nullptr, nullptr);
  if (connection < 0) return;
  int nodelay = 1;
  // With TCP_NODELAY, small pieces leave one at a time instead of being merged.
  setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay);
  ReadRequest(connection);

  for (const ServerStep& step : script_) {
    // After a Close or Reset step, the remaining steps are skipped.
    if (connection < 0) break;
    switch (step.kind) {
      case ServerStep::kSend: {
        // A pieceSize of 0 sends everything at once. Otherwise the bytes go out in pieces, with a
        // 300 microsecond pause after each.
        const size_t piece = step.pieceSize > 0 ? static_cast<size_t>(step.pieceSize) : step.bytes.size();
        for (size_t at = 0; at < step.bytes.size(); at += piece) {
          SendAll(connection, step.bytes.data() + at, std::min(piece, step.bytes.size() - at));
          if (step.pieceSize > 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        break;
      }
      case ServerStep::kClose:
        close(connection);
        connection = -1;
        break;
      case ServerStep::kReset: {
        // Linger on with a zero timeout makes close reset the connection instead of closing it in
        // order.
        linger abort{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        close(connection);
        connection = -1;
        break;
      }
      case ServerStep::kWait:
        // Moves on after about kWaitMillis even if the flag is never set.
        for (int waited = 0; !step.flag->load() && waited < kWaitMillis; ++waited)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        break;
    }
  }
  // Closes a connection the script left open.
  if (connection >= 0) close(connection);
}

}  // namespace nettest
