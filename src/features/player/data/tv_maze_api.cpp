/*
 * Turns a series title into a map of episode details with two requests, a search and then the
 * episode list of the chosen show. episodeMeta drives the steps: chooseShow scores the answers by
 * normalised name, and mapOf reads the list, cleaning summaries through plainSummary. The cache is
 * keyed by the trimmed, lower-case title and is consulted before the network. The helpers that
 * read answers are static and use nothing of the instance.
 */
#include "features/player/data/tv_maze_api.h"

#include "core/site/site.h"
#include "core/utils/url.h"
#include "features/player/data/player_data_log.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Weight adds at most 1, so a prefix match ends at 6 at most, below the 10 an exact name starts
// from.
constexpr double kExactScore = 10;
constexpr double kPrefixScore = 5;
constexpr double kWeightScale = 100;

std::optional<qint64> number(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // Casting a double outside the qint64 range is undefined, so huge and non-finite values
        // are refused first; 3.7 reads as 3.
        const double d = value.get<double>();
        if (std::isfinite(d) && std::abs(d) < 9e15)
            return qint64(std::trunc(d));
    }
    return std::nullopt;
}

const QHash<QChar, QString> &plainLetters()
{
    static const QHash<QChar, QString> table = [] {
        QHash<QChar, QString> out;
        const auto add = [&out](const char *letters, const char *plain) {
            for (QChar c : QString::fromUtf8(letters))
                out.insert(c, QString::fromLatin1(plain));
        };
        add("àáâãäå", "a");
        add("æ", "ae");
        add("ç", "c");
        add("èéêë", "e");
        add("ìíîï", "i");
        add("ñ", "n");
        add("òóôõöø", "o");
        add("ùúûü", "u");
        add("ýÿ", "y");
        add("œ", "oe");
        add("š", "s");
        add("ž", "z");
        // Apostrophes and stand-alone accents go without leaving a gap.
        add("'\u2018\u2019`\u00b4", "");
        return out;
    }();
    return table;
}

} // namespace

// m_http is built from m_config because config has been moved from by then; this relies on
// m_config being declared before m_http.
TvMazeApi::TvMazeApi(Config config)
    : m_config(std::move(config)), m_http({m_config.origin, QByteArray(kUserAgent), m_config.limits})
{
}

TvMazeApi &TvMazeApi::instance()
{
    // Never destroyed: the network stack must not be torn down after the application object.
    static auto *api = new TvMazeApi(Config{tvMazeOrigin()});
    return *api;
}

// Letters are first folded through the table, then everything but a-z and 0-9 becomes a gap:
// "Pokémon: Grey's" gives "pokemon greys". A name wholly in another script gives an empty string.
QString TvMazeApi::normalisedName(const QString &name)
{
    const QString lower = name.toLower();
    QString plain;
    plain.reserve(lower.size());
    for (QChar c : lower) {
        if (const auto it = plainLetters().constFind(c); it != plainLetters().cend())
            plain += *it;
        else
            plain += c;
    }
    QString out;
    bool gap = false;
    for (QChar c : plain) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            // The space is written only when another kept character follows, so the result never
            // starts or ends with one.
            if (gap && !out.isEmpty())
                out += QLatin1Char(' ');
            gap = false;
            out += c;
        } else {
            gap = true;
        }
    }
    return out;
}

