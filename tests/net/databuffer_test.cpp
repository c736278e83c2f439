// Data buffers: clipping of every range, the two text encodings, the runtime
// errors, and loading a file through the host.
#include "engine/net/databuffer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/host/bbgame.h"
#include "tests/net/net_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a buffer of exactly bytes.size() and writes each byte through WritePointer. An empty
// vector gives a zero-length buffer.
std::shared_ptr<DataBuffer> BufferWith(const Bytes& bytes) {
  auto buffer = std::make_shared<DataBuffer>(static_cast<int>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) *buffer->WritePointer(static_cast<int>(i)) = bytes[i];
  return buffer;
}

// Copies all Length() bytes, so a comparison covers bytes outside the written range too.
Bytes BytesOf(const DataBuffer& buffer) {
  return Bytes(buffer.ReadPointer(), buffer.ReadPointer() + buffer.Length());
}

// A write into a buffer that starts as `before`: the bytes after it and the
// operation's result (0 for operations that return nothing).
struct WriteCase {
  // Shown by SCOPED_TRACE, so a failing case can be told apart.
  const char* name;
  Bytes before;
  // Runs the operation on the buffer and returns its result.
  std::function<int(DataBuffer&)> write;
  Bytes after;
  int result;
};

// 300 does not fit a byte, so poking it stores 300 mod 256 = 44.
const std::vector<int> kOneTwo300 = {1, 2, 300};

// The cases mean the following. PokeString returns the encoded size even when clipped (6 for é, €
// and a, though only 4 bytes fit). A character outside the BMP is written as two three-byte
// sequences, one per surrogate. CopyBytes(from, destination, to, count) handles overlap in both
// directions: copying 0..2 to 1..3 in {1,2,3,4} gives {1,1,2,3}, not {1,1,1,1}.
const WriteCase kWriteCases[] = {
    {"utf8 poke fits", Bytes(8, 0),
     [](DataBuffer& b) { return b.PokeString(0, u"\u00E9\u20AC\u0061", u"utf8"); },
     {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0x61, 0, 0}, 6},
    {"utf8 poke clipped still returns the full size", Bytes(4, 0),
     [](DataBuffer& b) { return b.PokeString(0, u"\u00E9\u20AC\u0061", u"utf8"); },
     {0xC3, 0xA9, 0xE2, 0x82}, 6},
    {"utf8 surrogate halves are three bytes each", Bytes(6, 0),
     [](DataBuffer& b) { return b.PokeString(0, u"\U0001F600", u"utf8"); },
     {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, 6},
    {"ascii poke keeps the low 8 bits", Bytes(3, 0),
     [](DataBuffer& b) { return b.PokeString(1, u"A\u0142", u"ascii"); }, {0, 0x41, 0x42}, 2},
    {"ascii poke clipped returns the text length", Bytes(2, 0),
     [](DataBuffer& b) { return b.PokeString(1, u"xyz", u"ascii"); }, {0, 'x'}, 3},
    {"poke string past the end writes nothing", Bytes(2, 7),
     [](DataBuffer& b) { return b.PokeString(3, u"ab", u"utf8"); }, {7, 7}, 2},
    {"poke string at a negative address writes nothing", Bytes(2, 7),
     [](DataBuffer& b) { return b.PokeString(-1, u"ab", u"ascii"); }, {7, 7}, 2},
    {"poke bytes clipped to the buffer", Bytes(2, 0),
     [](DataBuffer& b) { b.PokeBytes(0, kOneTwo300, 0, 10); return 0; }, {1, 2}, 0},
    {"poke bytes stores the low 8 bits", Bytes(3, 0),
     [](DataBuffer& b) { b.PokeBytes(0, kOneTwo300, 0, 10); return 0; }, {1, 2, 44}, 0},
    {"poke bytes clipped to the array", Bytes(4, 9),
     [](DataBuffer& b) { b.PokeBytes(1, kOneTwo300, 1, 10); return 0; }, {9, 2, 44, 9}, 0},
    {"poke bytes with a negative count", Bytes(2, 9),
     [](DataBuffer& b) { b.PokeBytes(0, kOneTwo300, 0, -1); return 0; }, {9, 9}, 0},
    {"poke bytes with an array offset past the array", Bytes(2, 9),
     [](DataBuffer& b) { b.PokeBytes(0, kOneTwo300, 4, 1); return 0; }, {9, 9}, 0},
    {"poke bytes at a negative address", Bytes(2, 9),
     [](DataBuffer& b) { b.PokeBytes(-1, kOneTwo300, 0, 2); return 0; }, {9, 9}, 0},
    {"copy within a buffer towards the end", {1, 2, 3, 4},
     [](DataBuffer& b) { b.CopyBytes(0, b, 1, 3); return 0; }, {1, 1, 2, 3}, 0},
    {"copy within a buffer towards the start", {1, 2, 3, 4},
     [](DataBuffer& b) { b.CopyBytes(1, b, 0, 3); return 0; }, {2, 3, 4, 4}, 0},
    {"copy clipped to the source", {1, 2, 3, 4},
     [](DataBuffer& b) { b.CopyBytes(2, b, 0, 10); return 0; }, {3, 4, 3, 4}, 0},
    {"copy clipped to the destination", {1, 2, 3, 4},
     [](DataBuffer& b) { b.CopyBytes(0, b, 3, 10); return 0; }, {1, 2, 3, 1}, 0},
    {"copy from outside the buffer", {1, 2, 3, 4},
     [](DataBuffer& b) { b.CopyBytes(5, b, 0, 2); return 0; }, {1, 2, 3, 4}, 0},
};

// Each case gets a fresh buffer. The result is checked, and so is every byte afterwards.
TEST(DataBufferTest, WritesAreClippedAndEncoded) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    auto buffer = BufferWith(c.before);
    EXPECT_EQ(c.write(*buffer), c.result);
    EXPECT_EQ(BytesOf(*buffer), c.after);
  }
}

