#pragma once

#include <httplib.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace devsvc {

// The service's route table. It has httplib::Server's shape, but the dispatcher runs it only
// after the request log, holds and scripted answers have had their turn (httplib's own
// pre-routing hook runs before the body is read, so it could neither log bodies nor answer a
// POST from a script without leaving its body on the connection).
class Routes
{
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    // A pattern matches the whole decoded path; its groups arrive in request.matches.
    Routes &Get(const std::string &pattern, Handler handler); // HEAD too, without the body
    Routes &Post(const std::string &pattern, Handler handler);
    Routes &Put(const std::string &pattern, Handler handler);
    Routes &Patch(const std::string &pattern, Handler handler);
    Routes &Delete(const std::string &pattern, Handler handler);

    // Runs the first route of the request's method whose pattern matches; otherwise answers
    // 405 when another method would match, else 404.
    void dispatch(const httplib::Request &request, httplib::Response &response) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };

    Routes &add(const char *method, const std::string &pattern, Handler handler);

    std::vector<Route> m_routes;
};

} // namespace devsvc
