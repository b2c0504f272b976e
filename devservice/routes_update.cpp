// The update feed on the site and the installers it names.
//   GET /app/version.json          the stable feed; by default a "windows" entry of the running
//                                  build 2555 (nothing newer)
//   GET /app/version-beta.json     the beta feed; 404 by default
//   GET /app/download/<name>       an installer set through the control route; 404 otherwise
// Control:
//   PUT /__control/update/feed       {"channel": "stable"|"beta", "status"?: 200,
//                                     "json"?: <any JSON> | "body"?: "raw text"}
//                                    the feed's next answers, until changed or reset
//   PUT /__control/update/installer  {"name", "base64", "chunked"?: false}
//                                    -> {"path", "size", "sha256"}; chunked answers state no
//                                    length

#include "http_util.h"
#include "registry.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <map>
#include <optional>
#include <string>

namespace devsvc {

namespace {

// The defaults matter to the control route: a request that gives only a channel yields status 200
// with an empty body typed as JSON.
struct Feed {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

struct Installer {
    std::string bytes;
    bool chunked = false;
};

// Shared by all the routes below and touched only under state.lock(). An empty optional is not the
// same as a feed with an empty body: the first selects the fallback named beside it, the second is
// served as it is.
struct UpdateData {
    std::optional<Feed> stable; // none: the default entry
    std::optional<Feed> beta;   // none: not found
    std::map<std::string, Installer> installers;
};

std::string defaultStableFeed(const httplib::Request &request)
{
    // The Host header is echoed into the installer URL, so the link leads back to whatever address
    // and port the client used. That download answers 404 until an installer of the same name is
    // set through the control route.
    const std::string host = request.get_header_value("Host");
    const Json document{{"windows",
                         {{"latestVersionCode", 2555},
                          {"latestVersionName", "1.9.9"},
                          {"url", "https://" + host + "/app/download/quintaro-setup-2555.exe"},
                          {"notes", ""}}}};
    return document.dump();
}

// The feed must hold a value, since it is dereferenced without a check; both callers answer the
// empty case and return first.
void serveFeed(const std::optional<Feed> &feed, httplib::Response &response)
{
    response.status = feed->status;
    response.set_content(feed->body, feed->contentType);
}

// A name is one plain segment: nothing that climbs or names a folder.
bool isPlainName(const std::string &name)
{
    // Both kinds of slash are refused, so "setup.exe" passes while "a/b.exe" and "a\b.exe" do not.
    // The zero byte is searched for as a single char, because a std::string can carry one in its
    // middle.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos
        && name.find('\0') == std::string::npos;
}

void addUpdateRoutes(Routes &routes, State &state)
{
    routes.Get("/app/version.json", [&state](const httplib::Request &request, httplib::Response &response) {
        std::optional<Feed> feed;
        {
            // The feed is copied under the lock and served after it is released, so a control
            // request arriving meanwhile cannot change an answer being written.
            auto guard = state.lock();
            feed = state.data<UpdateData>().stable;
        }
        if (!feed)
            return response.set_content(defaultStableFeed(request), "application/json");
        serveFeed(feed, response);
    });

    routes.Get("/app/version-beta.json", [&state](const httplib::Request &, httplib::Response &response) {
        std::optional<Feed> feed;
        {
            auto guard = state.lock();
            feed = state.data<UpdateData>().beta;
        }
        if (!feed)
            return sendError(response, 404, "not found");
        serveFeed(feed, response);
    });

    routes.Get("/app/download/(.+)", [&state](const httplib::Request &request, httplib::Response &response) {
        const std::string name = request.matches.str(1);
        std::optional<Installer> installer;
        {
            // The installer is copied out whole, because the map entry may be replaced as soon as
            // the lock is gone.
            auto guard = state.lock();
            auto &installers = state.data<UpdateData>().installers;
            if (const auto found = installers.find(name); found != installers.end())
                installer = found->second;
        }
        if (!installer)
            return sendError(response, 404, "not found");
        response.status = 200;
        if (!installer->chunked)
            return response.set_content(installer->bytes, "application/octet-stream");
        // The provider runs after this handler has returned, so it captures its own copy of the
        // bytes instead of referring to the local installer.
        response.set_chunked_content_provider(
            "application/octet-stream",
            [bytes = installer->bytes](std::size_t offset, httplib::DataSink &sink) {
                // Each call sends at most 4096 bytes from the offset httplib has reached. For
                // 10000 bytes the calls write 4096, 4096 and 1808; the third starts at 8192, and
                // 8192 + 4096 passes the end, so it also calls done(). An empty installer writes
                // nothing and is done on the first call.
                if (offset < bytes.size())
                    sink.write(bytes.data() + offset, std::min<std::size_t>(bytes.size() - offset, 4096));
                if (offset + 4096 >= bytes.size())
                    sink.done();
                return true;
            });
    });

    routes.Put("/__control/update/feed", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        // A missing channel becomes null, which equals neither name and so gets the 400 below.
        const Json channel = body->value("channel", Json());
        if (channel != "stable" && channel != "beta")
            return sendError(response, 400, "channel must be \"stable\" or \"beta\"");
        Feed feed;
        const Json status = body->value("status", Json(200));
        // The type test has to come first, because get<int>() throws on text. A fractional number
        // such as 200.0 is refused too.
        if (!status.is_number_integer() || status.get<int>() < 100 || status.get<int>() > 599)
            return sendError(response, 400, "status must be an HTTP status");
        feed.status = status.get<int>();
        // When both keys are given, "json" wins and "body" is ignored. Any JSON value is accepted
        // and served in dumped form; raw text also switches the type to text/plain, which lets a
        // script serve something that is not JSON.
        if (body->contains("json")) {
            feed.body = (*body)["json"].dump();
        } else if (body->contains("body")) {
            if (!(*body)["body"].is_string())
                return sendError(response, 400, "body must be text");
            feed.body = (*body)["body"].get<std::string>();
            feed.contentType = "text/plain";
        }
        {
            // The new feed replaces the channel's old one as a whole: a status set earlier is not
            // carried over, and the other channel stays as it was.
            auto guard = state.lock();
            auto &data = state.data<UpdateData>();
            (channel == "stable" ? data.stable : data.beta) = std::move(feed);
        }
        sendJson(response, Json{{"ok", true}});
    });

