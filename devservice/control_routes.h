#pragma once

#include "control.h"
#include "routes.h"
#include "state.h"

namespace devsvc {

// The routes under "/__control/" through which tests steer the service:
//   POST /__control/script   {"path", "method"?, "answers": [answer...]}  (see ScriptedAnswer)
//   POST /__control/hold     {"path", "method"?}
//   POST /__control/release  {"path", "method"?}  -> {"ok": true, "released": n}
//   GET  /__control/log?prefix=P | ?path=EXACT    -> {"count": n, "entries": [...]}
//   POST /__control/reset                          scripts, holds, log and every area's state
void addControlRoutes(Routes &routes, Control &control, State &state);

} // namespace devsvc
