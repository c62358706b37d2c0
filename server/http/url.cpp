/*
 * Decodes and encodes percent-escaped text and splits query strings into a map of decoded names
 * and values.
 */
#include "server/http/url.h"

#include <cctype>

namespace rl::http {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// An incomplete or invalid escape is kept as it stands: "%4" and "%zz" come out unchanged, while
// "%41" gives 4 * 16 + 1 = 65, the letter A.
std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
               hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would be invalid for isalnum and as an index into kHex.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Splits before decoding, so an escaped & or = stays inside its name or value. A repeated name
// keeps its last value: "a=1&&b&a=2" gives a as "2" and b as "".
std::map<std::string, std::string> parseQuery(std::string_view query) {
  std::map<std::string, std::string> params;
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (!pair.empty()) {
      if (equals == std::string_view::npos) params[percentDecode(pair)] = "";
      else params[percentDecode(pair.substr(0, equals))] = percentDecode(pair.substr(equals + 1));
    }
    start = end + 1;
  }
  return params;
}

}  // namespace rl::http
