/*
 * Turns raw episode facts into text and keys for display and lookup. Absent or unusable input
 * gives an empty optional or false, not an error. metaKey writes plain decimals without padding,
 * so season 1 episode 2 is "1:2", and code that fills or reads an EpisodeMetaMap must build its
 * keys the same way.
 */
#include "features/player/data/episode_meta.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool isWebAddress(const std::optional<QString> &text)
{
    return text
        && (text->startsWith(QLatin1String("http://")) || text->startsWith(QLatin1String("https://")));
}

} // namespace

bool EpisodeMeta::hasStill() const
{
    // A medium still that is present decides alone; still is not looked at then.
    return isWebAddress(mediumStill ? mediumStill : still);
}

std::optional<QString> EpisodeMeta::runtimeLabel() const
{
    if (!durationSeconds || *durationSeconds <= 0)
        return std::nullopt;
    // Rounded before the split into hours, so 3570 s becomes 60 minutes and reads "1h", while 5700
    // s becomes 95 and reads "1h 35m".
    const qint64 minutes = qint64(std::round(double(*durationSeconds) / 60.0));
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + QLatin1Char('h');
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) + QLatin1Char('m');
}

QString WatchApi::metaKey(qint64 season, qint64 episode)
{
    return QString::number(season) + QLatin1Char(':') + QString::number(episode);
}

std::optional<std::pair<int, int>> parseEpisodeLabel(const std::optional<QString> &label)
{
    static const QRegularExpression re(
        QStringLiteral("s(?:eason)?[\\s._-]*(\\d{1,3})[\\s._-]*e(?:p(?:isode)?)?[\\s._-]*(\\d{1,4})"),
        QRegularExpression::CaseInsensitiveOption);
    if (!label || label->trimmed().isEmpty())
        return std::nullopt;
    const auto m = re.match(label->trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The groups are swapped here: "S01E02" gives {2, 1}, episode first.
    return std::pair{m.captured(2).toInt(), m.captured(1).toInt()};
}
