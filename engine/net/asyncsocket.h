// Asynchronous socket operations: a Socket turns each connect, send and
// receive into an operation that a worker thread executes with the blocking
// BBSocket calls, and whose completion is delivered to a callback on the main
// thread when UpdateAsyncEvents pumps it. Each socket has two AsyncQueues
// (connects and receives on the read queue, sends on the write queue), each
// with at most one worker at a time.
//
// Threads: the main thread creates sockets, enqueues, pumps and runs every
// Complete and callback. A worker runs Execute__UNSAFE__ only, touching just
// the operation, its native socket and its buffer. The queue indices are the
// only shared state and carry no lock: each has one writer, which publishes
// with a release store after writing the slot or the operation's results;
// the other side reads with an acquire load before looking at them.
//
// Ownership: an operation keeps its buffer and its callback object alive
// until it has completed, so a request in flight stays alive even when its
// owner lets go of it. Sockets stay registered (and alive) for good.
#pragma once

#include <array>
#include <atomic>  // the queue indices
#include <memory>

#include "engine/host/text.h"
#include "engine/net/asyncevent.h"
#include "engine/net/bbsocket.h"
#include "engine/net/databuffer.h"
#include "engine/net/thread.h"

class Socket;

class IOnConnectComplete {
 public:
  virtual ~IOnConnectComplete() = default;
  virtual void OnConnectComplete(bool connected, Socket* source) = 0;
};

class IOnSendComplete {
 public:
  virtual ~IOnSendComplete() = default;
  // count is the system's result: bytes sent, or -1.
  virtual void OnSendComplete(const std::shared_ptr<DataBuffer>& data, int offset, int count, Socket* source) = 0;
};

class IOnReceiveComplete {
 public:
  virtual ~IOnReceiveComplete() = default;
  // count is the system's result: bytes received, 0 when the peer closed, -1
  // on error.
  virtual void OnReceiveComplete(const std::shared_ptr<DataBuffer>& data, int offset, int count, Socket* source) = 0;
};

class AsyncOp {
 public:
  virtual ~AsyncOp() = default;
  // Main thread, inside the pump.
  virtual void Complete(Socket* source) = 0;
  // Worker thread; may block.
  virtual void Execute__UNSAFE__(Socket* source) = 0;
};

class AsyncConnectOp : public AsyncOp {
 public:
  AsyncConnectOp(std::shared_ptr<BBSocket> socket, const String& host, int port,
                 std::shared_ptr<IOnConnectComplete> onComplete);
  void Complete(Socket* source) override;
  void Execute__UNSAFE__(Socket* source) override;

 private:
  std::shared_ptr<BBSocket> socket_;                // the native socket to connect
  String host_;                                     // name or dotted decimal
  int port_;                                        // host byte order
  std::shared_ptr<IOnConnectComplete> onComplete_;  // called by Complete
  bool connected_ = false;                          // written by Execute, read by Complete
};

class AsyncSocketIoOp : public AsyncOp {
 protected:
  AsyncSocketIoOp(std::shared_ptr<BBSocket> socket, std::shared_ptr<DataBuffer> data, int offset, int count);

  std::shared_ptr<BBSocket> socket_;  // the native socket
  std::shared_ptr<DataBuffer> data_;  // the bytes to send or the place to receive into
  int offset_;                        // byte offset in data_
  int count_;                         // bytes asked for; Execute replaces it with the system's result
};

class AsyncSendOp : public AsyncSocketIoOp {
 public:
  AsyncSendOp(std::shared_ptr<BBSocket> socket, std::shared_ptr<DataBuffer> data, int offset, int count,
              std::shared_ptr<IOnSendComplete> onComplete);
  void Complete(Socket* source) override;
  void Execute__UNSAFE__(Socket* source) override;

 private:
  std::shared_ptr<IOnSendComplete> onComplete_;  // called by Complete
};

