// Worker threads, operation queues, async sockets and the event pump:
// ordering per queue, completions that enqueue more work, the re-entrancy
// rule, overflow, failed connects, and the runtime errors.
#include "engine/net/asyncsocket.h"

#include <pthread.h>       // pthread_setattr_default_np, to make thread creation fail
#include <sys/resource.h>  // setrlimit, to make socket creation fail
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/bbgame.h"
#include "engine/net/asyncevent.h"
#include "tests/net/net_test_util.h"

namespace {

using namespace std::chrono_literals;
using nettest::PumpFor;
using nettest::PumpUntil;

// Waits (on whichever thread) until flag is set; false after the deadline.
bool WaitFor(const std::atomic<bool>& flag, std::chrono::milliseconds deadline = 10s) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// The main thread's record of completions; written only in Complete.
struct Journal {
  std::vector<int> completed;  // operation ids in completion order
  std::atomic<int> executed{0};
  bool outOfOrder = false;     // an operation ran in another place than its id
  bool ranOnMain = false;      // Execute ran on the main thread
  bool completedOffMain = false;
  std::thread::id mainThread = std::this_thread::get_id();
};

// Records when it ran and completed; an optional hook runs in Complete, and
// an optional gate holds Execute until it opens.
class RecordingOp : public AsyncOp {
 public:
  RecordingOp(int id, Journal* journal) : id_(id), journal_(journal) {}
  std::function<void()> onComplete;        // main thread, inside the pump
  const std::atomic<bool>* gate = nullptr;  // Execute waits for it
  std::atomic<bool>* executedFlag = nullptr;

  void Execute__UNSAFE__(Socket*) override {
    if (gate) WaitFor(*gate);
    position_ = journal_->executed.fetch_add(1);
    worker_ = std::this_thread::get_id();
    if (executedFlag) executedFlag->store(true);
  }
  void Complete(Socket*) override {
    if (position_ != id_) journal_->outOfOrder = true;
    if (worker_ == journal_->mainThread) journal_->ranOnMain = true;
    if (std::this_thread::get_id() != journal_->mainThread) journal_->completedOffMain = true;
    journal_->completed.push_back(id_);
    if (onComplete) onComplete();
  }

 private:
  int id_;
  Journal* journal_;
  int position_ = -1;        // written by the worker, read in Complete
  std::thread::id worker_;   // written by the worker, read in Complete
};

std::shared_ptr<AsyncQueue> RegisteredQueue() {
  auto queue = std::make_shared<AsyncQueue>(nullptr);
  AddAsyncEventSource(queue);
  return queue;
}

std::vector<int> Iota(int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = i;
  return v;
}

TEST(AsyncQueueTest, RunsOnAWorkerAndCompletesInOrderOnThePump) {
  Journal journal;
  auto queue = RegisteredQueue();
  for (int i = 0; i < AsyncQueue::kSlots - 1; ++i) queue->Enqueue(std::make_shared<RecordingOp>(i, &journal));
  EXPECT_TRUE(journal.completed.empty());  // nothing completes outside the pump
  ASSERT_TRUE(PumpUntil([&] { return journal.completed.size() == AsyncQueue::kSlots - 1; }));
  EXPECT_EQ(journal.completed, Iota(AsyncQueue::kSlots - 1));
  EXPECT_FALSE(journal.outOfOrder);
  EXPECT_FALSE(journal.ranOnMain);
  EXPECT_FALSE(journal.completedOffMain);

  // The ring wraps: slots are reused after completion.
  for (int i = 0; i < 10; ++i) queue->Enqueue(std::make_shared<RecordingOp>(255 + i, &journal));
  ASSERT_TRUE(PumpUntil([&] { return journal.completed.size() == 265; }));
  EXPECT_EQ(journal.completed, Iota(265));
  EXPECT_FALSE(journal.outOfOrder);
}

TEST(AsyncQueueDeathTest, OverflowOnThe256thEnqueue) {
  // The first 255 are accepted: the text printed after them comes first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        nettest::StdoutToStderr();
        Journal journal;
        auto queue = std::make_shared<AsyncQueue>(nullptr);
        for (int i = 0; i < 255; ++i) queue->Enqueue(std::make_shared<RecordingOp>(i, &journal));
        std::printf("255 accepted\n");
        queue->Enqueue(std::make_shared<RecordingOp>(255, &journal));
      },
      ::testing::ExitedWithCode(255), "255 accepted\nVornix Runtime Error : AsyncQueue queue overflow!");
}

