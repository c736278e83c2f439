// HttpRequest and its response reader (see http.h).
#include "engine/net/http.h"

#include <algorithm>  // min
#include <cstdint>    // INT32_MAX

namespace {

// Without every character <= 32 at both ends (this also removes the CR).
String Trim(const String& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] <= 32) ++first;
  while (last > first && text[last - 1] <= 32) --last;
  return text.substr(first, last - first);
}

String UpperAscii(String text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

// Every piece between single spaces, empty pieces included.
std::vector<String> SplitAtSpaces(const String& text) {
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    const size_t space = text.find(u' ', start);
    if (space == String::npos) break;
    parts.push_back(text.substr(start, space - start));
    start = space + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

// ---------------------------------------------------------------------------
// HttpResponseReader

void HttpResponseReader::Reset() { *this = HttpResponseReader(); }

String HttpResponseReader::BodyText() const { return hasBody_ ? FromUtf8(body_) : String(); }

std::optional<HttpResponseReader::NextReceive> HttpResponseReader::Received(DataBuffer& buffer, int offset,
                                                                           int count) {
  const int length = buffer.Length();
  if (count < 0 || offset < 0 || offset > length) {
    // A failed receive: nothing it reports is a byte count.
    status_ = -1;
    hasBody_ = false;  // the bytes so far stay counted, but there is no body
    return std::nullopt;
  }
  count = std::min(count, length - offset);
  if (count == 0) return std::nullopt;  // the server closed the connection
  if (!hasBody_) return ReadHeader(buffer, offset, count);
  AppendBody(buffer, offset, count);
  return NextReceive{0, length};
}

std::optional<HttpResponseReader::NextReceive> HttpResponseReader::ReadHeader(DataBuffer& buffer, int offset,
                                                                             int count) {
  const int length = buffer.Length();
  const int filled = offset + count;
  const uint8_t* bytes = buffer.ReadPointer();
  int lineStart = 0;
  for (int i = offset; i < filled; ++i) {
    if (bytes[i] != '\n') continue;
    String line = Trim(buffer.PeekString(lineStart, i - lineStart, u"ascii"));
    lineStart = i + 1;
    if (!line.empty()) {
      headers_.push_back(std::move(line));
      continue;
    }
    // The empty line: the header is over.
    if (headers_.empty() || !AcceptStatusLine()) return std::nullopt;
    hasBody_ = true;
    AppendBody(buffer, lineStart, filled - lineStart);
    return NextReceive{0, length};
  }
  // No empty line yet: keep the unfinished line at the start of the buffer.
  const int rest = filled - lineStart;
  if (lineStart > 0 && rest > 0) buffer.CopyBytes(lineStart, buffer, 0, rest);
  // A line that fills the whole buffer leaves no room to receive: the
  // request ends as if the server had closed.
  if (rest >= length) return std::nullopt;
  return NextReceive{rest, length - rest};
}

void HttpResponseReader::AppendBody(const DataBuffer& buffer, int offset, int count) {
  body_.append(reinterpret_cast<const char*>(buffer.ReadPointer(offset)), static_cast<size_t>(count));
}

bool HttpResponseReader::AcceptStatusLine() {
  const std::vector<String> parts = SplitAtSpaces(UpperAscii(headers_.front()));
  if (parts.size() <= 2 || parts[0].compare(0, 5, u"HTTP/") != 0) return false;
  status_ = ParseIntLikeAtoi(parts[1]);
  return true;
}

// ---------------------------------------------------------------------------
// HttpRequest

HttpRequest::HttpRequest()
    : writeBuffer_(std::make_shared<DataBuffer>(kWriteBufferSize)),
      readBuffer_(std::make_shared<DataBuffer>(kReadBufferSize)) {}

std::shared_ptr<HttpRequest> HttpRequest::Create() { return std::shared_ptr<HttpRequest>(new HttpRequest()); }

std::shared_ptr<HttpRequest> HttpRequest::Create(const String& method, const String& url,
                                                 IOnHttpRequestComplete* onComplete) {
  std::shared_ptr<HttpRequest> request = Create();
  request->Open(method, url, onComplete);
  return request;
}

void HttpRequest::Open(const String& method, const String& url, IOnHttpRequestComplete* onComplete) {
  method_ = method;
  onComplete_ = onComplete;
  url_ = Url(url, u"http", 80);
  body_.reset();
  bodyLength_ = 0;
  reader_.Reset();
  responseText_.clear();
  requestHeaders_ = {method_ + u" " + url_.FullPath() + u" HTTP/1.0", u"Host: " + url_.Domain()};
}

void HttpRequest::Send() {
  reader_.Reset();
  responseText_.clear();
  socket_ = Socket::Create(u"stream");
  socket_->ConnectAsync(url_.Domain(), url_.Port(), shared_from_this());
}

void HttpRequest::Send(const String& data, const String& mimeType, const String& encoding) {
  const long long capacity = std::min<long long>(3LL * static_cast<long long>(data.size()), INT32_MAX);
  body_ = std::make_shared<DataBuffer>(static_cast<int>(capacity));
  bodyLength_ = body_->PokeString(0, data, encoding);
  if (!mimeType.empty()) requestHeaders_.push_back(u"Content-Type: " + mimeType);
  requestHeaders_.push_back(u"Content-Length: " + IntToString(bodyLength_));
  Send();
}

String HttpRequest::RequestText() const {
  String text;
  for (const String& line : requestHeaders_) text += line + u"\r\n";
  return text + u"\r\n";
}

void HttpRequest::OnConnectComplete(bool connected, Socket*) {
  if (!connected) {
    Finish();
    return;
  }
  const String text = RequestText();
  const int n = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
  // A request longer than the write buffer gets a buffer of its own size:
  // it is never cut short, and the send never reaches past the buffer.
  if (n > writeBuffer_->Length()) writeBuffer_ = std::make_shared<DataBuffer>(n);
  writeBuffer_->PokeString(0, text, u"ascii");
  if (socket_->IsConnected()) {
    socket_->SendAsync(writeBuffer_, 0, n, shared_from_this());
    socket_->ReceiveAsync(readBuffer_, 0, kReadBufferSize, shared_from_this());
  }
}

void HttpRequest::OnSendComplete(const std::shared_ptr<DataBuffer>&, int, int, Socket*) {
  if (bodyLength_ == 0) return;
  if (socket_->IsConnected()) socket_->SendAsync(body_, 0, bodyLength_, shared_from_this());
  bodyLength_ = 0;
}

void HttpRequest::OnReceiveComplete(const std::shared_ptr<DataBuffer>& data, int offset, int count, Socket*) {
  const std::optional<HttpResponseReader::NextReceive> next = reader_.Received(*data, offset, count);
  if (!next) {
    Finish();
    return;
  }
  socket_->ReceiveAsync(readBuffer_, next->offset, next->count, shared_from_this());
}

void HttpRequest::Finish() {
  if (socket_) socket_->Close();
  if (reader_.HasBody()) responseText_ = reader_.BodyText();
  if (onComplete_) onComplete_->OnHttpRequestComplete(this);
}
