#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace devsvc {

struct WholeFile {};
struct Unsatisfiable {};
struct ByteSpan {
    std::uint64_t first;
    std::uint64_t length;
};

// The answer to a Range header for a file of `size` bytes. One range of "bytes" is served;
// anything else (several ranges, other units, a malformed header) gets the whole file, as
// HTTP allows.
std::variant<WholeFile, ByteSpan, Unsatisfiable> resolveRange(std::string_view header,
                                                              std::uint64_t size);

} // namespace devsvc