// A completion that enqueues the next operation while the worker is still
// busy gets it executed by that worker and completed in the same pump.
TEST(AsyncQueueTest, WorkEnqueuedByACompletionFinishesInTheSamePump) {
  Journal journal;
  auto queue = RegisteredQueue();
  std::atomic<bool> releaseB{false};
  std::atomic<bool> aExecuted{false};
  std::atomic<bool> cExecuted{false};
  auto a = std::make_shared<RecordingOp>(0, &journal);
  auto b = std::make_shared<RecordingOp>(1, &journal);
  auto c = std::make_shared<RecordingOp>(2, &journal);
  a->executedFlag = &aExecuted;
  b->gate = &releaseB;
  c->executedFlag = &cExecuted;
  bool cDoneInTime = false;
  a->onComplete = [&] {
    queue->Enqueue(c);
    releaseB = true;
    cDoneInTime = WaitFor(cExecuted);
  };
  queue->Enqueue(a);
  queue->Enqueue(b);
  ASSERT_TRUE(WaitFor(aExecuted));
  UpdateAsyncEvents();  // one pump
  EXPECT_TRUE(cDoneInTime);
  EXPECT_EQ(journal.completed, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(journal.outOfOrder);
}

TEST(AsyncEventTest, PumpCalledFromACompletionReturnsAtOnce) {
  Journal journal;
  auto queue = RegisteredQueue();
  auto x = std::make_shared<RecordingOp>(0, &journal);
  auto y = std::make_shared<RecordingOp>(1, &journal);
  bool insideX = false;
  bool yCompletedInsideX = false;
  IAsyncEventSource* currentInX = nullptr;
  x->onComplete = [&] {
    insideX = true;
    currentInX = _current;
    UpdateAsyncEvents();  // y is executed and waiting, yet must not complete here
    insideX = false;
  };
  y->onComplete = [&] { yCompletedInsideX = insideX; };
  queue->Enqueue(x);
  queue->Enqueue(y);
  while (journal.executed.load() < 2) std::this_thread::sleep_for(1ms);
  UpdateAsyncEvents();
  EXPECT_EQ(journal.completed, (std::vector<int>{0, 1}));
  EXPECT_FALSE(yCompletedInsideX);
  EXPECT_EQ(currentInX, static_cast<IAsyncEventSource*>(queue.get()));
  EXPECT_EQ(_current, nullptr);
}

// A source that registers another one the first time it is pumped.
class SpawningSource : public IAsyncEventSource {
 public:
  int pumps = 0;
  std::shared_ptr<SpawningSource> child;
  void UpdateAsyncEvents() override {
    if (++pumps == 1 && !child) {
      child = std::make_shared<SpawningSource>();
      child->child = child;  // the child spawns nothing
      AddAsyncEventSource(child);
    }
  }
};

TEST(AsyncEventTest, SourcesAddedDuringAWalkArePumpedInIt) {
  auto parent = std::make_shared<SpawningSource>();
  AddAsyncEventSource(parent);
  UpdateAsyncEvents();
  ASSERT_NE(parent->child, nullptr);
  EXPECT_EQ(parent->child->pumps, 1);
  parent->child->child.reset();
}

TEST(AsyncEventDeathTest, RegisteringTwiceIsAnError) {
  EXPECT_RUNTIME_ERROR(
      {
        auto queue = std::make_shared<AsyncQueue>(nullptr);
        AddAsyncEventSource(queue);
        AddAsyncEventSource(queue);
      },
      "Async event source is already active");
  EXPECT_RUNTIME_ERROR(AddAsyncEventSource(Socket::Create(u"stream")), "Async event source is already active");
}

// ---------------------------------------------------------------------------
// Sockets

// Records every callback as text, and receives in a chain when asked to.
class Recorder : public IOnConnectComplete,
                 public IOnSendComplete,
                 public IOnReceiveComplete,
                 public std::enable_shared_from_this<Recorder> {
 public:
  std::vector<std::string> events;
  std::string received;
  bool chainReceives = false;
  bool offMain = false;
  std::thread::id mainThread = std::this_thread::get_id();
  Socket* lastSource = nullptr;

  void OnConnectComplete(bool connected, Socket* source) override {
    Note(source, std::string("connect ") + (connected ? "true" : "false"));
  }
  void OnSendComplete(const std::shared_ptr<DataBuffer>&, int, int count, Socket* source) override {
    Note(source, "send " + std::to_string(count));
  }
  void OnReceiveComplete(const std::shared_ptr<DataBuffer>& data, int offset, int count, Socket* source) override {
    Note(source, "receive " + std::to_string(count));
    if (count > 0) received += ToLatin1(data->PeekString(offset, count, u"ascii"));
    if (chainReceives && count > 0) source->ReceiveAsync(data, offset, data->Length() - offset, shared_from_this());
  }

 private:
  void Note(Socket* source, std::string event) {
    if (std::this_thread::get_id() != mainThread) offMain = true;
    lastSource = source;
    events.push_back(std::move(event));
  }
};

// A connected socket over one end of a socket pair; the test holds the
// other end.
struct SocketPair {
  std::shared_ptr<Socket> socket;
  int peer = -1;
  SocketPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    socket = Socket::Create(std::make_shared<BBSocket>(fds[0]), BBSocket::kStream,
                            Socket::kStateOpen | Socket::kStateConnected);
    peer = fds[1];
  }
  ~SocketPair() {
    if (socket) socket->Close();
    if (peer >= 0) close(peer);
  }
};

