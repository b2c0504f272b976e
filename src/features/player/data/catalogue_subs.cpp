/*
 * Lists a title's library subtitles, downloads one as text, and orders, names, filters and matches
 * the tracks. Most of the language handling rests on languageForm, which splits a text such as
 * "ara-2" into code and number, and on aliased, which brings different codes of one language
 * together. Fetch failures are logged and turned into an empty result, so callers see no
 * difference between a failed listing and an empty one. The viewer's choice is stored separately
 * for each content id.
 */
#include "features/player/data/catalogue_subs.h"

#include "features/player/data/language_codes.h"
#include "features/player/data/player_data_log.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// A two- or three-letter lower-case code and an optional track number, matched as given.
struct LanguageForm {
    QString code;
    qint64 number = 0;
    QString numberText; // as written, empty without a number
};

// "ara-2" gives code "ara", number 2 and text "2"; "eng" gives number 0 and an empty text.
// "english" and "en-US" give none, because the code must be two or three lower-case letters and
// the suffix digits.
std::optional<LanguageForm> languageForm(const QString &language)
{
    static const QRegularExpression form(QStringLiteral("^([a-z]{2,3})(?:-([0-9]+))?$"));
    const QRegularExpressionMatch match = form.match(language);
    if (!match.hasMatch())
        return std::nullopt;
    LanguageForm out{match.captured(1), 0, match.captured(2)};
    if (!out.numberText.isEmpty()) {
        bool ok = false;
        const qint64 number = match.captured(2).toLongLong(&ok);
        // A number too long for 64 bits still names a track; it sorts after every real one.
        out.number = ok ? number : std::numeric_limits<qint64>::max();
    }
    return out;
}

// A code without an entry comes back unchanged, so the result can be compared or named without a
// further check.
QString aliased(const QString &code)
{
    static const QHash<QString, QString> aliases{
        {QStringLiteral("en"), QStringLiteral("eng")},  {QStringLiteral("ar"), QStringLiteral("ara")},
        {QStringLiteral("fa"), QStringLiteral("fas")},  {QStringLiteral("per"), QStringLiteral("fas")},
        {QStringLiteral("fr"), QStringLiteral("fre")},  {QStringLiteral("fra"), QStringLiteral("fre")},
        {QStringLiteral("es"), QStringLiteral("spa")},  {QStringLiteral("he"), QStringLiteral("heb")},
    };
    return aliases.value(code, code);
}

// Both the short and the long codes are listed because the caller passes the code before aliasing.
// 100 marks a code outside the preferred languages, and orderCatalogueSubs tests for ranks below
// it.
int rankOf(const QString &code)
{
    static const QHash<QString, int> ranks{
        {QStringLiteral("eng"), 0}, {QStringLiteral("en"), 0},  {QStringLiteral("ara"), 1},
        {QStringLiteral("ar"), 1},  {QStringLiteral("fas"), 2}, {QStringLiteral("per"), 2},
        {QStringLiteral("fa"), 2},  {QStringLiteral("fre"), 3}, {QStringLiteral("fra"), 3},
        {QStringLiteral("fr"), 3},  {QStringLiteral("heb"), 4}, {QStringLiteral("he"), 4},
    };
    return ranks.value(code, 100);
}

// Must stay above the 100 that rankOf gives to other codes, so that texts which are no language
// code sort last.
constexpr int kNotALanguageRank = 999;

// The hyphen in the prefixes keeps out texts such as "english". Anything may follow it, so "en-US"
// counts as English here although languageForm rejects it.
bool isEnglish(const QString &language)
{
    return language == QLatin1String("eng") || language == QLatin1String("en")
        || language.startsWith(QLatin1String("eng-")) || language.startsWith(QLatin1String("en-"));
}

} // namespace

std::optional<CatalogueSubTrack> CatalogueSubTrack::fromJson(const Json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const Json &key = jsonAt(entry, "key");
    if (!key.is_string() || key.get_ref<const std::string &>().empty())
        return std::nullopt;
    CatalogueSubTrack track;
    track.key = toQString(key);
    // The language has to be settled before the label, which falls back on it: an entry with
    // neither gets "und" for both.
    track.language = jsonOptionalText(entry, "language").value_or(QStringLiteral("und"));
    track.label = jsonOptionalText(entry, "label").value_or(track.language);
    track.lastCueMs = jsonWhole(entry, "lastCueMs");
    return track;
}

QString catalogueSubsPath(qint64 contentId)
{
    return QStringLiteral("/api/premium/stream/%1/catalogue-subs").arg(contentId);
}

QString catalogueSubFilePath(qint64 contentId)
{
    return catalogueSubsPath(contentId) + QStringLiteral("/file");
}

QCoro::Task<QList<CatalogueSubTrack>> fetchCatalogueSubTracks(qint64 contentId, std::optional<int> episode,
                                                              std::optional<int> season, ApiClient &client)
{
    QueryItems query;
    if (season)
        query.append({QStringLiteral("season"), QString::number(*season)});
    if (episode)
        query.append({QStringLiteral("episode"), QString::number(*episode)});
    // The try also covers the parsing, so a single entry with a field of the wrong kind empties
    // the whole list, while an entry that merely lacks a key is left out.
    try {
        auto fetch = client.getJson(catalogueSubsPath(contentId), std::move(query));
        const Json answer = co_await fetch;
        const Json &list = jsonAt(answer, "tracks");
        if (!answer.is_object() || !list.is_array())
            co_return QList<CatalogueSubTrack>{};
        QList<CatalogueSubTrack> tracks;
        for (const Json &entry : list)
            if (auto track = CatalogueSubTrack::fromJson(entry))
                tracks.append(std::move(*track));
        co_return orderCatalogueSubs(std::move(tracks));
    } catch (const std::exception &error) {
        // The library is an extra: without it the file's own tracks still play.
        qCDebug(lcPlayerData) << "library subtitles not listed:" << error.what();
        co_return QList<CatalogueSubTrack>{};
    }
}

