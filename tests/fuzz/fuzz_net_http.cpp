// libFuzzer target: the HTTP response reader fed as the socket would feed
// it, in receives of fuzzer-chosen sizes, including failed receives and
// small read buffers (so that header lines fill them).
//
// Input: byte 0 picks the buffer size (0: the request's 16384 bytes, else
// 1..255); then records of one size byte and that many data bytes. Size 0xFF
// is a failed receive (-1), size 0 a close; a record past the end of the
// input is cut short. After the input, the server closes.
#include <algorithm>  // min of three sizes
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/net/http.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int length = data[0] == 0 ? HttpRequest::kReadBufferSize : data[0];
  DataBuffer buffer(length);
  HttpResponseReader reader;
  HttpResponseReader::NextReceive next{0, length};
  size_t at = 1;
  bool over = false;
  while (!over) {
    int count = 0;
    if (at < size) {
      const uint8_t record = data[at++];
      if (record == 0xFF) {
        count = -1;
      } else {
        const size_t available = size - at;
        count = static_cast<int>(std::min<size_t>({record, available, static_cast<size_t>(next.count)}));
        for (int i = 0; i < count; ++i) *buffer.WritePointer(next.offset + i) = data[at + i];
        at += record < available ? record : available;
      }
    }
    const std::optional<HttpResponseReader::NextReceive> asked = reader.Received(buffer, next.offset, count);
    if (!asked) {
      over = true;
    } else {
      Check(asked->offset >= 0 && asked->count > 0 && asked->offset + asked->count <= length);
      next = *asked;
    }
    if (count == 0) Check(over);  // a close always ends the request
  }
  Check(reader.HasBody() || reader.Status() == -1);
  Check(reader.HasBody() || reader.BodyText().empty());
  Check(reader.BodyText().size() <= static_cast<size_t>(reader.BytesReceived()));
  return 0;
}
