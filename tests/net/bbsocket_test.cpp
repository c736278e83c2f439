// Native sockets on the loopback interface: opening, addresses, a TCP
// exchange, a UDP datagram, and byte ranges kept inside the buffer.
#include "engine/net/bbsocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>  // TCP_NODELAY, to check it is on
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "engine/net/databuffer.h"
#include "tests/net/net_test_util.h"

namespace {

// Open accepts only the protocol constants: the codes 4, 0 and -1 are refused and leave the
// descriptor at -1. A stream socket comes with TCP_NODELAY set. After Close, the same object can
// be opened again.
TEST(BBSocketTest, OpenAndClose) {
  BBSocket socket;
  EXPECT_LT(socket.Close(), 0);  // nothing open: the negative descriptor
  EXPECT_FALSE(socket.Open(4));
  EXPECT_FALSE(socket.Open(0));
  EXPECT_FALSE(socket.Open(-1));
  EXPECT_EQ(socket.Descriptor(), -1);

  ASSERT_TRUE(socket.Open(BBSocket::kStream));
  EXPECT_GE(socket.Descriptor(), 0);
  EXPECT_EQ(socket.Protocol(), BBSocket::kStream);
  int nodelay = 0;
  socklen_t length = sizeof nodelay;
  // The option is read from the native descriptor directly, not through BBSocket.
  ASSERT_EQ(getsockopt(socket.Descriptor(), IPPROTO_TCP, TCP_NODELAY, &nodelay, &length), 0);
  EXPECT_EQ(nodelay, 1);
  EXPECT_FALSE(socket.Open(BBSocket::kStream));  // already open
  EXPECT_EQ(socket.Close(), 0);
  EXPECT_EQ(socket.Descriptor(), -1);

  // After Close the same object opens again, and this time with a different protocol.
  EXPECT_TRUE(socket.Open(BBSocket::kDatagram));
  EXPECT_EQ(socket.Protocol(), BBSocket::kDatagram);
}

TEST(BBSocketTest, AddressText) {
  BBSocketAddress address;
  EXPECT_EQ(address.Host(), u"0.0.0.0");
  EXPECT_EQ(address.Port(), 0);
  address.Set(u"127.0.0.1", 8080);
  EXPECT_EQ(address.Host(), u"127.0.0.1");
  EXPECT_EQ(address.Port(), 8080);

  BBSocketAddress copy;
  // Set with another address copies both its host and its port.
  copy.Set(address);
  EXPECT_EQ(copy.Host(), u"127.0.0.1");
  EXPECT_EQ(copy.Port(), 8080);

  // An empty host and one past 1023 characters are not looked up.
  address.Set(u"", 7);
  EXPECT_EQ(address.Host(), u"0.0.0.0");
  EXPECT_EQ(address.Port(), 7);
  // A 1024-character host is one past the limit, so the host stays at 0.0.0.0.
  address.Set(String(1024, u'1'), 9);
  EXPECT_EQ(address.Host(), u"0.0.0.0");
}

// Connect reports a refused connection by returning false, both for the empty host and for
// 127.0.0.1.
TEST(BBSocketTest, ConnectToNobodyFails) {
  const int port = nettest::ClosedLoopbackPort();
  BBSocket socket;
  ASSERT_TRUE(socket.Open(BBSocket::kStream));
  EXPECT_FALSE(socket.Connect(u"", port));  // 0.0.0.0 at that port
  BBSocket other;
  ASSERT_TRUE(other.Open(BBSocket::kStream));
  EXPECT_FALSE(other.Connect(u"127.0.0.1", port));
}

// The server socket is opened but never bound or listened on, so Accept has nothing to take.
TEST(BBSocketTest, AcceptedAfterAFailedAcceptIsNull) {
  BBSocket socket;
  ASSERT_TRUE(socket.Open(BBSocket::kServer));
  EXPECT_FALSE(socket.Accept());  // not listening
  EXPECT_EQ(socket.Accepted(), nullptr);
}

// ListenOnLoopback binds port 0, so the port the system picked is only known by reading the local
// address back.
TEST(BBSocketTest, StreamExchangeOnLoopback) {
  BBSocket server;
  const int port = nettest::ListenOnLoopback(server);
  ASSERT_GT(port, 0);
  BBSocketAddress serverAddress;
  server.GetLocalAddress(serverAddress);
  EXPECT_EQ(serverAddress.Host(), u"127.0.0.1");
  EXPECT_EQ(serverAddress.Port(), port);

  BBSocket client;
  ASSERT_TRUE(client.Open(BBSocket::kStream));
  ASSERT_TRUE(client.Connect(u"127.0.0.1", port));  // completes in the backlog
  ASSERT_TRUE(server.Accept());
  std::shared_ptr<BBSocket> peer = server.Accepted();
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(server.Accepted(), nullptr);  // the descriptor is handed over once

  BBSocketAddress remote;
  client.GetRemoteAddress(remote);
  EXPECT_EQ(remote.Host(), u"127.0.0.1");
  EXPECT_EQ(remote.Port(), port);

  DataBuffer out(8);
  out.PokeString(0, u"abcdefgh", u"ascii");
  // Sends bytes 2 to 5 of the buffer, "cdef", and returns the number of bytes sent.
  EXPECT_EQ(client.Send(out, 2, 4), 4);
  DataBuffer in(8);
  // Asks for up to 7 bytes at offset 1. The 4 bytes sent land at offsets 1 to 4.
  EXPECT_EQ(peer->Receive(in, 1, 7), 4);
  EXPECT_EQ(in.PeekString(1, 4, u"ascii"), u"cdef");

  client.Close();
  EXPECT_EQ(peer->Receive(in, 0, 8), 0);  // the peer closed
  BBSocketAddress none;
  client.GetRemoteAddress(none);
  EXPECT_EQ(none.Host(), u"0.0.0.0");
  EXPECT_EQ(none.Port(), 0);
}

// Ranges that start outside the buffer, or have a negative count, return -1 without sending
// anything. A count that runs past the end is cut at the end: from offset 2 of 4 bytes, only 2 go
// out.
TEST(BBSocketTest, RangesStayInsideTheBuffer) {
  BBSocket server;
  const int port = nettest::ListenOnLoopback(server);
  ASSERT_GT(port, 0);
  BBSocket client;
  ASSERT_TRUE(client.Open(BBSocket::kStream));
  ASSERT_TRUE(client.Connect(u"127.0.0.1", port));
  ASSERT_TRUE(server.Accept());
  std::shared_ptr<BBSocket> peer = server.Accepted();

  DataBuffer out(4);
  out.PokeString(0, u"wxyz", u"ascii");
  EXPECT_EQ(client.Send(out, 5, 1), -1);   // offset past the end
  EXPECT_EQ(client.Send(out, -1, 1), -1);  // negative offset
  EXPECT_EQ(client.Send(out, 0, -1), -1);  // negative count
  EXPECT_EQ(client.Send(out, 2, 100), 2);  // count clipped to the buffer
  DataBuffer in(3);
  // Offset 4 is past the end of a 3-byte buffer.
  EXPECT_EQ(peer->Receive(in, 4, 1), -1);
  // From offset 1 only 2 slots remain, which is exactly the 2 bytes waiting.
  EXPECT_EQ(peer->Receive(in, 1, 100), 2);
  EXPECT_EQ(in.PeekString(1, 2, u"ascii"), u"yz");
}

TEST(BBSocketTest, DatagramOnLoopback) {
  BBSocket receiver;
  ASSERT_TRUE(receiver.Open(BBSocket::kDatagram));
  ASSERT_TRUE(receiver.Bind(u"127.0.0.1", 0));
  BBSocketAddress to;
  receiver.GetLocalAddress(to);
  // The destination is rebuilt from host text and the port the system assigned to the receiver.
  to.Set(u"127.0.0.1", to.Port());

  BBSocket sender;
  ASSERT_TRUE(sender.Open(BBSocket::kDatagram));
  // The sender is bound as well, so its port is known and can be compared with the one ReceiveFrom
  // reports.
  ASSERT_TRUE(sender.Bind(u"127.0.0.1", 0));
  BBSocketAddress senderAddress;
  sender.GetLocalAddress(senderAddress);

  DataBuffer out(3);
  out.PokeString(0, u"hey", u"ascii");
  EXPECT_EQ(sender.SendTo(out, 0, 3, to), 3);
  DataBuffer in(16);
  BBSocketAddress from;
  // One datagram is taken per receive: 3 bytes come back though 16 were asked for, and from is
  // filled with the sender's address.
  EXPECT_EQ(receiver.ReceiveFrom(in, 0, 16, from), 3);
  EXPECT_EQ(in.PeekString(0, 3, u"ascii"), u"hey");
  EXPECT_EQ(from.Host(), u"127.0.0.1");
  EXPECT_EQ(from.Port(), senderAddress.Port());
}

}  // namespace
