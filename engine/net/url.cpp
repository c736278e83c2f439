// Url (see url.h).
#include "engine/net/url.h"

#include <climits>  // INT_MAX, INT_MIN for the saturating number read

namespace {

constexpr size_t npos = String::npos;

// Position of the first needle at or after start that lies before end, or
// npos.
size_t FindBefore(const String& text, std::u16string_view needle, size_t start, size_t end) {
  // Bounding the search by end keeps a "://", "@", ":" or "/" inside the query or fragment from
  // being read as part of the address.
  size_t at = text.find(needle, start);
  return at != npos && at < end ? at : npos;
}

// The range is half-open: Slice(u"abcd", 1, 3) is u"bc".
String Slice(const String& text, size_t from, size_t to) { return text.substr(from, to - from); }

}  // namespace

int ParseIntLikeAtoi(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Stopping just past INT_MAX + 1 keeps value from overflowing, yet lets u"-2147483648" reach
    // INT_MIN exactly. For u"9999999999" the loop stops here and the result saturates to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

Url::Url(const String& url, const String& defaultScheme, int defaultPort)
    : defaultScheme_(defaultScheme), defaultPort_(defaultPort) {
  Set(url);
}

void Url::Set(const String& url) {
  url_ = url;
  // Every part is reset first, so nothing from an earlier Set survives.
  scheme_ = defaultScheme_;
  username_.clear();
  password_.clear();
  domain_.clear();
  query_.clear();
  fragment_.clear();
  port_ = defaultPort_;
  path_.assign(1, u'/');

  const String& text = url_;
  size_t q = text.find(u'?');
  const size_t h = text.find(u'#');
  if (q != npos && h != npos && q > h) q = npos;  // that "?" belongs to the fragment
  // For u"h/p#f?x", q is dropped and end is 3, so the path is u"/p" and the fragment is u"f?x".
  const size_t end = q != npos ? q : h != npos ? h : text.size();

  size_t start = 0;
  if (size_t s = FindBefore(text, u"://", 0, end); s != npos) {
    scheme_ = Slice(text, 0, s);
    start = s + 3;
  }

  if (size_t a = FindBefore(text, u"@", start, end); a != npos) {
    // This ':' search runs past the '@', and the c < a test confines it to the user part: u"u:p@h"
    // gives user u"u" and password u"p".
    size_t c = text.find(u':', start);
    if (c != npos && c < a) {
      username_ = Slice(text, start, c);
      password_ = Slice(text, c + 1, a);
    } else {
      username_ = Slice(text, start, a);
    }
    start = a + 1;
  }

  const size_t c = FindBefore(text, u":", start, end);
  const size_t s = FindBefore(text, u"/", start, end);
  if (s != npos) {
    // A ':' marks a port only before the first '/': u"h:8080/x" gives domain u"h", port 8080 and
    // path u"/x".
    if (c != npos && c < s) {
      domain_ = Slice(text, start, c);
      port_ = ParseIntLikeAtoi(std::u16string_view(text).substr(c + 1, s - c - 1));
    } else {
      domain_ = Slice(text, start, s);
    }
    path_ = Slice(text, s, end);
  } else if (c != npos) {
    domain_ = Slice(text, start, c);
    port_ = ParseIntLikeAtoi(std::u16string_view(text).substr(c + 1, end - c - 1));
  } else {
    domain_ = Slice(text, start, end);
  }

  // Whenever both are set, q < h here, so the query stops at the '#'.
  if (q != npos) query_ = h != npos ? Slice(text, q + 1, h) : text.substr(q + 1);
  if (h != npos) fragment_ = text.substr(h + 1);
}

String Url::FullPath() const {
  String out = path_;
  if (!query_.empty()) out += u"?" + query_;
  if (!fragment_.empty()) out += u"#" + fragment_;
  return out;
}
