// Premium download folders: a title's top folders and one folder's folders or files, a page at a
// time. The answers carry the forms the client must tolerate.
//   GET /svc/api/premium/download/<id>?type=SERIES
//        {"kind": "nodes", "nodes": [...]}: three season folders, one named by "button_id" (a
//        number), one of folders ("kind": "menu"), beside an entry without ids and one that is
//        not an object. Fixed titles answer otherwise:
//          990101  a files answer without "kind" ({"files": [...]}, no paging members)
//          990102  "[]"
//          990103  wrong types ({"kind": "nodes", "nodes": "none"})
//   GET /svc/api/premium/download/node/<buttonId>?contentId&offset&limit
//        A folder's files: {"kind": "files", "files": [...], "total", "offset", "pageSize"} with
//        names "Show.S01E07.1080p.WEB-DL.x264.mkv"; the button id arrives decoded, so ids with "/"
//        and spaces name folders too. Folders of the fixture:
//          "menu..."   {"kind": "nodes"}: two folders of files ("part/<menu>/a" and "/b")
//          "repeat..." every page repeats the first page's files
//          "holes..."  a page of entries some without ids (null "messageId", missing "fileId")
//          "short..."  total 80, but the page at offset 50 is empty
//          "big..."    total 130 (three pages); any other folder total 12
//          "pages..."  total 120 (three pages)
//          "dups..."   total 60; every page lists the first file once more, later pages the
//                      second too
//          "k2000..."  total 2,000 (forty pages)
//        limit must be 1 to 50 (400 otherwise); offset 0 or more.
//   Title 990201 has the folders its season buttons (routes_content.cpp) are matched against:
//   one by token ("tok-one", labelled otherwise), "Season 2" (key), "Season 3 Dual" (bare),
//   "Season 4" (stripped), "Season 5" (two buttons), and "Specials", which no button names.

#include "demo_media.h"
#include "http_util.h"
#include "registry.h"

#include <algorithm>
#include <optional>

#include <string>

