/*
 * Builds the text shown for tracks and picks the track that automatic selection stands for.
 * trackLabel prefers a language name, then a title that passes the advert check, then the id.
 * disambiguateTrackLabels takes a whole list of labels with their raw titles and makes them
 * differ, using trackTitleAttribute first and numbers second. The patterns are built once, on
 * first use.
 */
#include "features/player/data/track_labels.h"

#include "features/player/data/language_codes.h"
#include "features/player/data/subtitle_language_prefs.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

constexpr auto kInsensitive = QRegularExpression::CaseInsensitiveOption;

// The web endings need a word boundary, so ".com" matches but ".community" does not; likewise
// "join" matches as a whole word while "joined" does not.
const QRegularExpression &advert()
{
    // t.me is the messenger's short-link host.
    static const QRegularExpression re(
        QStringLiteral("https?://|www\\.|t\\.me/|@[A-Za-z0-9_]|\\.(?:cc|com|net|org|me|tv|xyz|info|site|club|top|io)\\b"
                       "|\\b(?:download|telegram|join|visit|subscribe)\\b"),
        kInsensitive);
    return re;
}

const QRegularExpression &bracketedTail()
{
    // Opening and closing kinds need not match, and round brackets stay.
    static const QRegularExpression re(QStringLiteral("[\\[\\{][^\\]\\}]*[\\]\\}]"));
    return re;
}

struct Attribute {
    const char *name;
    QRegularExpression pattern;
};

const QList<Attribute> &titleAttributes()
{
    // The first match wins, so a title with both "forced" and "SDH" reads as Forced.
    static const QList<Attribute> attributes = {
        {"Forced", QRegularExpression(QStringLiteral("\\bforced\\b"), kInsensitive)},
        {"SDH", QRegularExpression(QStringLiteral("\\bsdh\\b|\\bhearing[\\s._-]*impaired\\b"), kInsensitive)},
        {"Commentary", QRegularExpression(QStringLiteral("\\bcommentar(?:y|ies)\\b"), kInsensitive)},
        {"Signs", QRegularExpression(QStringLiteral("\\bsigns\\b"), kInsensitive)},
    };
    return attributes;
}

} // namespace

bool _isAdvert(const QString &title)
{
    return advert().match(title).hasMatch();
}

QString trackLabel(const QString &id, const QString &title, const QString &language)
{
    if (id == QLatin1String("no"))
        return QStringLiteral("Off");
    if (const std::optional<QString> name = languageName(language))
        return *name;
    const QString trimmed = title.trimmed();
    if (!trimmed.isEmpty()) {
        // Here "auto" is a language tag marking an added file, not the id of the pseudo track.
        if (language.trimmed().toLower() == QLatin1String("auto"))
            return _addedFileLabel(trimmed);
        if (!_isAdvert(trimmed))
            return trimmed;
    }
    return QStringLiteral("Track ") + id;
}

QString trackLabel(const PlayerTrack &track)
{
    return trackLabel(track.id, track.title, track.language);
}

QString _addedFileLabel(const QString &title)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString label = title;
    // A space replaces the tag so that the words around it do not join. "Show [x].srt" thus passes
    // through "Show .srt", and the last replacement closes it up to "Show.srt".
    label.replace(bracketedTail(), QStringLiteral(" "));
    label.replace(spaces, QStringLiteral(" "));
    label.replace(QStringLiteral(" ."), QStringLiteral("."));
    label = label.trimmed();
    if (label.isEmpty() || _isAdvert(label))
        return QStringLiteral("Added subtitle");
    return label;
}

std::optional<QString> trackTitleAttribute(const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const Attribute &a : titleAttributes())
        if (a.pattern.match(trimmed).hasMatch())
            return QString::fromLatin1(a.name);
    return std::nullopt;
}

QStringList disambiguateTrackLabels(const QStringList &labels, const QStringList &titles)
{
    QStringList out = labels;
    // value(i) gives an empty title past the end, so titles may be shorter than labels.
    for (qsizetype i = 0; i < out.size(); ++i)
        if (const auto attribute = trackTitleAttribute(titles.value(i)))
            out[i] += QStringLiteral(" (") + *attribute + QLatin1Char(')');
    QHash<QString, int> counts;
    for (const QString &label : out)
        ++counts[label];
    QSet<QString> taken;
    // Labels that occur once are reserved before any numbering. With "English", "English",
    // "English 1", the repeats become "English 2" and "English 3", since "English 1" is taken.
    for (const QString &label : out)
        if (counts.value(label) == 1)
            taken.insert(label);
    QHash<QString, int> counters;
    for (QString &label : out) {
        if (counts.value(label) == 1)
            continue;
        int &n = counters[label];
        QString candidate;
        do {
            ++n;
            candidate = label + QLatin1Char(' ') + QString::number(n);
        } while (taken.contains(candidate));
        taken.insert(candidate);
        label = candidate;
    }
    return out;
}

std::optional<PlayerTrack> resolveAutoSubtitle(const QList<PlayerTrack> &tracks, const QStringList &preferred)
{
    QList<PlayerTrack> candidates;
    QStringList languages;
    for (const PlayerTrack &t : tracks)
        if (!t.isPseudo() && !isPictureSubtitle(t)) {
            // Both lists grow together, so an index from pickByLanguage fits candidates.
            candidates.append(t);
            languages.append(t.language);
        }
    if (candidates.isEmpty())
        return std::nullopt;
    if (const int hit = pickByLanguage(languages, preferred); hit >= 0)
        return candidates[hit];
    for (const PlayerTrack &t : candidates) {
        // Takes the exact tags or an "en-" prefix, a narrower test than the one in
        // preferredSubtitle.
        const QString language = t.language.toLower();
        if (language == QLatin1String("eng") || language == QLatin1String("en") || language.startsWith(QLatin1String("en-")))
            return t;
    }
    for (const PlayerTrack &t : candidates)
        if (t.title.toLower().contains(QLatin1String("eng")))
            return t;
    return candidates.first();
}
