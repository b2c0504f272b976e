#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace devsvc {

// Insertion order kept, as the service's own answers do.
using Json = nlohmann::ordered_json;

// Every route answers JSON unless it serves a file or an image.
void sendJson(httplib::Response &response, const Json &body, int status = 200);
void sendError(httplib::Response &response, int status, const std::string &message);

// The request's body as JSON; none (and a 400 already written) when it does not parse.
std::optional<Json> readJsonBody(const httplib::Request &request, httplib::Response &response);

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX: one URL segment or query value.
std::string percentEncoded(const std::string &text);

// httplib adds the peer's address to the request headers; these are not what the client sent.
bool isPeerAddressHeader(const std::string &name);

// Lowercase hex of `bytes` random bytes: tokens and secrets of signed addresses.
std::string randomHex(int bytes);

// Whether the body holds `key` as a whole number.
bool isWhole(const Json &body, const char *key);

} // namespace devsvc
