// Data buffers: fixed-size blocks of bytes, the unit in which the network
// code moves data. BBDataBuffer owns the memory; DataBuffer adds the peek,
// poke, copy and string operations. Used by sockets, the async operations
// and HttpRequest. A buffer has no lock: the async operations hand one to a
// worker thread and back through the queue's release/acquire indices, and
// nobody touches it in between.
#pragma once

#include <cstdint>
#include <memory>  // shared_ptr: buffers are shared between requests and operations
#include <span>    // the integer arrays of PokeBytes/PeekBytes
#include <vector>

#include "engine/host/text.h"

class BBThread;

// Owned through std::shared_ptr where it is loaded asynchronously (the
// thread's result refers to it).
class BBDataBuffer : public std::enable_shared_from_this<BBDataBuffer> {
 public:
  BBDataBuffer() = default;
  virtual ~BBDataBuffer();
  BBDataBuffer(const BBDataBuffer&) = delete;
  BBDataBuffer& operator=(const BBDataBuffer&) = delete;

  // Takes memory as the block when it is not null (it must come from
  // std::malloc; the buffer frees it), otherwise allocates length bytes
  // (not cleared). False, changing nothing, when bytes are already held or
  // the allocation fails or length is negative.
  bool _New(int length, void* memory = nullptr);
  // Loads the whole file through the host (BBGame::LoadData). False when
  // bytes are already held or the file cannot be read.
  bool _Load(const String& path);
  // The same load, called on a worker thread (inside the thread's
  // Run__UNSAFE__): on success the thread's result becomes this buffer, as a
  // std::shared_ptr<BBDataBuffer> (the buffer must be shared-owned).
  void _LoadAsync(const String& path, BBThread* thread);
  // Releases the bytes; length becomes 0.
  void Discard();

  int Length() const { return length_; }
  const uint8_t* ReadPointer(int offset = 0) const { return data_ + offset; }
  uint8_t* WritePointer(int offset = 0) { return data_ + offset; }

 protected:
  uint8_t* data_ = nullptr;  // the block (malloc'd), null while nothing is held
  int length_ = 0;           // valid bytes at data_; 0 while nothing is held
};

class DataBuffer : public BBDataBuffer {
 public:
  DataBuffer() = default;
  // Allocates length bytes (see New).
  explicit DataBuffer(int length, bool direct = false);

  // Loads a whole file; null when it cannot be read.
  static std::shared_ptr<DataBuffer> Load(const String& path);

  // Allocates length bytes; a buffer that already holds bytes is the runtime
  // error "Allocate DataBuffer failed". direct has no effect.
  void New(int length, bool direct = false);

  // Every range below is clipped to the block and to the array; an address
  // or array offset outside its range, or a negative count, moves nothing.
  // Values are stored as their low 8 bits.
  void PokeBytes(int address, std::span<const int> bytes, int offset, int count);
  // Bytes are read as signed values -128..127.
  void PeekBytes(int address, std::span<int> bytes, int offset, int count) const;
  std::vector<int> PeekBytes(int address, int count) const;
  // To another buffer or within this one; overlapping ranges copy correctly.
  void CopyBytes(int address, DataBuffer& destination, int destAddress, int count) const;

  // Writes text in "utf8" or "ascii" and returns the byte count that the
  // whole text needs, even when fewer bytes fit. Any other encoding name is
  // the runtime error "Invalid string encoding:" + name.
  int PokeString(int address, const String& text, const String& encoding);
  // Reads count bytes (clipped) as text. A "utf8" range that does not decode
  // comes back one character per byte (0..255).
  String PeekString(int address, int count, const String& encoding) const;
  String PeekString(int address, const String& encoding) const;
};
