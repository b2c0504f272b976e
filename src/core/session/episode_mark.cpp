/*
 * Converts episode resume points to short JSON arrays and back, and keeps them in a vector
 * searched from the front. The order of that vector stands for age, so put() appends new keys and
 * keepNewest() cuts at the start.
 */
#include "core/session/episode_mark.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int wholeSeconds(const Json &value)
{
    // Marks are read leniently: a number that is no usable whole count reads as 0.
    const double v = value.get<double>();
    // Checked before the cast, since converting a double outside the int range is undefined. A
    // value of 12.9 passes and becomes 12.
    if (!std::isfinite(v) || std::abs(v) > double(std::numeric_limits<int>::max()))
        return 0;
    return int(std::trunc(v));
}

} // namespace

Json EpisodeMark::toJson() const
{
    Json array = Json::array({position, duration});
    if (fileKey)
        array.push_back(fileKey->toStdString());
    return array;
}

EpisodeMark EpisodeMark::fromJson(const Json &array)
{
    EpisodeMark mark;
    if (!array.is_array())
        return mark;
    if (!array.empty() && array[0].is_number())
        mark.position = wholeSeconds(array[0]);
    if (array.size() >= 2 && array[1].is_number())
        mark.duration = wholeSeconds(array[1]);
    if (array.size() >= 3 && array[2].is_string())
        mark.fileKey = toQString(array[2]);
    return mark;
}

// The pointer leads into the vector; use it before the next change to the marks.
const EpisodeMark *EpisodeMarks::find(const QString &key) const
{
    for (const auto &[k, mark] : m_items)
        if (k == key)
            return &mark;
    return nullptr;
}

void EpisodeMarks::put(const QString &key, const EpisodeMark &mark)
{
    for (auto &[k, held] : m_items) {
        if (k == key) {
            held = mark;
            return;
        }
    }
    m_items.emplace_back(key, mark);
}

void EpisodeMarks::remove(const QString &key)
{
    std::erase_if(m_items, [&](const Item &item) { return item.first == key; });
}

void EpisodeMarks::keepNewest(qsizetype count)
{
    // With 203 marks and a count of 200, the first three go.
    if (size() > count)
        m_items.erase(m_items.begin(), m_items.begin() + (size() - count));
}
