/*
 * Reads codec, resolution, picture height, encoder and container out of release names. The
 * functions taking an optional text unwrap it and fold it with asciiLower; codec, resolution,
 * height and encoder then go through the releasetext readers, which work on views so that a caller
 * holding an already folded name can use them directly. For codec and resolution an empty view
 * means none inside releasetext, and given() turns it into an empty optional on the way out.
 * Nothing is kept between calls except constant tables and one compiled pattern.
 */
#include "core/stream/release_names.h"

#include "core/stream/release_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Sorted, so a lookup is a binary search.
constexpr std::array<std::string_view, 72> kReleaseWords = {
    "aac",    "ac3",   "amh",   "ara",      "atmos", "av1",    "avc",    "bdrip",  "ben",
    "bluray", "brrip", "camrip", "ddp",     "divx",  "dl",     "dts",    "dual",   "dub",
    "dubbed", "dvdrip", "eac3",  "eng",     "english", "esub", "esubs",  "extended", "h264",
    "h265",   "hdcam", "hdr",   "hdr10",    "hdrip", "hdts",   "hdtv",   "hevc",   "hin",
    "hindi",  "imax",  "jap",   "japanese", "jpn",   "kan",    "kor",    "korean", "line",
    "mal",    "mar",   "msubs", "multi",    "org",   "proper", "ray",    "remux",  "repack",
    "rip",    "sdr",   "sub",   "subs",     "tam",   "tamil",  "tel",    "telugu", "uhd",
    "uncut",  "unrated", "urd", "web",      "webdl", "webrip", "x264",   "x265",   "xvid",
};

// A binary search can miss entries in an unsorted table, so a word added out of order stops the
// build here instead of quietly failing to match.
static_assert(std::is_sorted(kReleaseWords.begin(), kReleaseWords.end()));

// These are in no sorted order, so they are searched with inList and not with inSortedList.
constexpr std::array<std::string_view, 9> kVideoExtensions = {
    "mkv", "mp4", "m4v", "avi", "webm", "mov", "ts", "wmv", "flv",
};

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The token (ASCII, given as a literal) starts at index i of text.
template<size_t N>
bool tokenAt(QStringView text, qsizetype i, const char16_t (&token)[N])
{
    // N counts the literal's closing NUL: u"x264" has N = 5 and a length of 4.
    constexpr qsizetype length = qsizetype(N) - 1;
    if (text.size() - i < length)
        return false;
    const QChar *at = text.data() + i;
    for (qsizetype k = 0; k < length; ++k)
        if (at[k].unicode() != token[k])
            return false;
    return true;
}

// The word, lower-cased, when it is short plain ASCII; else an empty text that matches nothing.
std::string lowerAsciiWord(QStringView word, qsizetype maxLength)
{
    if (word.size() > maxLength)
        return {};
    std::string out;
    out.reserve(size_t(word.size()));
    for (QChar c : word) {
        char16_t u = c.unicode();
        // One non-ASCII character rejects the whole word, so the narrowing to char below loses
        // nothing.
        if (u >= 0x80)
            return {};
        if (u >= 'A' && u <= 'Z')
            u = char16_t(u + ('a' - 'A'));
        out.push_back(char(u));
    }
    return out;
}

template<size_t N>
bool inSortedList(const std::array<std::string_view, N> &list, QStringView word)
{
    // Eight is the length of the longest table words, such as "extended" and "japanese"; a longer
    // entry could not match until this limit is raised.
    const std::string w = lowerAsciiWord(word, 8);
    return !w.empty() && std::binary_search(list.begin(), list.end(), std::string_view(w));
}

template<size_t N>
bool inList(const std::array<std::string_view, N> &list, QStringView word)
{
    const std::string w = lowerAsciiWord(word, 8);
    return !w.empty() && std::find(list.begin(), list.end(), std::string_view(w)) != list.end();
}

} // namespace

QString asciiLower(QStringView text)
{
    // Each UTF-16 unit is replaced by exactly one unit, so the result keeps the length and indices
    // of text, as the pair of views handed to encoderOf requires.
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            c = QChar(char16_t(u + ('a' - 'A')));
    }
    return out;
}

bool isReleaseWord(QStringView word)
{
    return inSortedList(kReleaseWords, word);
}

