/*
 * Builds the records of offline playback: file paths, steps through a downloaded run, and resume
 * identities. A step returns a new run and leaves the old one unchanged, and an index outside the
 * list gives none.
 */
#include "features/player/data/playback_context.h"

#include <QDir>
#include <QRegularExpression>

LocalEpisode LocalEpisode::inFolder(const QString &label, const QString &folder, const QString &fileName)
{
    // The stored path reads as the platform writes paths, whatever separators folder came with.
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(folder + QLatin1Char('/') + fileName));
    return {label, path, fileName};
}

std::optional<LocalEpisodeRun> LocalEpisodeRun::step(int delta) const
{
    // Widened before adding, so an extreme delta cannot overflow; the range check then makes the
    // cast back to int lossless.
    const qint64 next = qint64(index) + delta;
    if (next < 0 || next >= episodes.size())
        return std::nullopt;
    return LocalEpisodeRun{episodes, int(next)};
}

std::optional<LocalEpisode> LocalEpisodeRun::current() const
{
    if (index < 0 || index >= episodes.size())
        return std::nullopt;
    return episodes.at(index);
}

std::optional<LocalEpisodeIdentity> localEpisodeIdentity(const std::optional<QString> &label)
{
    // \z rather than $, because $ would also accept a trailing line break.
    static const QRegularExpression re(QStringLiteral("^S(\\d{1,3})E(\\d{1,4})\\z"));
    if (!label)
        return std::nullopt;
    const auto m = re.match(*label);
    if (!m.hasMatch())
        return std::nullopt;
    // "S01E02" gives "local:S01" and 2: the season keeps its zeros, the episode loses them.
    return LocalEpisodeIdentity{QStringLiteral("local:S") + m.captured(1), m.captured(2).toInt()};
}
