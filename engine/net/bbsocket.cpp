// Native IPv4 sockets on the Berkeley interface (see bbsocket.h).
#include "engine/net/bbsocket.h"

#include <arpa/inet.h>    // htons, ntohs
#include <netdb.h>        // getaddrinfo: thread-safe, the lookup runs on workers
#include <netinet/in.h>   // sockaddr_in
#include <netinet/tcp.h>  // TCP_NODELAY
#include <sys/socket.h>
#include <unistd.h>  // close

#include <algorithm>  // min for the clipped ranges
#include <cstring>    // memcpy, memset
#include <mutex>      // once_flag for the library start-up

#include "engine/host/platform.h"
#include "engine/net/databuffer.h"

namespace {

constexpr size_t kMaxHostLength = 1023;  // longer host texts are not looked up

// The buffer range [offset, offset + count) clipped to the buffer; -1 for an
// offset outside it or a negative count.
int ClipIo(const BBDataBuffer& buffer, int offset, int count) {
  if (offset < 0 || offset > buffer.Length() || count < 0) return -1;
  return std::min(count, buffer.Length() - offset);
}

}  // namespace

// One call's use of the descriptor. Counting in before reading the
// descriptor and out after the call pairs with Close, which clears the
// descriptor before looking at the count (all sequentially consistent):
// either Close sees the user and leaves the close to it, or the user sees
// the cleared descriptor and makes no call.
class DescriptorUse {
 public:
  explicit DescriptorUse(BBSocket& socket) : socket_(socket) {
    socket_.users_.fetch_add(1);
    fd_ = socket_.descriptor_.load();
  }
  ~DescriptorUse() {
    if (socket_.users_.fetch_sub(1) != 1) return;
    const int pending = socket_.pendingClose_.exchange(-1);
    if (pending >= 0) ::close(pending);
  }
  DescriptorUse(const DescriptorUse&) = delete;
  DescriptorUse& operator=(const DescriptorUse&) = delete;

  int fd() const { return fd_; }

 private:
  BBSocket& socket_;
  int fd_;  // the descriptor as it was when the use began; -1 when closed
};

void InitSockets() {
  static std::once_flag started;
  std::call_once(started, [] { platform::StartSockets(); });
}

void FillSocketAddress(const String& host, int port, sockaddr_in* address) {
  std::memset(address, 0, sizeof *address);
  address->sin_family = AF_INET;
  address->sin_port = htons(static_cast<uint16_t>(port));
  address->sin_addr.s_addr = htonl(INADDR_ANY);
  if (host.empty() || host.size() > kMaxHostLength) return;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(ToLatin1(host).c_str(), nullptr, &hints, &found) != 0) return;
  for (addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr) {
      address->sin_addr = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
      break;
    }
  }
  freeaddrinfo(found);
}

// ---------------------------------------------------------------------------
// BBSocketAddress

static_assert(sizeof(sockaddr_in) == 16, "an IPv4 socket address is 16 bytes");

BBSocketAddress::BBSocketAddress() {
  InitSockets();
  Raw()->sin_family = AF_INET;
}

sockaddr_in* BBSocketAddress::Raw() { return reinterpret_cast<sockaddr_in*>(address_.data()); }
const sockaddr_in* BBSocketAddress::Raw() const { return reinterpret_cast<const sockaddr_in*>(address_.data()); }

void BBSocketAddress::Set(const String& host, int port) {
  FillSocketAddress(host, port, Raw());
  valid_ = false;
}

void BBSocketAddress::Set(const BBSocketAddress& other) {
  address_ = other.address_;
  valid_ = false;
}

void BBSocketAddress::Set(const sockaddr_in& raw) {
  std::memcpy(address_.data(), &raw, sizeof raw);
  valid_ = false;
}

void BBSocketAddress::Validate() {
  if (valid_) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&Raw()->sin_addr.s_addr);
  host_.clear();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) host_ += u'.';
    host_ += IntToString(bytes[i]);
  }
  port_ = ntohs(Raw()->sin_port);
  valid_ = true;
}

const String& BBSocketAddress::Host() {
  Validate();
  return host_;
}

int BBSocketAddress::Port() {
  Validate();
  return port_;
}

// ---------------------------------------------------------------------------
// BBSocket

BBSocket::BBSocket() { InitSockets(); }

BBSocket::BBSocket(int descriptor) : descriptor_(descriptor) { InitSockets(); }

BBSocket::~BBSocket() {
  Close();
  if (accepted_ >= 0) ::close(accepted_);
}

