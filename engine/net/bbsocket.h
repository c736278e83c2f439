// Native IPv4 sockets: BBSocket wraps one descriptor with blocking calls that
// move bytes out of and into data buffers; BBSocketAddress holds an address
// and port. The async operations call the blocking ones on worker threads
// (connect and receive on one, send on another); Close may come from the
// main thread meanwhile. So every call counts itself as a user of the
// descriptor, and Close shuts the connection down at once (waking blocked
// workers) but leaves the release of the descriptor to the last user: a
// worker never calls into a descriptor number that has been reused.
#pragma once

#include <array>
#include <atomic>  // the descriptor is read by workers while the main thread may close it
#include <memory>

#include "engine/host/text.h"

class BBDataBuffer;
struct sockaddr_in;  // <netinet/in.h>; kept out of this header

// Starts the platform's socket library on the first call; later calls do
// nothing. Constructing a socket or an address calls it.
void InitSockets();

// The address filler: IPv4, the port, and the first IPv4 address of host;
// the wildcard address 0.0.0.0 when host is empty, longer than 1023
// characters or cannot be resolved. Characters are reduced to their low 8
// bits. Blocks while the name is looked up.
void FillSocketAddress(const String& host, int port, sockaddr_in* address);

class BBSocketAddress {
 public:
  BBSocketAddress();

  // Fills the address with the address filler (may block on the lookup).
  void Set(const String& host, int port);
  void Set(const BBSocketAddress& other);
  void Set(const sockaddr_in& raw);

  // Fills host and port from the address when they are stale.
  void Validate();
  const String& Host();
  int Port();

  sockaddr_in* Raw();
  const sockaddr_in* Raw() const;

 private:
  alignas(4) std::array<unsigned char, 16> address_{};  // a sockaddr_in, network byte order
  bool valid_ = false;                                  // host_ and port_ match address_
  String host_;                                         // dotted decimal, when valid_
  int port_ = 0;                                        // host byte order, when valid_
};

class BBSocket {
 public:
  static constexpr int kStream = 1;    // TCP client
  static constexpr int kServer = 2;    // TCP, listening
  static constexpr int kDatagram = 3;  // UDP

  BBSocket();
  explicit BBSocket(int descriptor);
  virtual ~BBSocket();
  BBSocket(const BBSocket&) = delete;
  BBSocket& operator=(const BBSocket&) = delete;

  // False when a descriptor is open, the protocol is not one of the three or
  // the system refuses. Stream and server sockets have Nagle's algorithm off.
  bool Open(int protocol);
  // Shuts the connection down (waking any worker blocked on it) and closes
  // the descriptor, once no call is using it. Returns the close result (0
  // when the close is left to a call still running), or the negative
  // descriptor when none was open.
  int Close();
  bool Bind(const String& host, int port);
  bool Connect(const String& host, int port);
  bool Listen(int backlog);
  bool Accept();
  // A socket owning the last accepted descriptor, or null when the last
  // Accept failed; the descriptor is handed over once.
  std::shared_ptr<BBSocket> Accepted();

  // Byte ranges are clipped to the buffer: an offset outside it or a
  // negative count gives -1 without a call. Results are the system's: bytes
  // moved, 0 when the peer closed (receives), -1 on error. Sends never raise
  // SIGPIPE.
  int Send(BBDataBuffer& buffer, int offset, int count);
  int Receive(BBDataBuffer& buffer, int offset, int count);
  int SendTo(BBDataBuffer& buffer, int offset, int count, BBSocketAddress& address);
  int ReceiveFrom(BBDataBuffer& buffer, int offset, int count, BBSocketAddress& address);
  // 0.0.0.0 port 0 when no descriptor is open.
  void GetLocalAddress(BBSocketAddress& address);
  void GetRemoteAddress(BBSocketAddress& address);

  int Descriptor() const { return descriptor_.load(std::memory_order_acquire); }
  int Protocol() const { return protocol_; }

 private:
  friend class DescriptorUse;

  std::atomic<int> descriptor_{-1};    // -1 when closed; written by construction, Open and Close
  std::atomic<int> users_{0};          // calls using the descriptor right now (any thread)
  std::atomic<int> pendingClose_{-1};  // a closed descriptor still in use; its last user releases it
  int protocol_ = 0;                   // kStream, kServer or kDatagram once opened
  int accepted_ = -1;                // descriptor from the last Accept, negative when it failed
};
