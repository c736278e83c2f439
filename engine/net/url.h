// Url: splits a URL text into scheme, user, password, domain, port, path,
// query and fragment. Used by HttpRequest on the main thread.
#pragma once

#include "engine/host/text.h"

// Reads an integer the way the C library's atoi does: optional white space,
// an optional sign, then digits; anything else ends the number, and no digits
// read as 0. Values beyond the int range saturate.
int ParseIntLikeAtoi(std::u16string_view text);

class Url {
 public:
  Url() = default;
  explicit Url(const String& url, const String& defaultScheme = u"http", int defaultPort = 80);

  // Parses url, starting from the default scheme and port. A "?" after the
  // first "#" belongs to the fragment.
  void Set(const String& url);

  const String& ToString() const { return url_; }
  const String& Scheme() const { return scheme_; }
  const String& Username() const { return username_; }
  const String& Password() const { return password_; }
  const String& Domain() const { return domain_; }
  int Port() const { return port_; }
  const String& Path() const { return path_; }
  const String& Query() const { return query_; }
  const String& Fragment() const { return fragment_; }
  // path, then "?" + query and "#" + fragment when they are not empty.
  String FullPath() const;

 private:
  String url_;                      // the text last set
  String scheme_;                   // before "://", else the default
  String username_;                 // user information before ":" or "@"
  String password_;                 // user information between ":" and "@"
  String domain_;                   // host name or address
  int port_ = 0;                    // after the domain's ":", else the default
  String path_ = u"/";              // from the first "/" after the domain; "/" when none
  String query_;                    // after "?", without it
  String fragment_;                 // after "#", without it
  String defaultScheme_ = u"http";  // Set starts from it
  int defaultPort_ = 80;            // Set starts from it
};
