// Library imports: the upload of another service's export files and the job that matches them.
//   POST /svc/api/imports/letterboxd/        multipart "options", "source", "file", "file2"?
//                                            -> {"job": {...}}; 400 for wrong parts, options or
//                                            file kinds, 413 past 200 MiB of files
//   GET  /svc/api/imports/letterboxd/latest  {"job": the user's latest job or null}
//   GET  /svc/api/imports/letterboxd/<id>    {"job": {...}}; 404 for another user's job
// A job moves one step per read: queued, processing with matches pending, processing with none,
// then completed (or failed: with an error when a file name holds "fail", without one when it
// holds "silent"). Each job also tells the size and FNV-1a hash of every file it received, so
// tests see that a part arrived intact. The demo run gives ada a completed import, and cleo one
// that is running when she signs in; there a job moves by the clock instead, about 20 s from its
// start (cleo's from her first read) to its end.
//   POST /__control/imports/job {"user", "step"?: 0..3, "fails"?: bool, "error"?: bool}
//        -> {"id"}: plants a job for the user, moved one step per read as above

#include "accounts.h"
#include "registry.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>

namespace devsvc {

namespace {

// What one upload may carry in files; the multipart envelope around them is allowed besides.
constexpr std::size_t kMaxUpload = std::size_t(200) << 20;
constexpr std::size_t kEnvelope = std::size_t(64) << 10;
constexpr int kDemoRunSeconds = 20;

using ImportClock = std::chrono::steady_clock;

struct ReceivedFile {
    std::string field;
    std::string name;
    std::string contentType;
    std::size_t size = 0;
    std::uint64_t hash = 0;
};

struct ImportJobState {
    std::int64_t id = 0;
    std::string user;
    std::string source;
    int step = 0; // 0 queued, 1 processing with pending matches, 2 processing, 3 ended
    bool fails = false;
    bool silent = false;
    std::vector<ReceivedFile> files;
    // Demo jobs move by the clock from this moment (unset: from the first read).
    bool timed = false;
    std::optional<ImportClock::time_point> startedAt;
};

struct Imports {
    std::vector<ImportJobState> jobs;
    std::int64_t nextId = 41;
    bool seeded = false;
};

std::uint64_t fnv1a(const std::string &bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A demo job's step and counters after `elapsed` seconds of its run.
Json timedJobJson(const ImportJobState &job, double elapsed)
{
    constexpr int total = 240;
    Json o{{"id", std::to_string(job.id)}, {"source", job.source}};
    const double share = std::clamp(elapsed / kDemoRunSeconds, 0.0, 1.0);
    const int processed = int(total * share);
    if (elapsed < 2) {
        o.update({{"state", "queued"}, {"totalItems", 0}});
    } else if (share < 1.0) {
        o.update({{"state", "processing"}, {"totalItems", total}, {"processedItems", processed},
                  {"addedNow", processed * 9 / 10}, {"pendingMatch", share < 0.8 ? total - processed : 0}});
    } else {
        o.update({{"state", "completed"}, {"totalItems", total}, {"processedItems", total}, {"importedItems", 226},
                  {"addedNow", 226}, {"pendingMatch", 0}, {"unmatchedCount", 14}});
    }
    return o;
}

Json jobJson(const ImportJobState &job)
{
    if (job.timed) {
        const double elapsed =
            job.startedAt ? std::chrono::duration<double>(ImportClock::now() - *job.startedAt).count() : 0.0;
        return timedJobJson(job, elapsed);
    }
    constexpr int total = 120;
    Json o{{"id", job.id % 2 ? Json(std::to_string(job.id)) : Json(job.id)}};
    Json files = Json::array();
    for (const ReceivedFile &f : job.files)
        files.push_back({{"field", f.field}, {"name", f.name}, {"contentType", f.contentType},
                         {"size", f.size}, {"fnv1a", std::to_string(f.hash)}});
    switch (job.step) {
    case 0:
        o["state"] = "queued";
        o["totalItems"] = 0;
        break;
    case 1:
        o.update({{"state", "processing"}, {"totalItems", total}, {"processedItems", "40"}, {"addedNow", 31},
                  {"pendingMatch", 9}});
        break;
    case 2:
        o.update({{"state", "processing"}, {"totalItems", total}, {"processedItems", 110.0}, {"addedNow", 96},
                  {"pendingMatch", 0}});
        break;
    default:
        if (job.fails) {
            o.update({{"state", "failed"}, {"totalItems", total}, {"processedItems", 110}});
            o["error"] = job.silent ? Json(nullptr) : Json("The export could not be read.");
        } else {
            o.update({{"state", "completed"}, {"totalItems", total}, {"processedItems", total},
                      {"importedItems", 112}, {"addedNow", 112}, {"pendingMatch", 0}, {"unmatchedCount", 8}});
        }
    }
    o["source"] = job.source;
    o["files"] = std::move(files);
    return o;
}

Imports &importsOf(State &state)
{
    Imports &imports = state.data<Imports>();
    if (!imports.seeded) {
        imports.seeded = true;
        if (state.options().demo) {
            ImportJobState done;
            done.id = imports.nextId++;
            done.user = "u-ada";
            done.source = "letterboxd";
            done.step = 3;
            done.files = {{"file", "letterboxd-ada-2025-11-02.zip", "application/zip", 48213, 0}};
            imports.jobs.push_back(std::move(done));
            ImportJobState running;
            running.id = imports.nextId++;
            running.user = "u-cleo";
            running.source = "trakt";
            running.files = {{"file", "trakt-cleo-export.zip", "application/zip", 91544, 0}};
            running.timed = true;
            imports.jobs.push_back(std::move(running));
        }
    }
    return imports;
}

std::string lowerCase(std::string text)
{
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Why the upload is refused, or empty when it is sound.
std::string refusal(const httplib::Request &request, std::string &source)
{
    if (!request.is_multipart_form_data())
        return "expected a multipart upload";
    for (const auto &[name, part] : request.files)
        if (name != "options" && name != "source" && name != "file" && name != "file2")
            return "unexpected part \"" + name + "\"";
    if (request.files.count("options") != 1 || request.files.count("source") != 1 || request.files.count("file") != 1
        || request.files.count("file2") > 1)
        return "expected options, source, file and at most file2";
    const Json options = Json::parse(request.files.find("options")->second.content, nullptr, false);
    if (!options.is_object() || options.size() != 5)
        return "options must be an object of five flags";
    for (const char *key : {"watched", "watchlist", "liked", "ratings", "reviews"})
        if (!options.contains(key) || !options[key].is_boolean())
            return std::string("options.") + key + " must be a boolean";
    source = request.files.find("source")->second.content;
    if (source != "letterboxd" && source != "imdb" && source != "trakt")
        return "unknown source";
    const std::string extension = source == "imdb" ? ".csv" : ".zip";
    if (source != "imdb" && request.files.count("file2"))
        return "this source takes one file";
    for (const char *field : {"file", "file2"}) {
        const auto it = request.files.find(field);
        if (it == request.files.end())
            continue;
        const std::string name = lowerCase(it->second.filename);
        if (name.size() < extension.size() || name.substr(name.size() - extension.size()) != extension)
            return "a " + source + " export is a " + extension + " file";
    }
    return {};
}

void addImportsRoutes(Routes &routes, State &state)
{
    routes.Post("/svc/api/imports/letterboxd/", [&state](const auto &request, auto &response) {
        const std::string length = request.get_header_value("Content-Length");
        if (!length.empty() && std::stoull(length) > kMaxUpload + kEnvelope)
            return sendError(response, 413, "The upload is larger than 200 MiB.");
        std::string source;
        if (const std::string why = refusal(request, source); !why.empty())
            return sendError(response, 400, why);
        std::size_t carried = 0;
        for (const char *field : {"file", "file2"})
            if (const auto it = request.files.find(field); it != request.files.end())
                carried += it->second.content.size();
        if (carried > kMaxUpload)
            return sendError(response, 413, "The upload is larger than 200 MiB.");
        ImportJobState job;
        job.source = source;
        job.timed = state.options().demo;
        job.startedAt = ImportClock::now();
        for (const char *field : {"file", "file2"}) {
            const auto it = request.files.find(field);
            if (it == request.files.end())
                continue;
            const auto &part = it->second;
            std::cerr << "[imports] received " << field << " \"" << part.filename << "\" (" << part.content.size()
                      << " bytes)" << std::endl;
            job.files.push_back({field, part.filename, part.content_type, part.content.size(), fnv1a(part.content)});
            job.fails = job.fails || part.filename.find("fail") != std::string::npos
                        || part.filename.find("silent") != std::string::npos;
            job.silent = job.silent || part.filename.find("silent") != std::string::npos;
        }
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        Imports &imports = importsOf(state);
        job.id = imports.nextId++;
        job.user = *user;
        imports.jobs.push_back(std::move(job));
        sendJson(response, Json{{"job", jobJson(imports.jobs.back())}}, 201);
    });

    const auto read = [&state](const httplib::Request &request, httplib::Response &response, bool latest) {
        auto guard = state.lock();
        const auto user = sessionUser(request, state);
        if (!user)
            return sendError(response, 401, "Unauthorized");
        Imports &imports = importsOf(state);
        ImportJobState *found = nullptr;
        for (ImportJobState &job : imports.jobs)
            if (latest ? job.user == *user : std::to_string(job.id) == request.matches.str(1))
                found = &job;
        if (!found && latest)
            return sendJson(response, Json{{"job", nullptr}});
        if (!found || found->user != *user)
            return sendError(response, 404, "Import not found");
        if (found->timed && !found->startedAt)
            found->startedAt = ImportClock::now();
        const Json answer{{"job", jobJson(*found)}};
        found->step = std::min(found->step + 1, 3); // the service moves on between reads
        sendJson(response, answer);
    };
    routes.Post("/__control/imports/job", [&state](const httplib::Request &request, httplib::Response &response) {
        const Json body = Json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("user") || !body["user"].is_string())
            return sendError(response, 400, "expected {\"user\"}");
        auto guard = state.lock();
        Imports &imports = importsOf(state);
        ImportJobState job;
        job.id = imports.nextId++;
        job.user = body["user"].get<std::string>();
        job.source = "letterboxd";
        job.step = std::clamp(body.value("step", 0), 0, 3);
        job.fails = body.value("fails", false);
        job.silent = job.fails && !body.value("error", true);
        imports.jobs.push_back(job);
        sendJson(response, Json{{"id", std::to_string(job.id)}});
    });
    routes.Get("/svc/api/imports/letterboxd/latest",
               [read](const auto &request, auto &response) { read(request, response, true); });
    routes.Get("/svc/api/imports/letterboxd/([^/]+)",
               [read](const auto &request, auto &response) { read(request, response, false); });
}

const AreaRegistrar importsRegistrar("imports", addImportsRoutes);

} // namespace

} // namespace devsvc