    routes.Put("/__control/update/installer", [&state](const httplib::Request &request, httplib::Response &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        // Absent fields become null and fail the is_string() tests, so they get a 400 just like
        // values of the wrong type. Those tests also guard the get<std::string>() calls, which
        // throw on anything but text.
        const Json name = body->value("name", Json());
        const Json encoded = body->value("base64", Json());
        if (!name.is_string() || !isPlainName(name.get<std::string>()))
            return sendError(response, 400, "name must be one plain file name");
        if (!encoded.is_string())
            return sendError(response, 400, "base64 must be text");
        // By default Qt skips characters that are not base64; with this option they make the
        // result test false, so damaged input is reported instead of being stored as different
        // bytes.
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(encoded.get<std::string>()),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return sendError(response, 400, "base64 does not decode");
        Installer installer{decoded.decoded.toStdString(), body->value("chunked", false)};
        // The digest covers the decoded bytes, the same ones the download route sends, not the
        // base64 text.
        const std::string digest =
            QCryptographicHash::hash(decoded.decoded, QCryptographicHash::Sha256).toHex().toStdString();
        // The size is read before the move below, which leaves installer.bytes unspecified.
        const std::size_t size = installer.bytes.size();
        {
            auto guard = state.lock();
            // Setting a name again replaces the earlier installer, its chunked flag included.
            state.data<UpdateData>().installers[name.get<std::string>()] = std::move(installer);
        }
        sendJson(response, Json{{"path", "/app/download/" + name.get<std::string>()},
                                {"size", size},
                                {"sha256", digest}});
    });
}

const AreaRegistrar updateRegistrar("update", addUpdateRoutes);

} // namespace

} // namespace devsvc
