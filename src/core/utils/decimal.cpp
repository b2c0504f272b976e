/*
 * Parses whole decimal numbers from byte or UTF-16 text, bounded by max, or by min after a minus
 * sign. Both overloads pass their characters to one template, so the rules for signs, digits and
 * overflow are the same for both. Spaces, an empty text or a sign alone give no value.
 */
#include "core/utils/decimal.h"

namespace {

template<typename Char>
std::optional<qint64> parseChars(const Char *begin, const Char *end, DecimalSign sign,
                                 DecimalOverflow overflow, qint64 min, qint64 max)
{
    bool negative = false;
    if (begin != end && (*begin == Char('-') || *begin == Char('+'))) {
        const bool minus = *begin == Char('-');
        if (sign == DecimalSign::None || (sign == DecimalSign::MinusOnly && !minus))
            return std::nullopt;
        negative = minus;
        ++begin;
    }
    if (begin == end)
        return std::nullopt;
    // The magnitude the sign allows; past it the digits are still checked before the answer.
    const quint64 limit = negative ? quint64(-(min + 1)) + 1 : quint64(max);
    // The limit adds 1 before negating because -min would overflow for the smallest qint64; a min
    // of -128 gives 128.
    quint64 magnitude = 0;
    bool over = false;
    for (const Char *c = begin; c != end; ++c) {
        if (*c < Char('0') || *c > Char('9'))
            return std::nullopt;
        const unsigned digit = unsigned(*c - Char('0'));
        // Tested before multiplying, so the magnitude cannot wrap. With limit 127, "128" reaches
        // 12 and digit 8: (127 - 8) / 10 is 11, so it is over, while "127" passes with 12.
        if (!over && magnitude > (limit - digit) / 10)
            over = true;
        if (!over)
            magnitude = magnitude * 10 + digit;
    }
    if (over) {
        if (overflow == DecimalOverflow::Refuse)
            return std::nullopt;
        return negative ? min : max;
    }
    if (!negative)
        return qint64(magnitude);
    // -(2^63) has no positive twin: build it from the magnitude less one.
    return magnitude == 0 ? 0 : -qint64(magnitude - 1) - 1;
}

} // namespace

namespace decimal_detail {

std::optional<qint64> parse(QByteArrayView text, DecimalSign sign, DecimalOverflow overflow,
                            qint64 min, qint64 max)
{
    return parseChars(text.data(), text.data() + text.size(), sign, overflow, min, max);
}

std::optional<qint64> parse(QStringView text, DecimalSign sign, DecimalOverflow overflow,
                            qint64 min, qint64 max)
{
    return parseChars(text.utf16(), text.utf16() + text.size(), sign, overflow, min, max);
}

} // namespace decimal_detail
