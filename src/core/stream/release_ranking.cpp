/*
 * Turns release names and DownloadFile fields into integer terms where smaller is better, then
 * sorts by them. A name is trimmed, lower-cased and cut by cutOfLower to the body behind its first
 * year or resolution; grade, source, edition and HDR are judged on that body, so words of the
 * title do not count. The public functions taking a name make this cut themselves, while
 * downloadRankTerms makes it once and feeds the same helpers. Patterns are function-local statics,
 * compiled on first use.
 */
#include "core/stream/release_ranking.h"

#include "core/stream/release_names.h"
#include "core/stream/release_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// Patterns run on ASCII-lower-cased text, so none of them needs a case-insensitive flag (which
// in UTF mode would also fold look-alikes such as the Kelvin sign into "k"). "\b" and "\s" are
// ASCII here: Unicode properties stay off.
QRegularExpression pattern(const char *source)
{
    QRegularExpression re(QString::fromLatin1(source));
    re.optimize();
    return re;
}

const QRegularExpression &hyphenatedSourceAtEnd()
{
    static const auto re = pattern(
        R"(\b(blu|blue|bd|br|hd|uhd|web|dvd|sat|pd)-(ray|rip|mux|remux|dl|tv|cam|ts|tc|scr|screener)\z)");
    return re;
}

bool matches(const QRegularExpression &re, QStringView text)
{
    return re.match(text).hasMatch();
}

