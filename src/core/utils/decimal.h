#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <concepts>
#include <limits>
#include <optional>

// Which leading sign a decimal text may carry. Texts from outside differ here: a build number or
// an id in a link is digits alone, a cookie's Max-Age may be negative but never "+", a JSON
// number written as text may carry either sign.
enum class DecimalSign { None, MinusOnly, Either };

// What a value outside the target type gives: none, or the nearest bound (a cookie lifetime
// too long to count is "never expires" in practice, not a broken cookie).
enum class DecimalOverflow { Refuse, Clamp };

namespace decimal_detail {
std::optional<qint64> parse(QByteArrayView text, DecimalSign sign, DecimalOverflow overflow,
                            qint64 min, qint64 max);
std::optional<qint64> parse(QStringView text, DecimalSign sign, DecimalOverflow overflow,
                            qint64 min, qint64 max);
} // namespace decimal_detail

// A whole number written in decimal: the allowed sign, then one or more ASCII digits, nothing
// else. No white space (callers that take padded text trim it first: the choice is theirs),
// no exponent, no fraction. QString::toLongLong would take " 42" and "+42" alike.
template<std::integral T = qint64, typename Text>
std::optional<T> parseDecimal(const Text &text, DecimalSign sign = DecimalSign::Either,
                              DecimalOverflow overflow = DecimalOverflow::Refuse)
{
    static_assert(sizeof(T) <= sizeof(qint64) && std::numeric_limits<T>::is_signed,
                  "a signed type of at most 64 bits");
    const auto value = decimal_detail::parse(text, sign, overflow, std::numeric_limits<T>::min(),
                                             std::numeric_limits<T>::max());
    return value ? std::optional<T>(T(*value)) : std::nullopt;
}