TEST(AsyncSocketTest, ReceivesChainedFromTheirCompletions) {
  SocketPair pair;
  ASSERT_NE(pair.socket, nullptr);
  auto recorder = std::make_shared<Recorder>();
  recorder->chainReceives = true;
  auto buffer = std::make_shared<DataBuffer>(4);
  pair.socket->ReceiveAsync(buffer, 0, 4, recorder);
  const std::string message = "hello, async world";
  ASSERT_EQ(write(pair.peer, message.data(), message.size()), static_cast<ssize_t>(message.size()));
  close(pair.peer);
  pair.peer = -1;
  ASSERT_TRUE(PumpUntil([&] { return !recorder->events.empty() && recorder->events.back() == "receive 0"; }));
  EXPECT_EQ(recorder->received, message);
  EXPECT_FALSE(recorder->offMain);
  EXPECT_EQ(recorder->lastSource, pair.socket.get());
}

TEST(AsyncSocketTest, SendsReachThePeer) {
  SocketPair pair;
  ASSERT_NE(pair.socket, nullptr);
  auto recorder = std::make_shared<Recorder>();
  auto buffer = std::make_shared<DataBuffer>(8);
  buffer->PokeString(0, u"..ping..", u"ascii");
  pair.socket->SendAsync(buffer, 2, 4, recorder);
  ASSERT_TRUE(PumpUntil([&] { return !recorder->events.empty(); }));
  EXPECT_EQ(recorder->events, std::vector<std::string>{"send 4"});
  char got[4] = {};
  ASSERT_EQ(read(pair.peer, got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "ping");
}

TEST(AsyncSocketTest, FailedConnectIsReportedAndLaterIoNeverCallsBack) {
  auto socket = Socket::Create(u"stream");
  EXPECT_EQ(socket->State(), Socket::kStateOpen);
  auto recorder = std::make_shared<Recorder>();
  socket->ConnectAsync(u"127.0.0.1", nettest::ClosedLoopbackPort(), recorder);
  ASSERT_TRUE(PumpUntil([&] { return !recorder->events.empty(); }));
  EXPECT_EQ(recorder->events, std::vector<std::string>{"connect false"});
  EXPECT_EQ(recorder->lastSource, socket.get());
  EXPECT_FALSE(socket->IsConnected());

  auto buffer = std::make_shared<DataBuffer>(4);
  socket->SendAsync(buffer, 0, 4, recorder);
  socket->ReceiveAsync(buffer, 0, 4, recorder);
  PumpFor(200ms);
  EXPECT_EQ(recorder->events.size(), 1u);
}

TEST(AsyncSocketTest, ConnectSetsTheStateAndCloseClearsIt) {
  // A listening socket the test owns; the connect completes in its backlog.
  BBSocket server;
  const int port = nettest::ListenOnLoopback(server);
  ASSERT_GT(port, 0);

  auto socket = Socket::Create(u"stream");
  auto recorder = std::make_shared<Recorder>();
  socket->ConnectAsync(u"127.0.0.1", port, recorder);
  socket->ConnectAsync(u"127.0.0.1", port, recorder);  // both queued: the socket is not connected yet
  ASSERT_TRUE(PumpUntil([&] { return recorder->events.size() == 2; }));
  EXPECT_EQ(recorder->events[0], "connect true");
  EXPECT_EQ(recorder->events[1], "connect false");  // the system refuses a second connect
  EXPECT_EQ(socket->State(), Socket::kStateOpen | Socket::kStateBound | Socket::kStateConnected);

  socket->ConnectAsync(u"127.0.0.1", port, recorder);  // connected: ignored
  PumpFor(50ms);
  EXPECT_EQ(recorder->events.size(), 2u);

  socket->Close();
  EXPECT_EQ(socket->State(), 0);
  EXPECT_FALSE(socket->IsOpen());
  EXPECT_EQ(socket->Native()->Descriptor(), -1);
  const bool stillRegistered = std::any_of(_sources.begin(), _sources.end(),
                                           [&](const auto& entry) { return entry.get() == socket.get(); });
  EXPECT_TRUE(stillRegistered);
}

// Closing a socket wakes the worker blocked in its receive.
TEST(AsyncSocketTest, CloseWakesABlockedReceive) {
  SocketPair pair;
  ASSERT_NE(pair.socket, nullptr);
  auto recorder = std::make_shared<Recorder>();
  auto buffer = std::make_shared<DataBuffer>(4);
  pair.socket->ReceiveAsync(buffer, 0, 4, recorder);
  PumpFor(20ms);
  pair.socket->Close();
  ASSERT_TRUE(PumpUntil([&] { return !recorder->events.empty(); }, 5s));
  EXPECT_EQ(recorder->events, std::vector<std::string>{"receive 0"});
}

TEST(AsyncSocketDeathTest, RuntimeErrors) {
  EXPECT_RUNTIME_ERROR(Socket::Create(u"tcp"), "Illegal socket protocol");
  EXPECT_RUNTIME_ERROR(Socket::Create(u"Stream"), "Illegal socket protocol");
  EXPECT_RUNTIME_ERROR(
      {
        Socket::Create(u"stream")->Close();  // warms the sanitizers' type caches, which need descriptors
        rlimit none{};
        getrlimit(RLIMIT_NOFILE, &none);
        none.rlim_cur = 0;  // no new descriptor of any kind
        setrlimit(RLIMIT_NOFILE, &none);
        Socket::Create(u"stream");
      },
      "Socket open failed");
}

TEST(BBThreadDeathTest, AFailedThreadStartEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        nettest::StdoutToStderr();
        // Every new thread now asks for a stack no system can give.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, size_t{1} << 46);
        pthread_setattr_default_np(&attributes);
        Journal journal;
        auto queue = std::make_shared<AsyncQueue>(nullptr);
        queue->Enqueue(std::make_shared<RecordingOp>(0, &journal));
        std::printf("not reached\n");
      },
      ::testing::ExitedWithCode(255), "^CreateThread failed!\n$");
}

