// api/openapi.json against a running sign-in and lobby server: every route is
// documented, every documented operation exists, and what the server answers
// has a documented status and fits the documented schema.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "server/app/service_host.h"
#include "server/lobby/lobby_module.h"
#include "server/signin/signin_module.h"
#include "tests/server/lobby_api.h"
#include "tests/server/service_process.h"

namespace rl::test {
namespace {

Json loadDocument() {
  std::ifstream in(std::string(RL_SOURCE_DIR) + "/api/openapi.json");
  return Json::parse(in);
}

const Json& resolve(const Json& doc, const Json& node) {
  if (!node.contains("$ref")) return node;
  const std::string ref = node["$ref"];  // "#/components/schemas/Lobby"
  const Json* at = &doc;
  size_t start = 2;
  while (start < ref.size()) {
    const size_t slash = ref.find('/', start);
    const std::string part = ref.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    at = &(*at)[part];
    start = slash == std::string::npos ? ref.size() : slash + 1;
  }
  return resolve(doc, *at);
}

/// "" when `value` fits `schema`, else where and why it does not.
std::string misfit(const Json& doc, const Json& value, const Json& schemaNode, const std::string& where) {
  const Json& schema = resolve(doc, schemaNode);
  if (value.is_null() && schema.value("nullable", false)) return "";
  if (schema.contains("enum") && std::find(schema["enum"].begin(), schema["enum"].end(), value) == schema["enum"].end())
    return where + ": " + value.dump() + " is not one of " + schema["enum"].dump();
  const std::string type = schema.value("type", "");
  const bool fits = type.empty() || (type == "object" && value.is_object()) || (type == "array" && value.is_array()) ||
                    (type == "string" && value.is_string()) || (type == "integer" && value.is_number_integer()) ||
                    (type == "boolean" && value.is_boolean());
  if (!fits) return where + ": " + value.dump() + " is not " + type;
  if (type == "object") {
    const Json required = schema.value("required", Json::array());
    for (const Json& name : required)
      if (!value.contains(name.get<std::string>())) return where + ": no " + name.get<std::string>();
    const Json properties = schema.value("properties", Json::object());
    for (const auto& [name, sub] : properties.items())
      if (value.contains(name))
        if (auto m = misfit(doc, value[name], sub, where + "." + name); !m.empty()) return m;
    for (const auto& [name, v] : value.items())
      if (!properties.contains(name)) return where + ": undocumented " + name;
  }
  if (type == "array")
    for (size_t i = 0; i < value.size(); ++i)
      if (auto m = misfit(doc, value[i], schema["items"], where + "[" + std::to_string(i) + "]"); !m.empty()) return m;
  return "";
}

std::shared_ptr<spdlog::logger> quiet() {
  return std::make_shared<spdlog::logger>("quiet", std::make_shared<spdlog::sinks::null_sink_mt>());
}

struct DocumentedServer : ::testing::Test {
  Json doc = loadDocument();
  TempDir dir;
  server::ServiceHost host{[this] {
    server::HostSettings s;
    s.port = 0;
    s.keyFile = dir.path("k");
    s.http.maxBodyBytes = 2048;
    return s;
  }(), quiet()};
  std::string url;
  std::set<std::pair<std::string, std::string>> exercised;

  void SetUp() override {
    auto lobby = std::make_shared<lobby::LobbyModule>();
    lobby->settings.store = dir.path("l.sqlite");
    lobby->settings.limits.maxLobbiesPerPlayer = 2;
    host.add(std::make_shared<signin::SigninModule>());
    host.add(lobby);
    url = "http://127.0.0.1:" + std::to_string(host.start());
  }

