#pragma once
// A blocking HTTP client for tests (libcurl), so tests speak to real servers over loopback.
#include <map>
#include <string>
#include <vector>

namespace rl::test {

struct HttpReply {
  long status = 0;  ///< 0 when the request did not complete
  std::string body;
  std::map<std::string, std::string> headers;  ///< names in lower case
};

HttpReply httpRequest(const std::string& method, const std::string& url, const std::string& body = {},
                      const std::vector<std::string>& headers = {});

}  // namespace rl::test
