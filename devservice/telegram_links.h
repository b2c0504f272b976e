#pragma once

#include <map>
#include <string>

namespace devsvc {

// Which test accounts have a Telegram account linked: the Premium status reads it, the Telegram
// link routes change it. Reached through State::data under the lock.
struct TelegramLinks {
    std::map<std::string, bool> linked = {{"u-cleo", true}};
};

} // namespace devsvc