  /// Sends, then checks the answer against the operation `method pattern` of the document.
  ApiReply check(const Player& p, const std::string& method, const std::string& pattern, const std::string& path,
                 const Json& body = nullptr) {
    const ApiReply reply = p.call(method, path, body);
    exercised.insert({method, pattern});
    std::string lower = method;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    const Json& op = doc["paths"][pattern][lower];
    const std::string status = std::to_string(reply.status);
    EXPECT_TRUE(op["responses"].contains(status)) << method << ' ' << pattern << " answered undocumented " << status;
    if (!op["responses"].contains(status)) return reply;
    const Json& documented = resolve(doc, op["responses"][status]);
    if (documented.contains("content"))
      EXPECT_EQ(misfit(doc, reply.body, documented["content"]["application/json"]["schema"], "body"), "")
          << method << ' ' << pattern << ' ' << status;
    return reply;
  }
};

TEST_F(DocumentedServer, DocumentsExactlyTheRoutesItServes) {
  std::set<std::pair<std::string, std::string>> served, documented;
  for (auto [method, pattern] : host.routes())
    if (pattern.rfind("/v1/signin", 0) == 0 || pattern.rfind("/v1/lobbies", 0) == 0 || pattern.rfind("/v1/players", 0) == 0)
      served.insert({method, pattern});
  for (const auto& [path, item] : doc["paths"].items())
    for (const auto& [method, op] : item.items())
      if (method != "parameters") {
        std::string upper = method;
        for (char& c : upper) c = static_cast<char>(std::toupper(c));
        documented.insert({upper, path});
      }
  EXPECT_EQ(served, documented);
}

TEST_F(DocumentedServer, AnswersFitTheDocument) {
  const Json tokens = Json::parse(httpRequest("POST", url + "/v1/signin/anonymous", "{}").body);
  const Player anonymous(url, "", "");
  check(anonymous, "POST", "/v1/signin/anonymous", "/v1/signin/anonymous", Json::object());
  check(anonymous, "POST", "/v1/signin/refresh", "/v1/signin/refresh", {{"refreshToken", tokens["refreshToken"]}});
  check(anonymous, "POST", "/v1/signin/refresh", "/v1/signin/refresh", {{"refreshToken", "bad"}});
  check(anonymous, "POST", "/v1/signin/refresh", "/v1/signin/refresh", Json::object());

  const Player host(url, url), guest(url, url), third(url, url);
  const Json data = Json::array({{{"key", "START_KEY"}, {"value", "J"}, {"visibility", "member"}},
                                 {{"key", "VERSION"}, {"value", "1"}, {"visibility", "public"}}});
  const std::string id =
      check(host, "POST", "/v1/lobbies", "/v1/lobbies", {{"name", "sala"}, {"maxPlayers", 2}, {"data", data}}).body["id"];
  check(host, "POST", "/v1/lobbies", "/v1/lobbies", {{"name", ""}, {"maxPlayers", 2}});
  check(host, "POST", "/v1/lobbies", "/v1/lobbies", {{"name", "x"}, {"maxPlayers", 2}, {"pad", std::string(3000, 'x')}});
  check(anonymous, "POST", "/v1/lobbies", "/v1/lobbies", {{"name", "x"}, {"maxPlayers", 2}});
  check(host, "POST", "/v1/lobbies", "/v1/lobbies", {{"name", "second"}, {"maxPlayers", 2}});
  check(host, "POST", "/v1/lobbies", "/v1/lobbies", {{"name", "third"}, {"maxPlayers", 2}});  // 409

  const Json page = check(guest, "POST", "/v1/lobbies/query", "/v1/lobbies/query", listingQuery()).body;
  check(guest, "POST", "/v1/lobbies/query", "/v1/lobbies/query", listingQuery(page["continuationToken"]));
  check(guest, "POST", "/v1/lobbies/query", "/v1/lobbies/query", {{"order", "sideways"}});

  const std::string lobby = "/v1/lobbies/" + id;
  check(guest, "GET", "/v1/lobbies/{id}", lobby);
  check(guest, "POST", "/v1/lobbies/{id}/join", lobby + "/join", Json::object());
  check(third, "POST", "/v1/lobbies/{id}/join", lobby + "/join", Json::object());
  check(third, "POST", "/v1/lobbies/{id}/join", "/v1/lobbies/000000000000000000000000/join", Json::object());
  check(guest, "GET", "/v1/lobbies/{id}", lobby);
  check(host, "GET", "/v1/lobbies/{id}", "/v1/lobbies/000000000000000000000000");
  check(guest, "GET", "/v1/players/me/lobbies", "/v1/players/me/lobbies");
  check(host, "PATCH", "/v1/lobbies/{id}", lobby, {{"name", "nova"}, {"data", Json::array({{{"key", "VERSION"}}})}});
  check(guest, "PATCH", "/v1/lobbies/{id}", lobby, {{"name", "minha"}});
  check(host, "PATCH", "/v1/lobbies/{id}", lobby, {{"maxPlayers", "many"}});
  check(host, "POST", "/v1/lobbies/{id}/heartbeat", lobby + "/heartbeat", Json::object());
  check(guest, "POST", "/v1/lobbies/{id}/heartbeat", lobby + "/heartbeat", Json::object());
  check(third, "DELETE", "/v1/lobbies/{id}/players/{player}", lobby + "/players/" + guest.id());
  check(host, "DELETE", "/v1/lobbies/{id}/players/{player}", lobby + "/players/" + guest.id());
  check(host, "DELETE", "/v1/lobbies/{id}/players/{player}", lobby + "/players/" + guest.id());
  check(guest, "DELETE", "/v1/lobbies/{id}", lobby);
  check(host, "DELETE", "/v1/lobbies/{id}", lobby);
  check(host, "DELETE", "/v1/lobbies/{id}", lobby);
  check(anonymous, "GET", "/v1/players/me/lobbies", "/v1/players/me/lobbies");

  size_t documented = 0;
  for (const auto& [path, item] : doc["paths"].items()) documented += item.size() - item.contains("parameters");
  EXPECT_EQ(exercised.size(), documented) << "every documented operation is exercised";
}

}  // namespace
}  // namespace rl::test
