// Asynchronous socket operations (see asyncsocket.h).
#include "engine/net/asyncsocket.h"

#include "engine/host/runtime.h"

// ---------------------------------------------------------------------------
// Operations

AsyncConnectOp::AsyncConnectOp(std::shared_ptr<BBSocket> socket, const String& host, int port,
                               std::shared_ptr<IOnConnectComplete> onComplete)
    : socket_(std::move(socket)), host_(host), port_(port), onComplete_(std::move(onComplete)) {}

// Worker thread. The result goes into connected_, and Complete sees it only after the run_ release
// store.
void AsyncConnectOp::Execute__UNSAFE__(Socket*) { connected_ = socket_->Connect(host_, port_); }

void AsyncConnectOp::Complete(Socket* source) {
  // The socket is marked connected before the callback, so the callback can already SendAsync or
  // ReceiveAsync, which need the connected bit.
  if (connected_ && source) source->MarkConnected();
  if (onComplete_) onComplete_->OnConnectComplete(connected_, source);
}

AsyncSocketIoOp::AsyncSocketIoOp(std::shared_ptr<BBSocket> socket, std::shared_ptr<DataBuffer> data, int offset,
                                 int count)
    : socket_(std::move(socket)), data_(std::move(data)), offset_(offset), count_(count) {}

AsyncSendOp::AsyncSendOp(std::shared_ptr<BBSocket> socket, std::shared_ptr<DataBuffer> data, int offset, int count,
                         std::shared_ptr<IOnSendComplete> onComplete)
    : AsyncSocketIoOp(std::move(socket), std::move(data), offset, count), onComplete_(std::move(onComplete)) {}

// count_ is overwritten with the system's result, so the callback gets bytes sent or -1, not the
// count asked for.
void AsyncSendOp::Execute__UNSAFE__(Socket*) { count_ = socket_->Send(*data_, offset_, count_); }

void AsyncSendOp::Complete(Socket* source) {
  if (onComplete_) onComplete_->OnSendComplete(data_, offset_, count_, source);
}

AsyncReceiveOp::AsyncReceiveOp(std::shared_ptr<BBSocket> socket, std::shared_ptr<DataBuffer> data, int offset,
                               int count, std::shared_ptr<IOnReceiveComplete> onComplete)
    : AsyncSocketIoOp(std::move(socket), std::move(data), offset, count), onComplete_(std::move(onComplete)) {}

void AsyncReceiveOp::Execute__UNSAFE__(Socket*) { count_ = socket_->Receive(*data_, offset_, count_); }

void AsyncReceiveOp::Complete(Socket* source) {
  if (onComplete_) onComplete_->OnReceiveComplete(data_, offset_, count_, source);
}

// ---------------------------------------------------------------------------
// AsyncQueue
//
// One receive, step by step:
//   main   Enqueue: slot[put] = op; put+1 (release); Start unless running
//   worker Run: put (acquire) != run -> Execute slot[run]; run+1 (release)
//   main   pump: run (acquire) != get -> take slot[get]; get+1; Complete
// A worker that has left its loop but not yet marked itself finished misses
// an enqueue; the next pump sees run != put and starts a new one.

namespace {
// Wraps around the ring: 255 becomes 0.
int NextSlot(int index) { return (index + 1) % AsyncQueue::kSlots; }
}  // namespace

AsyncQueue::AsyncQueue(Socket* source) : source_(source) {}

void AsyncQueue::Enqueue(std::shared_ptr<AsyncOp> op) {
  const int put = put_.load(std::memory_order_relaxed);
  const int next = NextSlot(put);
  // The ring counts as full when put is one slot behind get, so at most 255 operations wait. With
  // put 255 and get 0, next is 0 and this raises the error.
  if (next == get_.load(std::memory_order_relaxed)) bbError("AsyncQueue queue overflow!");
  queue_[put] = std::move(op);
  // The slot is written before this release store, so a worker that acquires put_ sees the
  // operation.
  put_.store(next, std::memory_order_release);
  if (!IsRunning()) Start();
}

