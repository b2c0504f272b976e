#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

// The resume point of an episode of a series other than the one the viewer is on.
struct EpisodeMark {
    int position = 0; // seconds
    int duration = 0; // seconds
    std::optional<QString> fileKey{};

    // [position, duration] or [position, duration, fileKey]
    Json toJson() const;
    // Lenient by element: a missing or mistyped element reads as 0 or none.
    static EpisodeMark fromJson(const Json &array);

    bool operator==(const EpisodeMark &) const = default;
};

// Marks under their episode keys ("3@s1"), oldest first. Putting a key that is already there
// replaces its mark in place, so the order is the order in which keys first appeared; the
// 200-mark cap drops from the front.
class EpisodeMarks
{
public:
    using Item = std::pair<QString, EpisodeMark>;

    bool isEmpty() const { return m_items.empty(); }
    qsizetype size() const { return qsizetype(m_items.size()); }
    const std::vector<Item> &items() const { return m_items; }

    const EpisodeMark *find(const QString &key) const;
    void put(const QString &key, const EpisodeMark &mark);
    void remove(const QString &key);
    // Keeps the newest `count`.
    void keepNewest(qsizetype count);

    bool operator==(const EpisodeMarks &) const = default;

private:
    std::vector<Item> m_items;
};