// ---------------------------------------------------------------------------
// Threads

class LoadThread : public Thread {
 public:
  String path;
  std::shared_ptr<DataBuffer> buffer = std::make_shared<DataBuffer>();
  void Run__UNSAFE__() override { buffer->_LoadAsync(path, this); }
};

bool WaitUntilFinished(BBThread& thread) {
  for (int i = 0; i < 10000 && thread.IsRunning(); ++i) std::this_thread::sleep_for(1ms);
  return !thread.IsRunning();
}

TEST(BBThreadTest, LoadAsyncMakesTheBufferTheResult) {
  BBGame host;
  host.AppPath();  // computed here, not on the worker
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("net_async_load_" + std::to_string(getpid()));
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("payload", file);
    std::fclose(file);
  }
  auto thread = std::make_shared<LoadThread>();
  thread->path = FromUtf8(path.string());
  thread->Start();
  ASSERT_TRUE(WaitUntilFinished(*thread));
  std::shared_ptr<void> result = thread->Result();
  EXPECT_EQ(result.get(), static_cast<void*>(static_cast<BBDataBuffer*>(thread->buffer.get())));
  EXPECT_EQ(thread->buffer->PeekString(0, u"ascii"), u"payload");

  // A second run clears the result; this load fails (the buffer is held).
  thread->Start();
  ASSERT_TRUE(WaitUntilFinished(*thread));
  EXPECT_EQ(thread->Result(), nullptr);
  std::filesystem::remove(path);
}

}  // namespace