QCoro::Task<std::optional<QString>> fetchCatalogueSubVtt(qint64 contentId, QString key, ApiClient &client)
{
    try {
        QueryItems query;
        query.append({QStringLiteral("path"), key});
        auto fetch = client.getText(catalogueSubFilePath(contentId), std::move(query));
        const QString text = co_await fetch;
        qsizetype start = 0;
        // Leading white space is skipped for the signature check alone; the caller gets the text
        // with that white space still in place.
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        if (QStringView(text).mid(start).startsWith(QLatin1String("WEBVTT")))
            co_return text;
        qCDebug(lcPlayerData) << "library subtitle is not WebVTT";
        co_return std::nullopt;
    } catch (const std::exception &error) {
        qCDebug(lcPlayerData) << "library subtitle not fetched:" << error.what();
        co_return std::nullopt;
    }
}

QList<CatalogueSubTrack> orderCatalogueSubs(QList<CatalogueSubTrack> tracks)
{
    using SortKey = std::tuple<int, QString, qint64>;
    // Keys compare by rank, then text, then number. For other languages the text is the name of
    // the bare code, so "es" and "spa" sort together, and the number is compared as a number:
    // track 10 comes after track 2.
    const auto keyOf = [](const CatalogueSubTrack &track) -> SortKey {
        const auto form = languageForm(track.language);
        if (!form)
            return {kNotALanguageRank, track.language, 0};
        const int rank = rankOf(form->code);
        return {rank, rank < 100 ? form->code : catalogueSubName(form->code), form->number};
    };
    // The stable sort keeps tracks with equal keys in the order they came in.
    std::stable_sort(tracks.begin(), tracks.end(), [&](const CatalogueSubTrack &a, const CatalogueSubTrack &b) {
        return keyOf(a) < keyOf(b);
    });
    return tracks;
}

// "per-2" becomes "fas" and then "Farsi 2". The number is appended as written, so "ara-02" keeps
// its leading zero.
QString catalogueSubName(const QString &language)
{
    const auto form = languageForm(language);
    if (!form)
        return language;
    const QString code = aliased(form->code);
    QString name;
    if (code == QLatin1String("fas"))
        name = QStringLiteral("Farsi");
    else
        name = languageName(code).value_or(code.toUpper());
    if (!form->numberText.isEmpty())
        name += QLatin1Char(' ') + form->numberText;
    return name;
}

QList<CatalogueSubTrack> catalogueSubsThatFit(const QList<CatalogueSubTrack> &tracks,
                                              std::chrono::milliseconds duration)
{
    if (duration.count() <= 0)
        return tracks;
    // A 90-minute video lasts 5,400,000 ms, so the limit is 5,460,000: a last cue starting exactly
    // then still fits, one a millisecond later does not. A track without a known last cue is kept.
    const qint64 limit = duration.count() + 60'000;
    QList<CatalogueSubTrack> out;
    for (const CatalogueSubTrack &track : tracks)
        if (!track.lastCueMs || *track.lastCueMs <= limit)
            out.append(track);
    return out;
}

std::optional<CatalogueSubTrack> pickCatalogueSub(const QList<CatalogueSubTrack> &tracks)
{
    std::optional<CatalogueSubTrack> best;
    // The strict comparison keeps the earlier of two equally long texts; "en" beats "eng", and
    // "eng" beats "eng-2".
    for (const CatalogueSubTrack &track : tracks)
        if (isEnglish(track.language) && (!best || track.language.size() < best->language.size()))
            best = track;
    return best;
}

bool sameCatalogueLanguage(const QString &a, const QString &b)
{
    // "fra-2" and "fr-2" both reduce to "fre" with 2 and so match. Texts that are no language code
    // are compared whole.
    const auto reduce = [](const QString &text) -> std::pair<QString, qint64> {
        const auto form = languageForm(text);
        if (!form)
            return {text, 0};
        return {aliased(form->code), form->number};
    };
    return reduce(a) == reduce(b);
}

QString CatalogueSubChoice::keyFor(qint64 contentId)
{
    return QString::fromLatin1(kKeyPrefix) + QString::number(contentId);
}

QCoro::Task<std::optional<QString>> CatalogueSubChoice::load(qint64 contentId, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (!store)
        co_return std::nullopt;
    if (store->contains(QString::fromLatin1(kLegacyKey)))
        store->remove(QString::fromLatin1(kLegacyKey));
    const std::optional<QString> stored = store->getString(keyFor(contentId));
    // A stored empty text counts as no choice, in line with save, which removes the entry instead
    // of writing an empty one.
    if (!stored || stored->isEmpty())
        co_return std::nullopt;
    co_return stored;
}

QCoro::Task<void> CatalogueSubChoice::save(qint64 contentId, std::optional<QString> language, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (!store)
        co_return;
    if (language && !language->isEmpty())
        store->setString(keyFor(contentId), *language);
    else
        store->remove(keyFor(contentId));
}