class AsyncReceiveOp : public AsyncSocketIoOp {
 public:
  AsyncReceiveOp(std::shared_ptr<BBSocket> socket, std::shared_ptr<DataBuffer> data, int offset, int count,
                 std::shared_ptr<IOnReceiveComplete> onComplete);
  void Complete(Socket* source) override;
  void Execute__UNSAFE__(Socket* source) override;

 private:
  std::shared_ptr<IOnReceiveComplete> onComplete_;  // called by Complete
};

// A thread with a ring of operations. Slots get..run-1 are executed and wait
// for completion; slots run..put-1 wait for execution. Create it with
// std::make_shared (its worker holds a reference while it runs).
class AsyncQueue : public Thread, public IAsyncEventSource {
 public:
  static constexpr int kSlots = 256;  // at most kSlots - 1 operations not yet completed

  explicit AsyncQueue(Socket* source);

  // Stores op in the next slot and starts the worker unless it is running.
  // A full ring is the runtime error "AsyncQueue queue overflow!".
  void Enqueue(std::shared_ptr<AsyncOp> op);
  // Worker: executes operations until it has caught up with put.
  void Run__UNSAFE__() override;
  // Main thread: restarts the worker when work waits, then completes every
  // executed operation in order.
  void UpdateAsyncEvents() override;

 private:
  Socket* source_;                                     // the socket whose operations these are (owns the queue)
  std::array<std::shared_ptr<AsyncOp>, kSlots> queue_; // the ring; a slot is emptied when its op completes
  std::atomic<int> put_{0};                            // next slot to fill; written by the main thread
  std::atomic<int> get_{0};                            // next slot to complete; written by the main thread
  std::atomic<int> run_{0};                            // next slot to execute; written by the worker
};

class Socket : public IAsyncEventSource, public std::enable_shared_from_this<Socket> {
 public:
  static constexpr int kStateOpen = 1;
  static constexpr int kStateBound = 2;
  static constexpr int kStateConnected = 4;
  static constexpr int kStateListening = 8;

  // protocol is "stream", "server" or "datagram"; any other text is the
  // runtime error "Illegal socket protocol", and a socket the system refuses
  // is "Socket open failed". The socket is registered as an event source.
  static std::shared_ptr<Socket> Create(const String& protocol);
  // Wraps an existing native socket (an accepted one, say) with the given
  // protocol number and state bits, and registers it.
  static std::shared_ptr<Socket> Create(std::shared_ptr<BBSocket> native, int protocol, int state);

  bool IsOpen() const { return (state_ & kStateOpen) != 0; }
  bool IsConnected() const { return (state_ & kStateConnected) != 0; }
  bool IsListening() const { return (state_ & kStateListening) != 0; }
  int State() const { return state_; }
  int Protocol() const { return protocol_; }
  const std::shared_ptr<BBSocket>& Native() const { return native_; }

  // Only on an open socket that is neither connected nor listening; otherwise
  // nothing happens and the callback is never called.
  void ConnectAsync(const String& host, int port, std::shared_ptr<IOnConnectComplete> onComplete);
  // Only on a connected socket; otherwise nothing happens.
  void SendAsync(std::shared_ptr<DataBuffer> data, int offset, int count, std::shared_ptr<IOnSendComplete> onComplete);
  void ReceiveAsync(std::shared_ptr<DataBuffer> data, int offset, int count,
                    std::shared_ptr<IOnReceiveComplete> onComplete);
  // Closes the native socket; state becomes 0. The socket stays registered.
  void Close();

  // The read queue's completions, then the write queue's.
  void UpdateAsyncEvents() override;

  // For the connect completion: the connect succeeded.
  void MarkConnected() { state_ |= kStateBound | kStateConnected; }


 private:
  Socket(std::shared_ptr<BBSocket> native, int protocol, int state);
  void Start();

  std::shared_ptr<BBSocket> native_;       // the blocking socket the operations use
  int protocol_;                           // BBSocket::kStream, kServer or kDatagram
  int state_;                              // kState* bits; main thread only
  std::shared_ptr<AsyncQueue> readQueue_;  // connects and receives
  std::shared_ptr<AsyncQueue> writeQueue_; // sends
};
