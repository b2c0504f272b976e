#pragma once

// The social area's people and follows, for the routes of public profiles. Call with the state
// lock held.

#include "state.h"

#include <cstdint>
#include <optional>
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

// What a member does to a message of one of their circles, as the member's own requests would.
// Both answer an error text, empty when it was done.
std::string reactAs(State &state, std::int64_t messageId, const std::string &user, const std::string &emoji, bool on);
// No option withdraws the member's vote.
std::string voteAs(State &state, std::int64_t messageId, const std::string &user, std::optional<int> option);

// A large circle for measuring the chat room: ada owns it beside `members` made-up members, and it
// holds `messages` messages of the usual mix (short and long texts, replies, edits, reactions,
// shared titles, polls, joins) over the last two months. Answers its id.
std::int64_t addLargeCircle(State &state, int members, int messages);

} // namespace devsvc::social