void AsyncQueue::Run__UNSAFE__() {
  for (;;) {
    const int run = run_.load(std::memory_order_relaxed);
    if (run == put_.load(std::memory_order_acquire)) return;
    queue_[run]->Execute__UNSAFE__(source_);
    // Published after Execute, so the pump that acquires run_ sees the operation's results.
    run_.store(NextSlot(run), std::memory_order_release);
  }
}

void AsyncQueue::UpdateAsyncEvents() {
  if (run_.load(std::memory_order_acquire) != put_.load(std::memory_order_relaxed) && !IsRunning()) Start();
  for (;;) {
    const int get = get_.load(std::memory_order_relaxed);
    if (get == run_.load(std::memory_order_acquire)) return;
    // The op is moved out so the slot no longer holds it. get_ advances before Complete, so a
    // callback may enqueue into the freed slot, while the local op stays alive until Complete
    // returns.
    std::shared_ptr<AsyncOp> op = std::move(queue_[get]);
    get_.store(NextSlot(get), std::memory_order_release);
    op->Complete(source_);
  }
}

// ---------------------------------------------------------------------------
// Socket

namespace {

int ProtocolByName(const String& protocol) {
  if (protocol == u"stream") return BBSocket::kStream;
  if (protocol == u"server") return BBSocket::kServer;
  if (protocol == u"datagram") return BBSocket::kDatagram;
  bbError("Illegal socket protocol");
}

}  // namespace

Socket::Socket(std::shared_ptr<BBSocket> native, int protocol, int state)
    : native_(std::move(native)), protocol_(protocol), state_(state) {}

std::shared_ptr<Socket> Socket::Create(const String& protocol) {
  const int number = ProtocolByName(protocol);
  auto native = std::make_shared<BBSocket>();
  // A socket the system refuses raises the error before anything is registered.
  if (!native->Open(number)) bbError("Socket open failed");
  return Create(std::move(native), number, kStateOpen);
}

std::shared_ptr<Socket> Socket::Create(std::shared_ptr<BBSocket> native, int protocol, int state) {
  // make_shared cannot reach the private constructor, so the Socket is wrapped by hand.
  std::shared_ptr<Socket> socket(new Socket(std::move(native), protocol, state));
  // Start calls shared_from_this, which needs an owning shared_ptr, so it cannot run from the
  // constructor.
  socket->Start();
  return socket;
}

void Socket::Start() {
  // The queues keep a raw pointer back to the socket; registration keeps the socket alive for
  // good.
  readQueue_ = std::make_shared<AsyncQueue>(this);
  writeQueue_ = std::make_shared<AsyncQueue>(this);
  AddAsyncEventSource(shared_from_this());
}

void Socket::ConnectAsync(const String& host, int port, std::shared_ptr<IOnConnectComplete> onComplete) {
  // Only Complete sets the connected bit, so a second ConnectAsync issued before the first
  // completes is accepted and queues behind it.
  if (!IsOpen() || IsConnected() || IsListening()) return;
  readQueue_->Enqueue(std::make_shared<AsyncConnectOp>(native_, host, port, std::move(onComplete)));
}

void Socket::SendAsync(std::shared_ptr<DataBuffer> data, int offset, int count,
                       std::shared_ptr<IOnSendComplete> onComplete) {
  if (!IsConnected()) return;
  writeQueue_->Enqueue(
      std::make_shared<AsyncSendOp>(native_, std::move(data), offset, count, std::move(onComplete)));
}

void Socket::ReceiveAsync(std::shared_ptr<DataBuffer> data, int offset, int count,
                          std::shared_ptr<IOnReceiveComplete> onComplete) {
  if (!IsConnected()) return;
  readQueue_->Enqueue(
      std::make_shared<AsyncReceiveOp>(native_, std::move(data), offset, count, std::move(onComplete)));
}

void Socket::Close() {
  if (IsOpen()) native_->Close();
  // Clearing every bit makes later connect, send and receive calls do nothing; operations already
  // queued still execute and complete.
  state_ = 0;
}

void Socket::UpdateAsyncEvents() {
  readQueue_->UpdateAsyncEvents();
  writeQueue_->UpdateAsyncEvents();
}