// The destination has 2 slots from offset 1, so only source bytes 2 and 3 are copied. Byte 0 of
// the destination is left untouched.
TEST(DataBufferTest, CopyToAnotherBufferIsClippedToIt) {
  auto source = BufferWith({1, 2, 3, 4});
  auto destination = BufferWith({0, 0, 0});
  source->CopyBytes(1, *destination, 1, 4);
  EXPECT_EQ(BytesOf(*destination), (Bytes{0, 2, 3}));
}

// A read of a buffer holding `bytes`.
struct ReadCase {
  const char* name;
  Bytes bytes;
  // Where the read starts; may be negative or past the end.
  int address;
  int count;
  // Encoding name, matched exactly, as the runtime-error test shows.
  const char16_t* encoding;
  String expected;
};

// Any bad UTF-8 in the range turns the whole range into one character per byte, as the cut-short
// case shows: its leading A is fine, yet all three bytes come back as their own characters.
// Four-byte leads count as bad. The over-long C0 80 is accepted and decodes to NUL.
const ReadCase kReadCases[] = {
    {"utf8 two-byte form", {0x48, 0xC3, 0xA9}, 0, 3, u"utf8", u"\u0048\u00E9"},
    {"utf8 three-byte form", {0xE2, 0x82, 0xAC}, 0, 3, u"utf8", u"\u20AC"},
    {"utf8 bad follower: one character per byte", {0x48, 0xC3, 0x41}, 0, 3, u"utf8", u"\u0048\u00C3\u0041"},
    {"utf8 cut short by the range", {0x41, 0xE2, 0x82, 0xAC}, 0, 3, u"utf8", u"\u0041\u00E2\u0082"},
    {"utf8 four-byte lead is an error", {0xF0, 0x9F, 0x98, 0x80}, 0, 4, u"utf8", u"\u00F0\u009F\u0098\u0080"},
    {"utf8 stray follower is an error", {0x80, 0x41}, 0, 2, u"utf8", u"\u0080\u0041"},
    {"utf8 over-long form is not checked", {0xC0, 0x80}, 0, 2, u"utf8", String(1, u'\0')},
    {"utf8 surrogate halves come back as they went", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, 0, 6, u"utf8",
     u"\U0001F600"},
    {"ascii byte E9", {0xE9}, 0, 1, u"ascii", u"\u00E9"},
    {"count clipped to the end", {'a', 'b', 'c'}, 1, 10, u"ascii", u"bc"},
    {"negative count", {'a', 'b'}, 0, -2, u"ascii", u""},
    {"address at the end", {'a', 'b'}, 2, 1, u"utf8", u""},
    {"address past the end", {'a', 'b'}, 3, 1, u"utf8", u""},
    {"negative address", {'a', 'b'}, -1, 2, u"ascii", u""},
};

TEST(DataBufferTest, ReadsAreClippedAndDecoded) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    auto buffer = BufferWith(c.bytes);
    EXPECT_EQ(buffer->PeekString(c.address, c.count, c.encoding), c.expected);
  }
}

