#pragma once

#include "control.h"
#include "routes.h"

#include <httplib.h>

namespace devsvc {

// Routes control paths ("/__control/...") straight to their handlers. Every other request is
// logged, waits out any hold, then gets its scripted answer if one is queued, else the
// route's own answer: scripts take precedence over real routes.
void installDispatcher(httplib::Server &server, const Routes &routes, Control &control);

inline constexpr char kControlPrefix[] = "/__control/";

} // namespace devsvc
