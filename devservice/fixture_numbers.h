#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace devsvc::streams {

constexpr std::int64_t kMegabyte = 1'048'576;

// "07" for 7, as release names write seasons and episodes.
inline std::string twoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

} // namespace devsvc::streams