namespace releasetext {

bool wordAt(QStringView lower, qsizetype at, QStringView word)
{
    if (lower.size() - at < word.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k)
        if (lower[at + k] != word[k])
            return false;
    // The boundary tests keep short names from matching inside longer words: "psa" is found in
    // "x264-psa" but not in "psalm". Both ends of the text count as boundaries.
    const qsizetype end = at + word.size();
    const bool freeBefore = at == 0 || !isAsciiAlnum(lower[at - 1]);
    const bool freeAfter = end == lower.size() || !isAsciiAlnum(lower[end]);
    return freeBefore && freeAfter;
}

qsizetype withoutVideoExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name.size();
    // An unlisted ending stays part of the name: in "Film.2020.x264-GRP" the text after the last
    // dot is "x264-GRP", so the full length is returned.
    return inList(kVideoExtensions, name.mid(dot + 1)) ? dot : name.size();
}

std::optional<QStringView> trailingTag(QStringView text)
{
    // A hyphen, an ASCII letter and 1 to 19 ASCII letters or digits at the very end. The tag
    // holds no hyphen, so only the last hyphen can start it.
    const qsizetype hyphen = text.lastIndexOf(QLatin1Char('-'));
    if (hyphen < 0)
        return std::nullopt;
    const QStringView tag = text.mid(hyphen + 1);
    if (tag.size() < 2 || tag.size() > 20 || !isAsciiLetter(tag.front()))
        return std::nullopt;
    for (QChar c : tag)
        if (!isAsciiAlnum(c))
            return std::nullopt;
    // The view points into text, so the caller's string must outlive it.
    return tag;
}

// The readers below look for a dozen short tokens each; one pass over the name that tries
// the tokens starting with the character at hand finds them all, where a search per token
// would walk the name a dozen times. Which token wins is decided after the pass, in the
// order the readers define.

QStringView codecOfLower(QStringView lower)
{
    // Tokens are matched without word boundaries, so "avc" inside a longer word counts too. A flag
    // that is already set skips its later tests.
    bool h264 = false;
    bool hevc = false;
    bool av1 = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        switch (lower[i].unicode()) {
        case 'x':
            h264 = h264 || tokenAt(lower, i, u"x264");
            hevc = hevc || tokenAt(lower, i, u"x265");
            break;
        case 'h':
            h264 = h264 || tokenAt(lower, i, u"h264") || tokenAt(lower, i, u"h.264");
            hevc = hevc || tokenAt(lower, i, u"h265") || tokenAt(lower, i, u"hevc");
            break;
        case 'a':
            h264 = h264 || tokenAt(lower, i, u"avc");
            av1 = av1 || tokenAt(lower, i, u"av1");
            break;
        default:
            break;
        }
    }
    // Fixed precedence, not position, settles a name with several codecs: "hevc.x264" gives
    // "h264". The returned views refer to literals and do not depend on the storage behind lower.
    if (h264)
        return u"h264";
    if (hevc)
        return u"hevc";
    if (av1)
        return u"av1";
    return {};
}

QStringView resolutionOfLower(QStringView lower)
{
    // The enumerator order is the precedence, and labels below is indexed by it, so both must
    // change together. A name with "1080p" and "4k" gives "2160p", because k2160 stands before
    // k1080.
    enum Token { k720, k2160, k1440, k1080, k576, k540, k480, k360, kCount };
    bool found[kCount] = {};
    for (qsizetype i = 0; i < lower.size(); ++i) {
        switch (lower[i].unicode()) {
        case '7': found[k720] = found[k720] || tokenAt(lower, i, u"720"); break;
        case '2': found[k2160] = found[k2160] || tokenAt(lower, i, u"2160"); break;
        case '4':
            found[k2160] = found[k2160] || tokenAt(lower, i, u"4k");
            found[k480] = found[k480] || tokenAt(lower, i, u"480");
            break;
        case 'u': found[k2160] = found[k2160] || tokenAt(lower, i, u"uhd"); break;
        case '1':
            found[k1440] = found[k1440] || tokenAt(lower, i, u"1440");
            found[k1080] = found[k1080] || tokenAt(lower, i, u"1080");
            break;
        case '5':
            found[k576] = found[k576] || tokenAt(lower, i, u"576");
            found[k540] = found[k540] || tokenAt(lower, i, u"540");
            break;
        case '3': found[k360] = found[k360] || tokenAt(lower, i, u"360"); break;
        default: break;
        }
    }
    // A "720" anywhere decides before anything else, even beside a "2160".
    static const char16_t *const labels[kCount] = {u"720p", u"2160p", u"1440p", u"1080p",
                                                   u"576p", u"540p",  u"480p",  u"360p"};
    for (int t = 0; t < kCount; ++t)
        if (found[t])
            return labels[t];
    return {};
}