std::optional<Json> TvMazeApi::chooseShow(const Json &results, const QString &title)
{
    if (!results.is_array())
        return std::nullopt;
    const QString wanted = normalisedName(title);
    struct Candidate {
        double score;
        // Points at the show instead of copying it, so results must stay alive until the winner is
        // copied on return.
        const Json *show;
    };
    std::vector<Candidate> candidates;
    for (const Json &result : results) {
        if (!result.is_object())
            continue;
        const Json &inner = jsonAt(result, "show");
        const Json &show = inner.is_object() ? inner : result;
        const Json &nameValue = jsonAt(show, "name");
        const QString name = normalisedName(nameValue.is_string() ? toQString(nameValue) : QString());
        // A nameless show would otherwise be a prefix of every title.
        if (name.isEmpty())
            continue;
        // An empty wanted text would be a prefix of every name, hence the check in the second
        // branch; it therefore matches nothing.
        double score = 0;
        if (name == wanted)
            score = kExactScore;
        else if (!wanted.isEmpty() && (name.startsWith(wanted) || wanted.startsWith(name)))
            score = kPrefixScore;
        else
            continue;
        const Json &weight = jsonAt(show, "weight");
        const double w = weight.is_number() ? weight.get<double>() : 0.0;
        // A weight of 87 lifts an exact match to 10.87; 100 and above give 11, so two such
        // namesakes tie and yield none.
        score += std::min(w / kWeightScale, 1.0);
        candidates.push_back({score, &show});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
    if (candidates.empty() || candidates[0].score < kPrefixScore)
        return std::nullopt;
    // Two equally good shows: the title is ambiguous, and a wrong show is worse than none.
    if (candidates.size() >= 2 && candidates[0].score == candidates[1].score)
        return std::nullopt;
    return *candidates[0].show;
}

std::optional<QString> TvMazeApi::plainSummary(const std::optional<QString> &html)
{
    if (!html || html->isEmpty())
        return std::nullopt;
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString text = *html;
    // Tags go before entities are decoded, so an angle bracket written as an entity stays in the
    // text.
    text.remove(tag);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&#x27;"), QLatin1String("'"));
    text.replace(QLatin1String("&hellip;"), QString(QChar(0x2026)));
    // Comes after decoding, so the spaces made from entities collapse as well.
    text.replace(space, QStringLiteral(" "));
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

EpisodeMetaMap TvMazeApi::mapOf(const Json &episodes)
{
    EpisodeMetaMap map;
    if (!episodes.is_array())
        return map;
    for (const Json &entry : episodes) {
        if (!entry.is_object())
            continue;
        const auto season = number(jsonAt(entry, "season"));
        const auto episode = number(jsonAt(entry, "number"));
        if (!season || !episode)
            continue;
        EpisodeMeta meta;
        meta.season = int(*season);
        meta.number = int(*episode);
        meta.title = jsonOptionalText(entry, "name");
        if (meta.title)
            meta.title = meta.title->trimmed();
        meta.overview = plainSummary(jsonOptionalText(entry, "summary"));
        const Json &image = jsonAt(entry, "image");
        if (image.is_object()) {
            const auto original = jsonOptionalText(image, "original");
            const auto medium = jsonOptionalText(image, "medium");
            // Either size stands in for a missing other, so both are set or both are empty.
            meta.still = original ? original : medium;
            meta.mediumStill = medium ? medium : original;
        }
        // A null runtime just leaves the duration unset; text here throws and ends the reading of
        // the whole list, not of this entry alone.
        const Json &runtime = jsonAt(entry, "runtime");
        if (!runtime.is_null() && !runtime.is_number())
            throw FormatError("runtime is not a number");
        // 45 minutes become 2700 s; 0 leaves the duration unset.
        if (const auto minutes = number(runtime); minutes && *minutes >= 1)
            meta.durationSeconds = *minutes * 60;
        map.insert(WatchApi::metaKey(meta.season, meta.number), meta);
    }
    return map;
}

// title is taken by value, since a reference could dangle once the coroutine is suspended.
QCoro::Task<EpisodeMetaMap> TvMazeApi::episodeMeta(QString title)
{
    const QString trimmed = title.trimmed();
    const QString key = trimmed.toLower();
    if (key.isEmpty())
        co_return EpisodeMetaMap();
    if (const auto hit = m_cache.constFind(key); hit != m_cache.cend())
        co_return *hit;
    EpisodeMetaMap map;
    try {
        const Json results = co_await m_http.getJson(QStringLiteral("/search/shows?q=") + formEncode(trimmed));
        const std::optional<Json> show = chooseShow(results, trimmed);
        const std::optional<qint64> id = show ? number(jsonAt(*show, "id")) : std::nullopt;
        // No fitting show leaves the map empty, and that empty map is cached below, so the search
        // is not repeated.
        if (id) {
            map = mapOf(co_await m_http.getJson(QStringLiteral("/shows/") + QString::number(*id)
                                                 + QStringLiteral("/episodes")));
        }
    } catch (const std::exception &e) {
        qCDebug(lcPlayerData) << "TVmaze episodes unavailable:" << e.what();
        // Returning here skips the cache, so a later call tries again.
        co_return EpisodeMetaMap();
    }
    m_cache.insert(key, map);
    co_return map;
}
