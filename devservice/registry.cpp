#include "registry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace devsvc {

namespace {

// Filled during static initialisation, so it must exist before the first registrar runs.
std::vector<std::pair<std::string, AreaSetup>> &areas()
{
    static std::vector<std::pair<std::string, AreaSetup>> registered;
    return registered;
}

} // namespace

AreaRegistrar::AreaRegistrar(const char *area, AreaSetup setup)
{
    areas().emplace_back(area, setup);
}

void addAreaRoutes(Routes &routes, State &state)
{
    auto ordered = areas();
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[area, setup] : ordered)
        setup(routes, state);
}

} // namespace devsvc
