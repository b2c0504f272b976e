/*
 * Reads audio hints from a release name or label in two steps. tagRegions marks the stretches
 * where a language word may count, then parseAudioTags walks the tokens and checks each language
 * word against those stretches. Words such as "dual", "dubbed" or "subs" count anywhere in the
 * text being read. The word sets are lower case and compared exactly, so a token in capitals
 * matches none of them.
 */
#include "features/player/data/audio_tags.h"

#include "core/stream/release_ranking.h"
#include "features/player/data/language_codes.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace {

struct Region {
    qsizetype start;
    qsizetype end; // excluded
};

QSet<QString> wordSet(std::initializer_list<const char *> words)
{
    QSet<QString> out;
    for (const char *w : words)
        out.insert(QString::fromLatin1(w));
    return out;
}

const QSet<QString> &subWords()
{
    static const QSet<QString> words = wordSet({"sub", "subs", "subbed", "esub", "esubs", "msub",
                                                "msubs", "subtitle", "subtitles", "softsub",
                                                "softsubs", "hardsub", "hardsubs"});
    return words;
}

const QSet<QString> &dubWords()
{
    static const QSet<QString> words = wordSet({"dub", "dubs", "dubbed"});
    return words;
}

const QSet<QString> &languageWords()
{
    static const QSet<QString> words = wordSet(
        {"english", "eng", "hindi", "hin", "korean", "kor", "japanese", "jpn", "jap", "chinese",
         "chi", "zho", "tamil", "tam", "telugu", "tel", "malayalam", "mal", "kannada", "kan",
         "marathi", "mar", "bengali", "ben", "punjabi", "pan", "urdu", "urd", "arabic", "ara",
         "amharic", "amh", "spanish", "spa", "french", "fre", "fra", "german", "ger", "deu",
         "italian", "ita", "portuguese", "por", "russian", "rus", "turkish", "tur", "thai",
         "tha", "vietnamese", "vie", "indonesian", "ind", "persian", "per", "fas"});
    return words;
}

// Compiles the expression at once; the callers keep the result in a function static, so each
// pattern is built a single time.
QRegularExpression pattern(const char *source)
{
    QRegularExpression re(QString::fromLatin1(source));
    re.optimize();
    return re;
}

// A token is a run of characters between separators, so "[hindi-english]" gives "hindi" and
// "english", each with its own start position.
const QRegularExpression &tokenPattern()
{
    static const auto re = pattern(R"([^ ._\-\[\]{}()/+,;:|]+)");
    return re;
}

const QRegularExpression &episodeMarker()
{
    static const auto re = pattern(R"(\bs\d{1,2}[ ._-]*e\d{1,3}\b)");
    return re;
}

const QRegularExpression &bracketGroup()
{
    static const auto re = pattern(R"(\[[^\]]*\]|\([^)]*\)|\{[^}]*\})");
    return re;
}

const QRegularExpression &trailingCodeTag()
{
    static const auto re = pattern(R"(-[a-z]{3}$)");
    return re;
}

// Regions may overlap, because bracket groups are added even where the surrounding text is already
// covered; insideRegion needs just one hit. For "hindi s01e02 the english 1080p tamil" read whole,
// the regions are 0 to 6 and from "1080p" to the end, so "english" in the episode title is not
// counted.
QList<Region> tagRegions(const QString &text, bool wholeText)
{
    QList<Region> regions;
    if (wholeText) {
        qsizetype cursor = 0;
        auto episodes = episodeMarker().globalMatch(text);
        while (episodes.hasNext()) {
            const auto m = episodes.next();
            // A further episode marker inside the stretch already skipped opens no region.
            if (m.capturedStart() < cursor)
                continue;
            if (cursor < m.capturedStart())
                regions.append({cursor, m.capturedStart()});
            // The episode's own title runs up to the next year or resolution: never a region.
            const auto next = releaseMarker().match(text, m.capturedEnd());
            // With no later year or resolution the cursor goes to the end, and only bracket groups
            // can still supply languages after the episode marker.
            cursor = next.hasMatch() ? next.capturedStart() : text.size();
        }
        if (cursor < text.size())
            regions.append({cursor, text.size()});
    }
    auto groups = bracketGroup().globalMatch(text);
    while (groups.hasNext()) {
        const auto m = groups.next();
        regions.append({m.capturedStart(), m.capturedEnd()});
    }
    if (!wholeText) {
        if (const auto m = trailingCodeTag().match(text); m.hasMatch())
            regions.append({m.capturedStart(), m.capturedEnd()});
    }
    return regions;
}

bool insideRegion(const QList<Region> &regions, qsizetype at)
{
    for (const Region &r : regions)
        if (at >= r.start && at < r.end)
            return true;
    return false;
}

} // namespace

const AudioTags &AudioTags::empty()
{
    static const AudioTags none;
    return none;
}

AudioTags parseAudioTags(const std::optional<QString> &name, bool isLabel)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return AudioTags::empty();
    QString text;
    bool whole = true;
    if (isLabel) {
        text = trimmed.toLower();
    } else {
        // The cut's marked flag decides how much of the body counts: all of it outside episode
        // titles when set, otherwise just bracket groups and the trailing tag.
        const ReleaseBodyCut cut = releaseBodyCut(trimmed);
        text = cut.body;
        whole = cut.marked;
    }
    const QList<Region> regions = tagRegions(text, whole);

    struct Token {
        QString text;
        qsizetype start;
    };
    QList<Token> tokens;
    auto it = tokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        tokens.append({m.captured(), m.capturedStart()});
    }

    AudioTags tags;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens[i].text;
        if (token == QLatin1String("dual")) {
            tags.dual = true;
        } else if (token == QLatin1String("multi")) {
            tags.multi = true;
        } else if (subWords().contains(token)) {
            tags.subbed = true;
        } else if (dubWords().contains(token)) {
            tags.dubbed = true;
        } else if (languageWords().contains(token) && insideRegion(regions, tokens[i].start)) {
            // Only the token directly after the language is looked at: in "hindi english subs"
            // Hindi stays an audio language and English is dropped.
            if (i + 1 < tokens.size() && subWords().contains(tokens[i + 1].text)) {
                tags.subbed = true;
                continue;
            }
            // Different spellings can reduce to the same code, so the check is made on the
            // canonical form rather than on the token.
            const auto code = canonicalLanguage(token);
            if (code && !tags.codes.contains(*code))
                tags.codes.append(*code);
        }
    }
    return tags;
}

std::optional<QString> audioSummary(const QStringList &languages, const AudioTags &tags)
{
    // The tags matter only when no language is known, and "dual" wins when both flags are set.
    if (languages.isEmpty()) {
        if (tags.dual)
            return QStringLiteral("Dual audio");
        if (tags.multi)
            return QStringLiteral("Multi audio");
        return std::nullopt;
    }
    QStringList names;
    for (const QString &code : languages)
        names.append(languageName(code).value_or(code.toUpper()));
    return names.join(QStringLiteral(" · "));
}
