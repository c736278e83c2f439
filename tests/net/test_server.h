// A one-connection HTTP server on 127.0.0.1 for the request tests. Its
// thread accepts one connection on a port the system picks, reads the
// request (the header and a Content-Length body), then plays a script of
// sends, closes and waits. Every wait is bounded, so the thread always ends.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

struct ServerStep {
  enum Kind {
    kSend,   // send bytes, in pieces of pieceSize (0: all at once) with a pause between
    kClose,  // close normally (FIN)
    kReset,  // close with a reset (RST): the client's receive fails
    kWait,   // wait until *flag is set
  };
  Kind kind;
  std::string bytes;                     // for kSend
  int pieceSize = 0;                     // for kSend
  const std::atomic<bool>* flag = nullptr;  // for kWait
};

inline ServerStep Send(std::string bytes, int pieceSize = 0) { return {ServerStep::kSend, std::move(bytes), pieceSize}; }
inline ServerStep Close() { return {ServerStep::kClose, {}, 0}; }
inline ServerStep Reset() { return {ServerStep::kReset, {}, 0}; }
inline ServerStep WaitFor(const std::atomic<bool>* flag) { return {ServerStep::kWait, {}, 0, flag}; }

class TestServer {
 public:
  explicit TestServer(std::vector<ServerStep> script);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int Port() const { return port_; }
  // Waits for the script to end and returns the request bytes read.
  const std::string& Request();

 private:
  void Serve();
  void ReadRequest(int connection);

  std::vector<ServerStep> script_;  // played after the request is read
  int listener_ = -1;               // listening descriptor
  int port_ = 0;                    // the port the system picked
  std::string request_;             // written by the thread, read after join
  std::thread thread_;
};

}  // namespace nettest
