#pragma once

#include <QString>

#include <array>
#include <optional>

// The three marks a viewer puts on a title, in the service's order. Views name them by their
// path words.
enum class Interaction { watchlist, watched, liked };

inline constexpr std::array<Interaction, 3> kInteractions = {Interaction::watchlist, Interaction::watched,
                                                             Interaction::liked};

// The word that names the mark in the service's interaction paths and in the keys of its reply.
QString pathWord(Interaction kind);
std::optional<Interaction> interactionFromPathWord(const QString &word);
// "Interaction.watched"
QString toString(Interaction kind);

// One announced change of a mark.
struct InteractionChange {
    Interaction kind = Interaction::watchlist;
    qint64 contentId = 0;
    bool active = false;
    bool settled = false;   // the service confirmed it
    bool rollback = false;  // it undoes an optimistic change that the service refused

    // InteractionChange(watched, 42, active: true, settled)
    QString toString() const;
    bool operator==(const InteractionChange &) const = default;
};
