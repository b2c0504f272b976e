/*
 * Puts one handler in front of every path for six HTTP methods and passes requests on to the route
 * table. Exceptions that escape a handler are logged to standard error and answered with a 500.
 */
#include "dispatcher.h"

#include <exception>
#include <iostream>

namespace devsvc {

void installDispatcher(httplib::Server &server, const Routes &routes, Control &control)
{
    // Captures by reference, so routes and control must outlive the server.
    auto handle = [&routes, &control](const httplib::Request &request,
                                      httplib::Response &response) {
        if (!request.path.starts_with(kControlPrefix)) {
            control.record(request);
            control.waitWhileHeld(request.method, request.path);
            // Taken after the hold, so an answer scripted while the request was waiting still
            // applies to it.
            if (auto answer = control.takeAnswer(request.method, request.path)) {
                // Delays go through control.sleep(), which shutdown can cut short.
                answer->apply(response, [&control](auto duration) { return control.sleep(duration); });
                return;
            }
        }
        routes.dispatch(request, response);
    };
    // Catch-alls: httplib reads the body before calling these, so the log sees it.
    const std::string everything = ".*";
    server.Get(everything, handle);
    server.Post(everything, handle);
    server.Put(everything, handle);
    server.Patch(everything, handle);
    server.Delete(everything, handle);
    server.Options(everything, handle);

    server.set_exception_handler([](const httplib::Request &request, httplib::Response &response,
                                    std::exception_ptr error) {
        // Stays in place when the thrown object is not a std::exception.
        std::string what = "unknown error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            what = e.what();
        } catch (...) {
        }
        std::cerr << "[devservice] " << request.method << ' ' << request.path << " failed: " << what
                  << std::endl;
        sendError(response, 500, "the stand-in failed: " + what);
    });
}

} // namespace devsvc
