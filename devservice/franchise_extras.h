#pragma once

#include "http_util.h"

#include <cstdint>
#include <string>
#include <vector>

// Franchise cards the catalogue itself does not hold, in forms the client must handle: one the
// service sends with id 0 (it cannot be saved and has no progress) and one without an average
// rating or a vote count. Both open a page by slug; their titles are catalogue titles outside
// every franchise.
namespace devsvc::franchise_extras {

struct Extra {
    std::string slug;
    std::string name;
    std::string description;
    std::vector<std::int64_t> titles;
    bool rated = true;
    int id = 0;
};

const std::vector<Extra> &all();
const Extra *find(const std::string &slug);
// By id; the one sent with id 0 is never found this way.
const Extra *find(std::int64_t id);
// The card as /api/franchise/cards sends it.
Json card(const Extra &extra, const std::string &origin);

} // namespace devsvc::franchise_extras