bool BBSocket::Open(int protocol) {
  if (Descriptor() >= 0 || protocol <= 0) return false;
  int fd;
  switch (protocol) {
    case kStream:
    case kServer: {
      fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
      if (fd < 0) return false;
      int nodelay = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nodelay, sizeof nodelay);
      break;
    }
    case kDatagram:
      fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
      if (fd < 0) return false;
      break;
    default:
      return false;
  }
  protocol_ = protocol;
  descriptor_.store(fd, std::memory_order_release);
  return true;
}

int BBSocket::Close() {
  const int fd = descriptor_.exchange(-1);
  if (fd < 0) return fd;
  // A worker may be blocked in recv on this descriptor; shutting down wakes
  // it with 0 or -1.
  ::shutdown(fd, SHUT_RDWR);
  pendingClose_.store(fd);
  if (users_.load() != 0) return 0;  // the last user closes it
  const int pending = pendingClose_.exchange(-1);
  return pending >= 0 ? ::close(pending) : 0;
}

bool BBSocket::Bind(const String& host, int port) {
  sockaddr_in address;
  FillSocketAddress(host, port, &address);
  DescriptorUse use(*this);
  return ::bind(use.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool BBSocket::Connect(const String& host, int port) {
  sockaddr_in address;
  FillSocketAddress(host, port, &address);
  DescriptorUse use(*this);
  return ::connect(use.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool BBSocket::Listen(int backlog) {
  DescriptorUse use(*this);
  return ::listen(use.fd(), backlog) == 0;
}

bool BBSocket::Accept() {
  DescriptorUse use(*this);
  accepted_ = ::accept4(use.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  return accepted_ >= 0;
}

std::shared_ptr<BBSocket> BBSocket::Accepted() {
  if (accepted_ < 0) return nullptr;
  auto socket = std::make_shared<BBSocket>(accepted_);
  accepted_ = -1;
  return socket;
}

int BBSocket::Send(BBDataBuffer& buffer, int offset, int count) {
  count = ClipIo(buffer, offset, count);
  if (count < 0) return -1;
  DescriptorUse use(*this);
  return static_cast<int>(::send(use.fd(), buffer.ReadPointer(offset), count, MSG_NOSIGNAL));
}

int BBSocket::Receive(BBDataBuffer& buffer, int offset, int count) {
  count = ClipIo(buffer, offset, count);
  if (count < 0) return -1;
  DescriptorUse use(*this);
  return static_cast<int>(::recv(use.fd(), buffer.WritePointer(offset), count, 0));
}

int BBSocket::SendTo(BBDataBuffer& buffer, int offset, int count, BBSocketAddress& address) {
  count = ClipIo(buffer, offset, count);
  if (count < 0) return -1;
  DescriptorUse use(*this);
  return static_cast<int>(::sendto(use.fd(), buffer.ReadPointer(offset), count, MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(address.Raw()), sizeof(sockaddr_in)));
}

int BBSocket::ReceiveFrom(BBDataBuffer& buffer, int offset, int count, BBSocketAddress& address) {
  count = ClipIo(buffer, offset, count);
  if (count < 0) return -1;
  sockaddr_in from{};
  socklen_t fromLength = sizeof from;
  DescriptorUse use(*this);
  const int n = static_cast<int>(
      ::recvfrom(use.fd(), buffer.WritePointer(offset), count, 0, reinterpret_cast<sockaddr*>(&from), &fromLength));
  if (n >= 0) address.Set(from);
  return n;
}

void BBSocket::GetLocalAddress(BBSocketAddress& address) {
  sockaddr_in raw{};
  raw.sin_family = AF_INET;
  socklen_t length = sizeof raw;
  DescriptorUse use(*this);
  if (use.fd() < 0 || ::getsockname(use.fd(), reinterpret_cast<sockaddr*>(&raw), &length) != 0) {
    raw = sockaddr_in{};
    raw.sin_family = AF_INET;
  }
  address.Set(raw);
}

void BBSocket::GetRemoteAddress(BBSocketAddress& address) {
  sockaddr_in raw{};
  raw.sin_family = AF_INET;
  socklen_t length = sizeof raw;
  DescriptorUse use(*this);
  if (use.fd() < 0 || ::getpeername(use.fd(), reinterpret_cast<sockaddr*>(&raw), &length) != 0) {
    raw = sockaddr_in{};
    raw.sin_family = AF_INET;
  }
  address.Set(raw);
}
