// Error ingestion: the client's batched error and fault reports.
//   POST /svc/api/errors/ingest   {"sent_at", "events": [...]}; kept with its "X-QN-Install"
// Control:
//   GET  /__control/errors        {"batches": [{"install": text or null, "batch": {...}}]}, in
//                                 arrival order

#include "http_util.h"
#include "registry.h"

#include <cstdio>

namespace devsvc {

namespace {

// Both handlers reach the one instance through state.data<Ingested>(), under state.lock(). Batches
// are only appended here, so the vector keeps arrival order.
struct Ingested {
    std::vector<Json> batches;
};

void addTelemetryRoutes(Routes &routes, State &state)
{
    routes.Post("/svc/api/errors/ingest", [&state](const auto &request, auto &response) {
        const auto body = readJsonBody(request, response);
        if (!body)
            return;
        if (!body->is_object() || !(*body)["events"].is_array())
            return sendError(response, 400, "events must be a list");
        // A missing header is stored as null, while a header sent with an empty value stays an
        // empty text, so the control answer can tell the two apart.
        const Json install = request.has_header("X-QN-Install") ? Json(request.get_header_value("X-QN-Install"))
                                                                 : Json(nullptr);
        const auto count = (*body)["events"].size();
        {
            // The lock covers just the append, leaving the log line and the answer outside it.
            auto guard = state.lock();
            state.data<Ingested>().batches.push_back(Json{{"install", install}, {"batch", *body}});
        }
        std::fprintf(stderr, "[errors] batch of %zu event(s) from install %s\n", count,
                     install.is_string() ? install.template get<std::string>().c_str() : "(none)");
        sendJson(response, Json{{"ok", true}, {"accepted", count}});
    });

    routes.Get("/__control/errors", [&state](const auto &, auto &response) {
        // The guard lives until the handler returns. Reading does not clear the list, so a second
        // GET repeats the same batches.
        auto guard = state.lock();
        Json batches = Json::array();
        for (const Json &batch : state.data<Ingested>().batches)
            batches.push_back(batch);
        sendJson(response, Json{{"batches", std::move(batches)}});
    });
}

const AreaRegistrar telemetryRegistrar("telemetry", addTelemetryRoutes);

} // namespace

} // namespace devsvc
