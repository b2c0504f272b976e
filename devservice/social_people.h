#pragma once

// The social area's people and follows, for the routes of public profiles. Call with the state
// lock held.

#include "state.h"

#include <string>
#include <vector>

namespace devsvc::social {

struct PublicPerson {
    std::string id;
    std::string name;
    std::string handle;
    bool useDisplayKey = true; // "displayUsername", else "username"
    int face = 0;              // 0: no picture
    bool premium = false;
};

std::vector<PublicPerson> publicPeople(State &state);
bool isFollowing(State &state, const std::string &follower, const std::string &followee);
void stopFollowing(State &state, const std::string &follower, const std::string &followee);

} // namespace devsvc::social