// A trailing ".xyz" of 2 to 4 ASCII letters or digits, unless it is a release word: a dotted
// name without an extension ("Film.2020.1080p.WEB") keeps its last word in the body, as a
// hyphenated one does ("...-WEB").
qsizetype withoutExtension(QStringView lower)
{
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return lower.size();
    const QStringView ext = lower.mid(dot + 1);
    if (ext.size() < 2 || ext.size() > 4)
        return lower.size();
    for (QChar c : ext) {
        const char16_t u = c.unicode();
        // Upper-case letters fail this test and would leave the extension in place, so the text
        // must already be lower-cased.
        if (!((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')))
            return lower.size();
    }
    return isReleaseWord(ext) ? lower.size() : dot;
}

// The second halves of hyphenated sources that are not release words themselves; only these
// can make a group look like a source ("hd-ts"), so only they need the pattern.
bool mayEndHyphenatedSource(QStringView tag)
{
    for (const char16_t *word : {u"mux", u"tv", u"cam", u"ts", u"tc", u"scr", u"screener"})
        if (tag == QStringView(word))
            return true;
    return false;
}

// A final "-ts" can be a group or half of a source. In "film.2020.hd-ts" the pattern matches and
// the text stays whole, so the capture is still recognised; in "film.2020.x264-ts" it does not,
// and "-ts" is cut.
qsizetype withoutTrailingGroup(QStringView lower)
{
    const auto tag = releasetext::trailingTag(lower);
    if (!tag || isReleaseWord(*tag)
        || (mayEndHyphenatedSource(*tag) && matches(hyphenatedSourceAtEnd(), lower)))
        return lower.size();
    return lower.size() - tag->size() - 1;
}

// The worst grade is tested first, so an AV1 remux is 2 and a low-trust file is 3 whatever its
// name says. Working on the body matters: "Cam.2018.1080p.WEB.mkv" leaves ".1080p.web", so the
// title is not taken for a capture.
int gradeOfBody(QStringView body, bool lowTrust, const std::optional<QString> &source)
{
    static const auto capture = pattern(
        R"(\bcam\b|cam-?rip|hd-?cam|\bts\b|hd-?ts|telesync|\btc\b|hd-?tc|telecine|screener|\bscr\b|xvid|divx)");
    static const auto av1 = pattern(R"(\bav1\b)");
    if (lowTrust || (source && asciiLower(*source) == QLatin1StringView("low")) || matches(capture, body))
        return 3;
    if (body.contains(u"remux"))
        return 2;
    if (matches(av1, body))
        return 1;
    return 0;
}

int sourceRankOfBody(QStringView body, const std::optional<QString> &source)
{
    static const auto bluray = pattern(R"(blu-?\s?ray|blueray|bd-?rip|br-?rip|bd-?mux|bd-?remux)");
    static const auto webRip = pattern(R"(web-?\s?rip)");
    static const auto webDl = pattern(R"(web-?\s?dl|\bweb\b)");
    static const auto broadcast = pattern(R"(hd-?tv|hd-?rip|dvd-?rip|dvd-?scr|sat-?rip|pd-?tv)");
    // The source field is searched together with the name, so it can supply a source the name
    // omits. The space keeps the last word of one from running into the first word of the other.
    const QString text = body.toString() + QLatin1Char(' ') + asciiLower(source.value_or(QString()));
    if (matches(bluray, text))
        return 0;
    // Must come before webDl, whose bare "web" alternative also matches "web-rip" and would rank
    // it 1 instead of 2.
    if (matches(webRip, text))
        return 2;
    if (matches(webDl, text))
        return 1;
    if (matches(broadcast, text))
        return 3;
    return 4;
}

int editionRankOfBody(QStringView body)
{
    static const auto longerCut = pattern(
        R"(director'?s?[.\s_-]?cut|final[.\s_-]?cut|ultimate[.\s_-]?edition|\bextended\b|\buncut\b|\bunrated\b|\bredux\b)");
    return matches(longerCut, body) ? 0 : 1;
}

bool hdrOfBody(QStringView body)
{
    // The word boundaries keep "hdrip" from reading as HDR and "dvd" from reading as "dv".
    static const auto hdr = pattern(R"(\bhdr\b|hdr10|dolby[.\s]?vision|\bdv\b|\bhlg\b)");
    return matches(hdr, body);
}

// 0 a longer cut, 1 normal, 2 a shorter file; none when either time is missing. The 1.05 and
// 0.85 bounds are compared in whole numbers (F * 100 against R * 105), wide enough that no
// product overflows.
std::optional<int> runtimeFit(std::optional<qint64> fileSeconds, std::optional<qint64> runtimeMinutes)
{
    if (!fileSeconds || *fileSeconds < 1 || !runtimeMinutes)
        return std::nullopt;
    const __int128 f = *fileSeconds;
    const __int128 r = __int128(*runtimeMinutes) * 60;
    // A title time of zero or less counts as missing.
    if (r < 1)
        return std::nullopt;
    // Both the ratio and the absolute gap must hold. For a 100-minute title (6000 s) a file of
    // 6300 s gives 0 and one of 5100 s gives 2. For a 20-minute title (1200 s), 1300 s is over 5 %
    // longer but only 100 s apart, so it stays 1.
    if (f * 100 >= r * 105 && f - r >= 240)
        return 0;
    if (f * 100 <= r * 85 && r - f >= 300)
        return 2;
    return 1;
}

// Not a plain "higher is better": 1080 gives 0, 720 gives 1, 1440 and 2160 give 2, 480 to 576 give
// 3. Heights below 400 share 4 with a missing height.
qint64 resolutionTerm(std::optional<int> height)
{
    if (!height)
        return 4;
    const int h = *height;
    if (h >= 1000 && h <= 1439)
        return 0;
    if (h >= 700 && h <= 999)
        return 1;
    if (h >= 1440)
        return 2;
    if (h >= 400)
        return 3;
    return 4;
}

qint64 codecTerm(QStringView codec)
{
    if (codec == QLatin1StringView("h264"))
        return 0;
    if (codec == QLatin1StringView("hevc"))
        return 1;
    if (codec == QLatin1StringView("av1"))
        return 3;
    // An unknown codec ranks behind HEVC but ahead of AV1.
    return 2;
}

// Compares with the exact spellings encoderOf returns for known encoders. Any other group ranks
// the same as no group at all.
qint64 encoderTerm(const std::optional<QString> &encoder)
{
    if (!encoder)
        return 4;
    if (*encoder == QLatin1StringView("Pahe"))
        return 0;
    if (*encoder == QLatin1StringView("GalaxyRG"))
        return 1;
    if (*encoder == QLatin1StringView("PSA"))
        return 2;
    if (*encoder == QLatin1StringView("YTS"))
        return 3;
    return 4;
}

// The extension must go first, because the group is only recognised at the very end.
// "film.2020.1080p.x264-grp.mkv" loses ".mkv", then "-grp", and the text behind the marker "2020"
// is ".1080p.x264".
ReleaseBodyCut cutOfLower(QStringView lower)
{
    QStringView text = lower.first(withoutExtension(lower));
    text = text.first(withoutTrailingGroup(text));
    const auto marker = releaseMarker().match(text);
    if (!marker.hasMatch())
        return {text.toString(), false};
    return {text.mid(marker.capturedEnd()).toString(), true};
}

} // namespace

const QRegularExpression &releaseMarker()
{
    static const auto re = pattern(
        R"((19|20)\d{2}|\b(360|480|540|576|720|1080|1440|2160)p?\b|\b4k\b|\buhd\b)");
    return re;
}

ReleaseBodyCut releaseBodyCut(const QString &name)
{
    return cutOfLower(asciiLower(name.trimmed()));
}

QString releaseBody(const QString &name)
{
    return releaseBodyCut(name).body;
}

int releaseGrade(const QString &name, bool lowTrust, const std::optional<QString> &source)
{
    return gradeOfBody(releaseBody(name), lowTrust, source);
}

int releaseSourceRank(const QString &name, const std::optional<QString> &source)
{
    return sourceRankOfBody(releaseBody(name), source);
}

int editionNameRank(const QString &name)
{
    return editionRankOfBody(releaseBody(name));
}

bool isHdrRelease(const QString &name)
{
    return hdrOfBody(releaseBody(name));
}

int decodeBurdenRank(const QString &name)
{
    static const auto tenBit = pattern(R"(10[-_. ]?bit|hi10|main10)");
    // Reads the whole name and not the body, so a hint before the year counts too. A missing codec
    // compares unequal to "av1".
    if (matches(tenBit, asciiLower(name)) || parseCodec(name) == QLatin1StringView("av1"))
        return 1;
    return 0;
}

int runtimeFitRank(const QString &name, std::optional<qint64> durationSeconds,
                   std::optional<qint64> runtimeMinutes)
{
    if (const auto fit = runtimeFit(durationSeconds, runtimeMinutes))
        return *fit;
    // The fallback yields only 0 or 1; a rank of 2 needs both times.
    return editionNameRank(name);
}

RankTerms downloadRankTerms(const DownloadFile &file, qsizetype index,
                            std::optional<qint64> runtimeMinutes)
{
    // The name is trimmed, lower-cased and cut once, and shared by every reader.
    const QString trimmed = file.fileName.trimmed();
    const QString lower = asciiLower(trimmed);
    const QString body = cutOfLower(lower).body;
    const auto encoder = releasetext::encoderOf(trimmed, lower);
    // The file's own label decides the height; the name is read only when the label gives none.
    auto height = releasetext::heightOfLower(asciiLower(file.resolutionLabel));
    if (!height)
        height = releasetext::heightOfLower(releasetext::resolutionOfLower(lower));
    // An unknown height still qualifies, but a Pahe file known to be 480p does not.
    const bool compactEncode = (encoder == QLatin1StringView("Pahe") || encoder == QLatin1StringView("PSA"))
                               && (!height || *height >= 700);

    // The order of the entries is the priority: a later term matters only when all earlier ones
    // are equal. Missing times count as a normal fit here, since the edition has its own term
    // further down. The index comes last and differs for each file, so no two files of one list
    // compare equal.
    return RankTerms{
        file.deliverable() ? 0 : 1,
        gradeOfBody(body, file.lowTrust, file.source),
        runtimeFit(file.durationSeconds, runtimeMinutes).value_or(1),
        compactEncode ? 0 : 1,
        sourceRankOfBody(body, file.source),
        resolutionTerm(height),
        codecTerm(releasetext::codecOfLower(lower)),
        file.engSubtitle ? 0 : 1,
        (file.isHdr || hdrOfBody(body)) ? 1 : 0,
        encoderTerm(encoder),
        editionRankOfBody(body),
        (file.channelId && file.messageId) ? 0 : 1,
        file.sizeBytes,
        qint64(index),
    };
}

int compareRankTerms(std::span<const qint64> a, std::span<const qint64> b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

QList<DownloadFile> rankedForDownload(const QList<DownloadFile> &files,
                                      std::optional<qint64> runtimeMinutes)
{
    std::vector<RankTerms> terms;
    terms.reserve(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        terms.push_back(downloadRankTerms(files[i], i, runtimeMinutes));

    std::vector<qsizetype> order(size_t(files.size()));
    // Indices are sorted instead of files, so the terms are computed once per file and not at each
    // comparison. std::sort is not stable; the index term is what keeps the input order for
    // otherwise equal files.
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        return compareRankTerms(terms[size_t(x)], terms[size_t(y)]) < 0;
    });

    QList<DownloadFile> ranked;
    ranked.reserve(files.size());
    for (qsizetype i : order)
        ranked.append(files[i]);
    return ranked;
}
