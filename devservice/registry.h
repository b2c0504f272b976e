#pragma once

#include "routes.h"
#include "state.h"

namespace devsvc {

// One routes file per area registers itself with a file-scope registrar:
//
//   namespace {
//   void addRoutes(devsvc::Routes &routes, devsvc::State &state) { routes.Get(...); }
//   const devsvc::AreaRegistrar registrar("lists", addRoutes);
//   }
//
// API routes live under "/svc/api/"; an area's own control routes under "/__control/<area>/".
using AreaSetup = void (*)(Routes &routes, State &state);

class AreaRegistrar
{
public:
    AreaRegistrar(const char *area, AreaSetup setup);
};

// Adds every registered area's routes, in the order of their names.
void addAreaRoutes(Routes &routes, State &state);

} // namespace devsvc
