/*
 * Keeps an ordered list of method, pattern and handler, and answers a request with the first entry
 * that fits both its path and method. Registration order therefore decides between overlapping
 * patterns.
 */
#include "routes.h"

#include "http_util.h"

namespace devsvc {

Routes &Routes::Get(const std::string &pattern, Handler handler)
{
    return add("GET", pattern, std::move(handler));
}

Routes &Routes::Post(const std::string &pattern, Handler handler)
{
    return add("POST", pattern, std::move(handler));
}

Routes &Routes::Put(const std::string &pattern, Handler handler)
{
    return add("PUT", pattern, std::move(handler));
}

Routes &Routes::Patch(const std::string &pattern, Handler handler)
{
    return add("PATCH", pattern, std::move(handler));
}

Routes &Routes::Delete(const std::string &pattern, Handler handler)
{
    return add("DELETE", pattern, std::move(handler));
}

Routes &Routes::add(const char *method, const std::string &pattern, Handler handler)
{
    // The pattern is compiled once, here, so a malformed one throws at registration and not during
    // a request.
    m_routes.push_back({method, std::regex(pattern), std::move(handler)});
    return *this;
}

void Routes::dispatch(const httplib::Request &request, httplib::Response &response) const
{
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    // httplib hands handlers a const view of a request it owns; filling in the matches is
    // what its own router does before calling a handler.
    auto &matches = const_cast<httplib::Request &>(request).matches;
    bool otherMethod = false;
    for (const Route &route : m_routes) {
        if (!std::regex_match(request.path, matches, route.pattern))
            continue;
        if (route.method == method) {
            route.handler(request, response);
            return;
        }
        // The search goes on, since a later route may have the same path with the right method.
        otherMethod = true;
    }
    // Drops groups left by a route that matched the path but not the method.
    matches = {};
    if (otherMethod)
        sendError(response, 405, "method not allowed");
    else
        sendError(response, 404, "not found");
}

} // namespace devsvc
