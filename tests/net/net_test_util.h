// Helpers shared by the network tests: runtime-error death tests, pumping the
// async events with a deadline, a loopback port with nobody listening and a
// loopback listener.
#pragma once

#include <arpa/inet.h>   // htonl, ntohs
#include <netinet/in.h>  // sockaddr_in
#include <sys/socket.h>
#include <unistd.h>  // dup2, close

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/asyncevent.h"
#include "engine/net/bbsocket.h"

namespace nettest {

// Death-test children run with standard output on standard error, where the
// matcher reads: the runtime error banner goes to standard output.
inline void StdoutToStderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

// The statement must end the process with exit status -1 (255) and print
// the runtime error banner with text. Children are started afresh
// ("threadsafe"), as worker threads may be running.
#define EXPECT_RUNTIME_ERROR(statement, text)                                                \
  do {                                                                                       \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                          \
    EXPECT_EXIT(                                                                             \
        {                                                                                    \
          ::nettest::StdoutToStderr();                                                       \
          statement;                                                                         \
        },                                                                                   \
        ::testing::ExitedWithCode(255), "Vornix Runtime Error : " text);                     \
  } while (0)

// Pumps UpdateAsyncEvents (as the game does once per update) until done()
// holds; false when that has not happened within the deadline.
template <class Done>
bool PumpUntil(Done done, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    UpdateAsyncEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Pumps for a while, for checks that something does NOT happen.
inline void PumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    UpdateAsyncEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A loopback port that refuses connections: bound (so the system picked a
// free one), read back, then closed without listening.
inline int ClosedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Opens server as a listening socket on 127.0.0.1 at a port the system
// picks (a backlog of one: a connect completes there before any Accept).
// Returns the port, or 0 when any step fails.
inline int ListenOnLoopback(BBSocket& server) {
  if (!server.Open(BBSocket::kServer) || !server.Bind(u"127.0.0.1", 0) || !server.Listen(1)) return 0;
  BBSocketAddress address;
  server.GetLocalAddress(address);
  return address.Port();
}

}  // namespace nettest
