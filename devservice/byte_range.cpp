/*
 * Turns the text of a Range header and a file size into the whole file, one span inside the file,
 * or a refusal. Text that does not parse falls back to the whole file, while a well-formed range
 * that selects no byte is refused.
 */
#include "byte_range.h"

#include <charconv>
#include <optional>

namespace devsvc {

namespace {

std::optional<std::uint64_t> digits(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first non-digit, so the end check is what rejects "12x"; a
    // number past 64 bits sets the error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::variant<WholeFile, ByteSpan, Unsatisfiable> resolveRange(std::string_view header,
                                                              std::uint64_t size)
{
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit))
        return WholeFile{};
    const std::string_view bounds = header.substr(unit.size());
    const auto dash = bounds.find('-');
    if (dash == std::string_view::npos || bounds.find(',') != std::string_view::npos)
        return WholeFile{};
    const std::string_view from = bounds.substr(0, dash);
    const std::string_view to = bounds.substr(dash + 1);

    if (from.empty()) { // the last n bytes
        const auto count = digits(to);
        if (!count)
            return WholeFile{};
        if (*count == 0 || size == 0)
            return Unsatisfiable{};
        const std::uint64_t length = *count < size ? *count : size;
        return ByteSpan{size - length, length};
    }
    const auto first = digits(from);
    if (!first)
        return WholeFile{};
    // An empty file would wrap size - 1 round to the largest integer.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!to.empty()) {
        const auto end = digits(to);
        if (!end || *end < *first)
            return WholeFile{};
        last = *end < last ? *end : last;
    }
    if (*first >= size)
        return Unsatisfiable{};
    // "bytes=90-200" of 100 bytes: last is cut to 99, the length is 10.
    return ByteSpan{*first, last - *first + 1};
}

} // namespace devsvc