std::optional<int> heightOfLower(QStringView lower)
{
    if (lower.isEmpty())
        return std::nullopt;
    // Tested before the digits because the scan below cannot read these labels: "4k" has a run of
    // only one digit and "uhd" has none.
    if (lower.contains(u"4k") || lower.contains(u"uhd"))
        return 2160;
    // The first run of at least three ASCII digits, read up to five of them.
    const qsizetype n = lower.size();
    for (qsizetype i = 0; i < n;) {
        if (!isAsciiDigit(lower[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isAsciiDigit(lower[end]))
            ++end;
        if (end - i >= 3) {
            int value = 0;
            // The cap of five digits keeps value at 99999 or less, so a long run cannot overflow
            // the int: "12345678" gives 12345.
            for (qsizetype k = i; k < std::min(end, i + 5); ++k)
                value = value * 10 + (lower[k].unicode() - '0');
            return value;
        }
        // Jumps over the whole short run, so "10bit 720p" skips the 10 and gives 720.
        i = end;
    }
    return std::nullopt;
}

// Known encoders are looked for anywhere in lower and win in the fixed order of the checks after
// the loop. Only when none is found does the trailing group of trimmed count, which keeps its
// letter case as written.
std::optional<QString> encoderOf(QStringView trimmed, QStringView lower)
{
    if (trimmed.isEmpty())
        return std::nullopt;
    bool pahe = false;
    bool galaxy = false;
    bool yts = false;
    bool psa = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char16_t c = lower[i].unicode();
        if (c == 'p') {
            pahe = pahe || wordAt(lower, i, u"pahe");
            psa = psa || wordAt(lower, i, u"psa");
        } else if (c == 'g') {
            // Matched without word boundaries, unlike the shorter names, so "galaxyrg265" also
            // counts as GalaxyRG.
            galaxy = galaxy || tokenAt(lower, i, u"galaxyrg");
        } else if (c == 'y') {
            yts = yts || wordAt(lower, i, u"yts") || wordAt(lower, i, u"yify");
        }
    }
    if (pahe)
        return QStringLiteral("Pahe");
    if (galaxy)
        return QStringLiteral("GalaxyRG");
    if (yts)
        return QStringLiteral("YTS");
    if (psa)
        return QStringLiteral("PSA");

    QStringView rest = trimmed.first(withoutVideoExtension(trimmed));
    // Bracketed suffixes would hide the group, which must stand at the very end:
    // "Film.1080p.x264-GRP[abc].mkv" loses ".mkv", then "[abc]", and yields "GRP". Names without a
    // closing bracket skip the pattern.
    if (rest.contains(u']')) {
        static const QRegularExpression brackets(QStringLiteral(R"((?:\s*\[[^\]]*\])+\s*\z)"));
        const auto m = brackets.match(rest);
        if (m.hasMatch())
            rest = rest.first(m.capturedStart());
    }
    const auto tag = trailingTag(rest);
    // A hyphen also occurs inside source names: "Film.1080p.WEB-DL" ends in the tag "DL", which is
    // a release word and therefore no encoder.
    if (!tag || isReleaseWord(*tag))
        return std::nullopt;
    return tag->toString();
}

} // namespace releasetext

namespace {

std::optional<QString> given(QStringView text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text.toString());
}

} // namespace

std::optional<QString> parseCodec(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return std::nullopt;
    // The folded temporary lives until the end of this statement, and given() copies the result
    // into a string of its own.
    return given(releasetext::codecOfLower(asciiLower(*name)));
}

std::optional<QString> parseResolution(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return std::nullopt;
    return given(releasetext::resolutionOfLower(asciiLower(*name)));
}

std::optional<int> resolutionHeight(const std::optional<QString> &label)
{
    if (!label)
        return std::nullopt;
    return releasetext::heightOfLower(asciiLower(*label));
}

std::optional<QString> parseEncoder(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    // Trimming comes first so that trailing spaces do not hide the extension or the group, and
    // both views then describe the same text.
    const QString trimmed = name->trimmed();
    return releasetext::encoderOf(trimmed, asciiLower(trimmed));
}

std::optional<QString> parseContainer(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    const QString trimmed = name->trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    const QStringView ext = QStringView(trimmed).mid(dot + 1);
    if (ext.size() < 2 || ext.size() > 4)
        return std::nullopt;
    for (QChar c : ext)
        if (!isAsciiAlnum(c))
            return std::nullopt;
    const QString lower = asciiLower(ext);
    // Narrower than kVideoExtensions: "Film.avi" has a known video extension but yields no
    // container here.
    if (lower == QLatin1StringView("mkv") || lower == QLatin1StringView("mp4")
        || lower == QLatin1StringView("m4v"))
        return lower;
    return std::nullopt;
}

std::optional<QString> containerName(const std::optional<QString> &container)
{
    if (!container)
        return std::nullopt;
    return container->toUpper();
}
