#pragma once

// Every user list of one run in one store: the catalogue's public lists (ids 1-41, copied at
// first use so that their owners may change them) and the lists users make (ids from 5001). A
// list belongs to the account whose handle matches its owner handle (trimmed, any case).

#include "catalogue_fixtures.h"
#include "state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devsvc {

inline constexpr int kFirstOwnListId = 5001;

struct ListStore {
    std::vector<catalogue::PublicList> lists; // by id: the catalogue's, then users' own
    std::vector<std::string> seededUsers;
    int nextId = kFirstOwnListId;
    bool demo = false;

    catalogue::PublicList *find(std::int64_t id);
    // The lists the account made itself, in the order it made them (seeded on first use).
    std::vector<catalogue::PublicList *> ownOf(const std::string &user);
    catalogue::PublicList &add(const std::string &user, std::string name, std::string visibility,
                               std::vector<std::int64_t> titles);
    void erase(std::int64_t id);
};

// The store of the run, filled on first use.
ListStore &listStore(State &state);

// The account that owns a list, or none (a list of the catalogue's made-up owners).
std::optional<std::string> listOwnerAccount(const catalogue::PublicList &list);

} // namespace devsvc
