#include "http_util.h"

#include <cctype>
#include <random>

namespace devsvc {

void sendJson(httplib::Response &response, const Json &body, int status)
{
    response.status = status;
    // Request bodies are echoed back through the log, and they need not be valid UTF-8.
    // With the charset named, httplib sends the body as it is: for a client that accepts
    // brotli it would otherwise compress every answer at brotli's slowest quality, which over
    // loopback costs the stand-in more CPU than the answers themselves.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                         "application/json; charset=utf-8");
}

void sendError(httplib::Response &response, int status, const std::string &message)
{
    sendJson(response, Json{{"error", message}}, status);
}

std::optional<Json> readJsonBody(const httplib::Request &request, httplib::Response &response)
{
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded()) {
        sendError(response, 400, "the body is not JSON");
        return std::nullopt;
    }
    return body;
}

bool isPeerAddressHeader(const std::string &name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR"
        || name == "LOCAL_PORT";
}

std::string percentEncoded(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string randomHex(int bytes)
{
    static thread_local std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        const unsigned value = device() & 0xff;
        out += digits[value >> 4];
        out += digits[value & 0xf];
    }
    return out;
}

bool isWhole(const Json &body, const char *key)
{
    return body.contains(key) && body[key].is_number_integer();
}

} // namespace devsvc
