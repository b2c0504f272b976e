#include "http_util.h"
#include "registry.h"

#include <QByteArray>

#include <string>

namespace {

constexpr std::size_t kMaxGeneratedBytes = 64u << 20;

// A catalogue-like JSON answer of exactly `bytes` bytes: many small title objects (what large
// real answers are made of), the last one padded to the size.
std::string generatedJson(std::size_t bytes)
{
    const std::string closing = "\"}]}";
    std::string out = "{\"items\":[";
    for (std::size_t i = 0;; ++i) {
        const std::string id = std::to_string(i);
        std::string item = "{\"content_id\":" + id + ",\"title\":\"Title " + id
                           + "\",\"poster\":\"/p/" + id + ".jpg\",\"pad\":\"";
        if (i > 0)
            item.insert(0, ",");
        // Another object must still leave room for one more separator and a closing.
        if (out.size() + item.size() + closing.size() + 120 > bytes) {
            out += item;
            break;
        }
        out += item + closing.substr(0, 2);
    }
    if (out.size() + closing.size() <= bytes)
        out.append(bytes - out.size() - closing.size(), 'x');
    out += closing;
    return out;
}

void addTransportRoutes(devsvc::Routes &routes, devsvc::State &)
{
    // Echoes what a POST carried, bytes as base64 so any bytes survive the JSON answer. httplib
    // takes a multipart body apart before handlers run: its parts come back in name order.
    routes.Post("/svc/api/__transport/echo", [](const httplib::Request &request, auto &response) {
        const auto base64 = [](const std::string &bytes) {
            return QByteArray(bytes.data(), qsizetype(bytes.size())).toBase64().toStdString();
        };
        devsvc::Json parts = devsvc::Json::array();
        for (const auto &[name, part] : request.files)
            parts.push_back({{"name", part.name},
                             {"filename", part.filename},
                             {"contentType", part.content_type},
                             {"content64", base64(part.content)}});
        devsvc::sendJson(response,
                         devsvc::Json{{"method", request.method},
                                      {"contentType", request.get_header_value("Content-Type")},
                                      {"contentLength", request.get_header_value("Content-Length")},
                                      {"body64", base64(request.body)},
                                      {"parts", std::move(parts)}});
    });

    // The bytes of ?hex= as they are, typed JSON: bodies a JSON script cannot carry.
    routes.Get("/svc/api/__transport/raw", [](const httplib::Request &request, auto &response) {
        const std::string hex = request.get_param_value("hex");
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
        response.set_content(bytes.toStdString(), "application/json");
    });

    // A JSON answer of exactly ?bytes= bytes.
    routes.Get("/svc/api/__transport/json", [](const httplib::Request &request, auto &response) {
        const std::string text = request.get_param_value("bytes");
        std::size_t bytes = 0;
        try {
            bytes = std::stoul(text);
        } catch (const std::exception &) {
            devsvc::sendError(response, 400, "bytes must be a number");
            return;
        }
        if (bytes < 64 || bytes > kMaxGeneratedBytes) {
            devsvc::sendError(response, 400, "bytes out of range");
            return;
        }
        // With a charset parameter httplib leaves the body uncompressed: its brotli runs at the
        // highest quality and would spend seconds on a few megabytes.
        response.set_content(generatedJson(bytes), "application/json; charset=utf-8");
    });
}

const devsvc::AreaRegistrar transportRegistrar("transport", addTransportRoutes);

} // namespace
