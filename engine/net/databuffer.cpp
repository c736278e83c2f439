// Data buffers (see databuffer.h).
#include "engine/net/databuffer.h"

#include <algorithm>  // min, max for the clipping
#include <cstdlib>    // malloc, free: the block may be handed in by the caller
#include <cstring>    // memcpy, memmove

#include "engine/host/bbgame.h"
#include "engine/host/runtime.h"
#include "engine/net/thread.h"

namespace {

// Only these two exact lowercase names are recognised; any other text goes to bbError along with
// the name.
enum class Encoding { kUtf8, kAscii };

Encoding EncodingByName(const String& name) {
  if (name == u"utf8") return Encoding::kUtf8;
  if (name == u"ascii") return Encoding::kAscii;
  bbError(u"Invalid string encoding:" + name);
}

// Bytes available from address to the end of a block of length bytes, capped
// by count; 0 when address lies outside 0..length or count is negative.
int ClipRange(int address, int count, int length) {
  // Example: address 10, count 8, length 16 gives min(8, 6) = 6 bytes. An address equal to length
  // is allowed and yields 0.
  if (address < 0 || address > length || count <= 0) return 0;
  return std::min(count, length - address);
}

}  // namespace

// ---------------------------------------------------------------------------
// BBDataBuffer

BBDataBuffer::~BBDataBuffer() { std::free(data_); }

bool BBDataBuffer::_New(int length, void* memory) {
  // Both checks come before any allocation, so a rejected call leaves the buffer and any handed-in
  // block untouched.
  if (data_ || length < 0) return false;
  // A zero-length buffer still holds a (one-byte) block, so "held" is simply
  // data_ != null.
  uint8_t* block = static_cast<uint8_t*>(memory ? memory : std::malloc(std::max(length, 1)));
  // A failed malloc leaves data_ null and length_ 0, so the buffer stays empty and can be
  // allocated again later.
  if (!block) return false;
  data_ = block;
  length_ = length;
  return true;
}

bool BBDataBuffer::_Load(const String& path) {
  if (data_ || !BBGame::_game) return false;
  std::optional<std::vector<uint8_t>> bytes = BBGame::_game->LoadData(path);
  // length_ is an int, so a file larger than INT32_MAX bytes is refused instead of having its size
  // wrap.
  if (!bytes || bytes->size() > static_cast<size_t>(INT32_MAX)) return false;
  const int length = static_cast<int>(bytes->size());
  if (!_New(length)) return false;
  // An empty file gives a zero-length buffer, and the copy is skipped because an empty vector's
  // data() may be null.
  if (length > 0) std::memcpy(data_, bytes->data(), bytes->size());
  return true;
}

void BBDataBuffer::_LoadAsync(const String& path, BBThread* thread) {
  // If no shared_ptr owns this buffer, weak_from_this().lock() yields null, and that null becomes
  // the thread's result.
  if (_Load(path) && thread) thread->SetResult(weak_from_this().lock());
}

void BBDataBuffer::Discard() {
  // Discarding an empty buffer does nothing; afterwards _New or _Load may fill the buffer again.
  if (!data_) return;
  std::free(data_);
  data_ = nullptr;
  length_ = 0;
}

// ---------------------------------------------------------------------------
// DataBuffer

DataBuffer::DataBuffer(int length, bool direct) { New(length, direct); }

std::shared_ptr<DataBuffer> DataBuffer::Load(const String& path) {
  auto buffer = std::make_shared<DataBuffer>();
  if (!buffer->_Load(path)) return nullptr;
  return buffer;
}

void DataBuffer::New(int length, bool /*direct*/) {
  if (data_) bbError("Allocate DataBuffer failed");
  _New(length);
}

void DataBuffer::PokeBytes(int address, std::span<const int> bytes, int offset, int count) {
  // Capping the span size keeps the conversion to int from overflowing for huge arrays.
  const int arrayLength = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
  count = ClipRange(address, count, length_);
  // The count is clipped first against the block and then against the array. Example: length_ 8,
  // address 6, count 5 gives 2; a 3-element array with offset 2 cuts that to 1.
  count = ClipRange(offset, count, arrayLength);
  for (int i = 0; i < count; ++i) data_[address + i] = static_cast<uint8_t>(bytes[offset + i]);
}

void DataBuffer::PeekBytes(int address, std::span<int> bytes, int offset, int count) const {
  const int arrayLength = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
  count = ClipRange(address, count, length_);
  count = ClipRange(offset, count, arrayLength);
  // The int8_t cast makes stored byte 200 come back as -56.
  for (int i = 0; i < count; ++i) bytes[offset + i] = static_cast<int8_t>(data_[address + i]);
}

std::vector<int> DataBuffer::PeekBytes(int address, int count) const {
  count = ClipRange(address, count, length_);
  std::vector<int> out(count);
  // The count is already clipped, so the returned vector has exactly as many elements as there are
  // readable bytes.
  PeekBytes(address, out, 0, count);
  return out;
}

void DataBuffer::CopyBytes(int address, DataBuffer& destination, int destAddress, int count) const {
  count = ClipRange(address, count, length_);
  count = ClipRange(destAddress, count, destination.length_);
  // memmove is needed because HttpResponseReader copies within the same buffer, moving an
  // unfinished line down to offset 0.
  if (count > 0) std::memmove(destination.data_ + destAddress, data_ + address, count);
}

int DataBuffer::PokeString(int address, const String& text, const String& encoding) {
  // The encoding name is checked before anything is written, so an invalid name stores no bytes.
  if (EncodingByName(encoding) == Encoding::kUtf8) {
    const std::string bytes = EncodeUnitsUtf8(text);
    const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
    const int n = ClipRange(address, size, length_);
    if (n > 0) std::memcpy(data_ + address, bytes.data(), n);
    return size;
  }
  const int size = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
  const int n = ClipRange(address, size, length_);
  // Each UTF-16 unit keeps only its low 8 bits, so 0x00E9 stays 0xE9 while 0x0100 becomes 0.
  for (int i = 0; i < n; ++i) data_[address + i] = static_cast<uint8_t>(text[i] & 0xFF);
  return size;
}

String DataBuffer::PeekString(int address, int count, const String& encoding) const {
  // The name is checked before clipping, so an invalid encoding is reported even for an empty
  // range.
  const Encoding kind = EncodingByName(encoding);
  count = ClipRange(address, count, length_);
  if (count == 0) return String();
  const std::string_view bytes(reinterpret_cast<const char*>(data_ + address), count);
  // FromUtf8 decodes each 1-, 2- or 3-byte form and falls back to one
  // character per byte (0..255) when any of the range does not decode.
  return kind == Encoding::kUtf8 ? FromUtf8(bytes) : FromLatin1(bytes);
}

String DataBuffer::PeekString(int address, const String& encoding) const {
  // This reads from address to the end of the block; a negative address gives count 0, and
  // ClipRange then rejects it anyway.
  return PeekString(address, address >= 0 ? length_ - address : 0, encoding);
}