// This PeekString overload reads from the address to the end. A negative or past-end address gives
// empty text.
TEST(DataBufferTest, PeekStringToTheEnd) {
  auto buffer = BufferWith({'a', 'b', 'c'});
  EXPECT_EQ(buffer->PeekString(1, u"ascii"), u"bc");
  EXPECT_EQ(buffer->PeekString(-5, u"ascii"), u"");
  EXPECT_EQ(buffer->PeekString(9, u"utf8"), u"");
}

// PeekBytes reads each byte as a signed value: 0x80 becomes -128 and 0xFF becomes -1.
TEST(DataBufferTest, PeekBytesAreSignedAndClipped) {
  auto buffer = BufferWith({0x01, 0x7F, 0x80, 0xFF});
  EXPECT_EQ(buffer->PeekBytes(0, 10), (std::vector<int>{1, 127, -128, -1}));
  EXPECT_EQ(buffer->PeekBytes(3, 1), (std::vector<int>{-1}));
  EXPECT_TRUE(buffer->PeekBytes(5, 1).empty());
  EXPECT_TRUE(buffer->PeekBytes(-1, 2).empty());

  std::vector<int> array = {9, 9, 9};
  buffer->PeekBytes(2, array, 1, 10);  // 2 bytes left in the buffer, 2 slots in the array
  EXPECT_EQ(array, (std::vector<int>{9, -128, -1}));
}

// _New only allocates into an empty buffer and returns false otherwise. Discard brings the length
// back to 0 so _New works again.
TEST(DataBufferTest, AllocationAndDiscard) {
  DataBuffer buffer;
  EXPECT_EQ(buffer.Length(), 0);
  EXPECT_TRUE(buffer._New(5));
  EXPECT_EQ(buffer.Length(), 5);
  EXPECT_FALSE(buffer._New(9));  // already held: nothing changes
  EXPECT_EQ(buffer.Length(), 5);
  buffer.Discard();
  EXPECT_EQ(buffer.Length(), 0);

  void* block = std::malloc(3);
  static_cast<uint8_t*>(block)[1] = 42;
  EXPECT_TRUE(buffer._New(3, block));  // takes the block as it is
  EXPECT_EQ(buffer.PeekBytes(1, 1), std::vector<int>{42});
  buffer.Discard();
  EXPECT_FALSE(buffer._New(-1));
  buffer.New(0);  // an empty block is still a held block
  EXPECT_EQ(buffer.Length(), 0);
  // After New(0) a block is held, so _New refuses.
  EXPECT_FALSE(buffer._New(1));
}

// Each statement runs in a fresh child process. New on a buffer that already holds bytes ends the
// run, where _New only returns false. Encoding names are case-sensitive, so "UTF8" and "Ascii" are
// rejected.
TEST(DataBufferDeathTest, RuntimeErrors) {
  EXPECT_RUNTIME_ERROR(DataBuffer(4).New(8), "Allocate DataBuffer failed");
  EXPECT_RUNTIME_ERROR(DataBuffer(4).PeekString(0, 1, u"UTF8"), "Invalid string encoding:UTF8\n");
  EXPECT_RUNTIME_ERROR(DataBuffer(4).PeekString(0, u"latin1"), "Invalid string encoding:latin1\n");
  EXPECT_RUNTIME_ERROR(DataBuffer(4).PokeString(0, u"x", u"Ascii"), "Invalid string encoding:Ascii\n");
}

// Before each test, writes a six-byte file to the temp directory, named with the process id. The
// file is removed afterwards.
class DataBufferLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() / ("net_databuffer_" + std::to_string(getpid()));
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite("\x00\x01\xFFxyz", 1, 6, file);
    std::fclose(file);
  }
  void TearDown() override { std::filesystem::remove(path_); }

  // A BBGame exists for each test's whole lifetime, so Load runs while a host is present.
  BBGame host_;
  std::filesystem::path path_;
};

// Load returns a new buffer holding every byte of the file, and nullptr for a missing file. _Load
// on a buffer that already has contents fails.
TEST_F(DataBufferLoadTest, LoadsTheWholeFile) {
  std::shared_ptr<DataBuffer> buffer = DataBuffer::Load(FromUtf8(path_.string()));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(BytesOf(*buffer), (Bytes{0x00, 0x01, 0xFF, 'x', 'y', 'z'}));
  EXPECT_FALSE(buffer->_Load(FromUtf8(path_.string())));  // already holds bytes
  EXPECT_EQ(DataBuffer::Load(FromUtf8(path_.string() + ".missing")), nullptr);
}

}  // namespace
