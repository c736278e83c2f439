// HttpRequest: a minimal HTTP/1.0 client on the async Socket. It sends one
// request over one connection, reads the status line and the header lines,
// collects the body until the server closes, and then calls its completion
// callback exactly once. No redirects, keep-alive, chunked bodies or TLS.
// The online scores are its user. Main thread only: the socket's workers
// do the blocking, and every callback here runs inside UpdateAsyncEvents.
#pragma once

#include <memory>
#include <optional>
#include <string>  // the body's bytes until the request is over
#include <vector>

#include "engine/host/text.h"
#include "engine/net/asyncsocket.h"
#include "engine/net/databuffer.h"
#include "engine/net/url.h"

class HttpRequest;

class IOnHttpRequestComplete {
 public:
  virtual ~IOnHttpRequestComplete() = default;
  virtual void OnHttpRequestComplete(HttpRequest* request) = 0;
};

// The response side of a request, fed with the result of every receive into
// the read buffer. Kept apart from the socket so that tests and the fuzzer
// can drive it directly.
//
// Header phase: the buffer holds the unfinished line left from before at 0,
// then the new bytes. Each line ending in LF (CR before it is trimmed with
// the other characters <= 32) is a header line; an empty line ends the
// header and, when the first line reads "HTTP/x NNN ...", starts the body.
// Body phase: every receive's bytes are kept as they came; the body is
// decoded as UTF-8 once, as a whole, so a character split between two
// receives comes out whole.
class HttpResponseReader {
 public:
  struct NextReceive {
    int offset;  // where the next receive goes in the buffer
    int count;   // how many bytes it may take; offset + count <= buffer length
  };

  // Back to the start: status -1, no headers, no body.
  void Reset();
  // Takes one receive's result: count bytes arrived in buffer at offset
  // (count is the system's result: 0 when the server closed, negative on an
  // error). Returns where to receive next, or nothing when the request is
  // over. A failed receive ends the request as failed (status -1, no body);
  // so does a header line that fills the whole buffer.
  std::optional<NextReceive> Received(DataBuffer& buffer, int offset, int count);

  int Status() const { return status_; }
  const std::vector<String>& Headers() const { return headers_; }
  bool HasBody() const { return hasBody_; }
  int BytesReceived() const { return static_cast<int>(body_.size()); }
  // The whole body decoded as UTF-8 (one character per byte when it does
  // not decode), "" when there is no body.
  String BodyText() const;

 private:
  std::optional<NextReceive> ReadHeader(DataBuffer& buffer, int offset, int count);
  bool AcceptStatusLine();
  // Keeps count bytes from offset (already inside the buffer) as body.
  void AppendBody(const DataBuffer& buffer, int offset, int count);

  int status_ = -1;             // from the status line; -1 until accepted or after a failure
  std::vector<String> headers_; // response header lines, trimmed, the status line first
  bool hasBody_ = false;        // the status line was accepted: receives now go to body_
  std::string body_;            // body bytes as received, decoded only by BodyText
};

class HttpRequest : public IOnConnectComplete,
                    public IOnSendComplete,
                    public IOnReceiveComplete,
                    public std::enable_shared_from_this<HttpRequest> {
 public:
  static constexpr int kWriteBufferSize = 4096;   // the request text; grown for a longer one
  static constexpr int kReadBufferSize = 16384;   // receives, and the longest header line

  // A request is always shared-owned: while it is in flight its pending
  // operations keep it alive, so the owner may drop it at any time.
  static std::shared_ptr<HttpRequest> Create();
  // Create() then Open(method, url, onComplete).
  static std::shared_ptr<HttpRequest> Create(const String& method, const String& url,
                                             IOnHttpRequestComplete* onComplete);

  // Sets up a request: method (e.g. "GET"), url with the default scheme
  // "http" and port 80, the callback. The request line and the Host line
  // are its headers.
  void Open(const String& method, const String& url, IOnHttpRequestComplete* onComplete);
  // Connects a new stream socket; the request goes out once it is connected.
  void Send();
  // Sends data as the body, written in encoding ("utf8" or "ascii"), with a
  // Content-Type line when mimeType is not empty and a Content-Length line.
  void Send(const String& data, const String& mimeType, const String& encoding);

  // -1 until a valid status line has been read, and after any failure.
  int Status() const { return reader_.Status(); }
  // The body, once the request has finished; "" on failure.
  const String& ResponseText() const { return responseText_; }
  int BytesReceived() const { return reader_.BytesReceived(); }
  const std::vector<String>& ResponseHeaders() const { return reader_.Headers(); }
  const Url& GetUrl() const { return url_; }
  // The exact bytes that go out before any body.
  String RequestText() const;

  void OnConnectComplete(bool connected, Socket* source) override;
  void OnSendComplete(const std::shared_ptr<DataBuffer>& data, int offset, int count, Socket* source) override;
  void OnReceiveComplete(const std::shared_ptr<DataBuffer>& data, int offset, int count, Socket* source) override;

 private:
  HttpRequest();
  void Finish();

  String method_;                            // request method text
  Url url_;                                  // the parsed URL
  IOnHttpRequestComplete* onComplete_ = nullptr;  // told once when the request ends
  std::vector<String> requestHeaders_;       // request line, Host, then any added lines
  std::shared_ptr<DataBuffer> body_;         // request body, or null
  int bodyLength_ = 0;                       // body bytes still to send
  std::shared_ptr<Socket> socket_;           // the current attempt's socket
  std::shared_ptr<DataBuffer> writeBuffer_;  // the request text (kWriteBufferSize, or the text's size)
  std::shared_ptr<DataBuffer> readBuffer_;   // kReadBufferSize bytes for receiving
  HttpResponseReader reader_;                // status, response headers and body bytes
  String responseText_;                      // the decoded body once finished
};
