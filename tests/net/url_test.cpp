// Url: how texts split into their parts, and FullPath.
#include "engine/net/url.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

// Holds one input text and every part Url should give for it; an empty string means the part is
// absent. As the rows show, fullPath is the path followed by "?" and the query and by "#" and the
// fragment, each only when nonempty, so "D?q" gives "/?q".
struct UrlCase {
  const char16_t* text;
  const char16_t* scheme;
  const char16_t* username;
  const char16_t* password;
  const char16_t* domain;
  int port;
  const char16_t* path;
  const char16_t* query;
  const char16_t* fragment;
  const char16_t* fullPath;
};

// S stands for a scheme word, D for a domain name.
const UrlCase kCases[] = {
    // text                      scheme   user   pass   domain  port  path     query   fragment  FullPath
    {u"S://D:8080/a/b?x=1#top", u"S", u"", u"", u"D", 8080, u"/a/b", u"x=1", u"top", u"/a/b?x=1#top"},
    {u"D", u"http", u"", u"", u"D", 80, u"/", u"", u"", u"/"},
    {u"S://u:p@D/x", u"S", u"u", u"p", u"D", 80, u"/x", u"", u"", u"/x"},
    {u"S://u@D/x", u"S", u"u", u"", u"D", 80, u"/x", u"", u"", u"/x"},
    {u"u:p@D:81/x", u"http", u"u", u"p", u"D", 81, u"/x", u"", u"", u"/x"},
    {u"S://a@b@c/", u"S", u"a", u"", u"b@c", 80, u"/", u"", u"", u"/"},
    {u"S://D/p#f?g", u"S", u"", u"", u"D", 80, u"/p", u"", u"f?g", u"/p#f?g"},
    {u"D/p?a?b#c#d", u"http", u"", u"", u"D", 80, u"/p", u"a?b", u"c#d", u"/p?a?b#c#d"},
    {u"D?q", u"http", u"", u"", u"D", 80, u"/", u"q", u"", u"/?q"},
    {u"D#f@x:1/", u"http", u"", u"", u"D", 80, u"/", u"", u"f@x:1/", u"/#f@x:1/"},
    {u"?x://y", u"http", u"", u"", u"", 80, u"/", u"x://y", u"", u"/?x://y"},
    {u"S://D:8080?x", u"S", u"", u"", u"D", 8080, u"/", u"x", u"", u"/?x"},
    {u"D:81", u"http", u"", u"", u"D", 81, u"/", u"", u"", u"/"},
    {u"D/a:1", u"http", u"", u"", u"D", 80, u"/a:1", u"", u"", u"/a:1"},
    // The port reads like atoi.
    {u"S://D:abc/", u"S", u"", u"", u"D", 0, u"/", u"", u"", u"/"},
    {u"S://D:8080x/", u"S", u"", u"", u"D", 8080, u"/", u"", u"", u"/"},
    {u"S://D: -12/", u"S", u"", u"", u"D", -12, u"/", u"", u"", u"/"},
    {u"S://D:/", u"S", u"", u"", u"D", 0, u"/", u"", u"", u"/"},
    {u"S://D:99999999999/", u"S", u"", u"", u"D", INT_MAX, u"/", u"", u"", u"/"},
    {u"", u"http", u"", u"", u"", 80, u"/", u"", u"", u"/"},
    {u"S://", u"S", u"", u"", u"", 80, u"/", u"", u"", u"/"},
};

// ToString must return the text unchanged. SCOPED_TRACE tags any failure with the case's text, so
// a failing row can be found in the table.
TEST(UrlTest, SplitsIntoParts) {
  for (const UrlCase& c : kCases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const Url url(c.text);
    EXPECT_EQ(url.ToString(), c.text);
    EXPECT_EQ(url.Scheme(), c.scheme);
    EXPECT_EQ(url.Username(), c.username);
    EXPECT_EQ(url.Password(), c.password);
    EXPECT_EQ(url.Domain(), c.domain);
    // With no port in the text the port is 80; digits are read up to the first non-digit, no
    // digits give 0, and a value too large for int gives INT_MAX.
    EXPECT_EQ(url.Port(), c.port);
    EXPECT_EQ(url.Path(), c.path);
    EXPECT_EQ(url.Query(), c.query);
    EXPECT_EQ(url.Fragment(), c.fragment);
    EXPECT_EQ(url.FullPath(), c.fullPath);
  }
}

// The second and third arguments are the default scheme and port. Set must go back to those
// defaults and clear the user, password and path, keeping nothing from the earlier text's S, 8080,
// u, p or /a.
TEST(UrlTest, SetStartsAgainFromTheDefaults) {
  Url url(u"S://u:p@D:8080/a?b#c", u"ftp", 21);
  url.Set(u"E");
  EXPECT_EQ(url.Scheme(), u"ftp");
  EXPECT_EQ(url.Port(), 21);
  EXPECT_EQ(url.Domain(), u"E");
  EXPECT_EQ(url.Username(), u"");
  EXPECT_EQ(url.Password(), u"");
  EXPECT_EQ(url.FullPath(), u"/");
}

}  // namespace
