#pragma once
// Percent-encoding of URL query parameters.
#include <map>
#include <string>
#include <string_view>

namespace rl::http {

/// Decodes %XX and '+'; a malformed escape is kept as written.
std::string percentDecode(std::string_view text);
/// Encodes everything but unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view text);
/// "a=1&b=x%20y" → {a: "1", b: "x y"}; a repeated name keeps its last value.
std::map<std::string, std::string> parseQuery(std::string_view query);

}  // namespace rl::http
