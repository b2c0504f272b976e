/*
 * Translates interaction kinds to path words and back, and prints a change as readable text. The
 * reverse lookup compares against pathWord itself, so the two directions cannot drift apart.
 */
#include "core/session/interaction.h"

QString pathWord(Interaction kind)
{
    switch (kind) {
    case Interaction::watchlist:
        return QStringLiteral("watchlist");
    case Interaction::watched:
        return QStringLiteral("watched");
    case Interaction::liked:
        return QStringLiteral("liked");
    }
    return {};
}

std::optional<Interaction> interactionFromPathWord(const QString &word)
{
    // The match is exact, including case.
    for (Interaction kind : kInteractions)
        if (pathWord(kind) == word)
            return kind;
    return std::nullopt;
}

QString toString(Interaction kind)
{
    return QStringLiteral("Interaction.") + pathWord(kind);
}

QString InteractionChange::toString() const
{
    // Gives, for example, "InteractionChange(liked, 42, active: true, rollback)"; the last flags
    // appear only when set.
    QString text = QStringLiteral("InteractionChange(") + pathWord(kind) + QStringLiteral(", ")
        + QString::number(contentId) + QStringLiteral(", active: ")
        + (active ? QStringLiteral("true") : QStringLiteral("false"));
    if (rollback)
        text += QStringLiteral(", rollback");
    if (settled)
        text += QStringLiteral(", settled");
    return text + QLatin1Char(')');
}