namespace devsvc {

namespace {

constexpr int kMaxPageLimit = 50;

std::optional<long long> wholeQuery(const httplib::Request &request, const char *name, long long fallback)
{
    if (!request.has_param(name))
        return fallback;
    const std::string text = request.get_param_value(name);
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

std::string twoDigits(long long n)
{
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

Json fileEntry(long long contentId, long long index)
{
    const long long episode = index + 1;
    return Json{{"fileId", contentId * 1000 + index},
                {"channelId", -1002000000000LL - contentId},
                {"messageId", 70000 + index},
                {"name", "Show.S01E" + twoDigits(episode) + ".1080p.WEB-DL.x264.mkv"},
                {"sizeBytes", demo::media() ? demo::media()->sizeBytes : 350LL * 1048576 + index * 1000}};
}

bool startsWith(const std::string &text, const char *prefix)
{
    return text.rfind(prefix, 0) == 0;
}

Json seasonFolders(long long contentId)
{
    const std::string id = std::to_string(contentId);
    Json nodes = Json::array();
    nodes.push_back(Json{{"buttonId", "s" + id + "/season 1"}, {"label", "Season 1"}, {"kind", "files"},
                         {"token", "season-1"}, {"fileCount", 12},
                         {"totalBytes", demo::media() ? 12.0 * double(demo::media()->sizeBytes) : 4.5e9}});
    nodes.push_back(Json{{"button_id", contentId * 10 + 2}, {"label", "Season 2"}, {"token", "season-2"},
                         {"fileCount", 10.0}});
    nodes.push_back(Json{{"buttonId", "menu-" + id}, {"label", "Extras"}, {"kind", "menu"}});
    nodes.push_back(Json{{"label", "Without an id"}});
    nodes.push_back("not an object");
    return Json{{"kind", "nodes"}, {"nodes", std::move(nodes)}};
}

Json matchingFolders()
{
    Json nodes = Json::array();
    nodes.push_back(Json{{"buttonId", "dups-1"}, {"label", "Complete first season"}, {"token", "tok-one"},
                         {"fileCount", 12}, {"totalBytes", 4.2e9}});
    nodes.push_back(Json{{"buttonId", "k2000-2"}, {"label", "Season 2"}, {"fileCount", 2000}});
    nodes.push_back(Json{{"buttonId", "holes-3"}, {"label", "Season 3 Dual"}, {"fileCount", 12}});
    nodes.push_back(Json{{"buttonId", "short-4"}, {"label", "Season 4"}, {"fileCount", 80}});
    nodes.push_back(Json{{"buttonId", "pages-5"}, {"label", "Season 5"}, {"fileCount", 120},
                         {"totalBytes", 42e9}});
    nodes.push_back(Json{{"buttonId", "menu-specials"}, {"label", "Specials"}, {"kind", "menu"}});
    return Json{{"kind", "nodes"}, {"nodes", std::move(nodes)}};
}

void addPremiumDownloadRoutes(Routes &routes, State &)
{
    routes.Get("/svc/api/premium/download/([0-9]{1,12})", [](const auto &request, auto &response) {
        const long long contentId = std::stoll(request.matches.str(1));
        if (request.get_param_value("type") != "SERIES")
            return sendError(response, 400, "type must be SERIES");
        if (contentId == 990101) {
            Json files = Json::array();
            for (int i = 0; i < 3; ++i)
                files.push_back(fileEntry(contentId, i));
            return sendJson(response, Json{{"files", std::move(files)}});
        }
        if (contentId == 990102)
            return sendJson(response, Json::array());
        if (contentId == 990103)
            return sendJson(response, Json{{"kind", "nodes"}, {"nodes", "none"}});
        if (contentId == 990201)
            return sendJson(response, matchingFolders());
        sendJson(response, seasonFolders(contentId));
    });

    routes.Get("/svc/api/premium/download/node/(.+)", [](const auto &request, auto &response) {
        const std::string button = request.matches.str(1);
        const auto contentId = wholeQuery(request, "contentId", 0);
        const auto offset = wholeQuery(request, "offset", 0);
        const auto limit = wholeQuery(request, "limit", kMaxPageLimit);
        if (!contentId || !offset || !limit || *limit < 1 || *limit > kMaxPageLimit)
            return sendError(response, 400, "contentId, offset and limit must be whole numbers (limit 1 to 50)");
        if (startsWith(button, "menu")) {
            Json nodes = Json::array();
            nodes.push_back(Json{{"buttonId", "part/" + button + "/a"}, {"label", "Part A"}, {"fileCount", 12}});
            nodes.push_back(Json{{"buttonId", "part/" + button + "/b"}, {"label", "Part B"}, {"fileCount", 12}});
            return sendJson(response, Json{{"kind", "nodes"}, {"nodes", std::move(nodes)}});
        }
        long long total = 12;
        if (startsWith(button, "big"))
            total = 130;
        else if (startsWith(button, "pages"))
            total = 120;
        else if (startsWith(button, "k2000"))
            total = 2000;
        else if (startsWith(button, "dups"))
            total = 60;
        else if (startsWith(button, "short"))
            total = 80;
        const bool repeat = startsWith(button, "repeat");
        const long long first = repeat ? 0 : *offset;
        Json files = Json::array();
        if (!(startsWith(button, "short") && *offset >= 50)) {
            for (long long i = first; i < std::min(total, first + *limit); ++i) {
                Json entry = fileEntry(*contentId, i);
                if (startsWith(button, "holes") && i % 4 == 1)
                    entry["messageId"] = nullptr;
                if (startsWith(button, "holes") && i % 4 == 2)
                    entry.erase("fileId");
                files.push_back(std::move(entry));
            }
        }
        const long long pageSize = static_cast<long long>(files.size());
        if (startsWith(button, "dups") && !files.empty()) {
            // The first page lists a file twice; a later page repeats files already listed.
            files.push_back(fileEntry(*contentId, 0));
            if (*offset > 0)
                files.push_back(fileEntry(*contentId, 1));
        }
        sendJson(response, Json{{"kind", "files"},
                                {"files", std::move(files)},
                                {"total", repeat ? 60 : total},
                                {"offset", *offset},
                                {"pageSize", pageSize}});
    });
}

const AreaRegistrar premiumDownloadRegistrar("premium_download", addPremiumDownloadRoutes);

} // namespace

} // namespace devsvc
