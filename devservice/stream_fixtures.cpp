/*
 * Works out a film's candidate files and a series' seasons and episodes from the title's id, and
 * leads a claimed pair of ids back to its file. Nothing is stored between calls: movieFile and
 * seriesVariants serve both the lists and fileFor, so an id that was listed finds the same name,
 * size and test video again. Numbering by position ties the parts together, so the order of the
 * shape table and of the variants is part of the ids. Release files are only recognised here, by
 * the numbering that the files list uses.
 */
#include "stream_fixtures.h"
#include "fixture_numbers.h"

#include "browser_fixtures.h"
#include "series_nav.h"

#include <cctype>
#include <cstdio>

namespace devsvc::streams {

namespace {

// A channel is its base minus the title's id, so film 42 has channel -1002000000042. The bases lie
// 1,000,000,000 apart, which keeps the groups from overlapping while title ids stay far below
// that.
constexpr std::int64_t kMovieChannelBase = -1002000000000LL;
constexpr std::int64_t kSeriesChannelBase = -1003000000000LL;
constexpr std::int64_t kReleaseChannelBase = -1001000000000LL; // as the files list writes them

// Keeps ASCII letters and digits and turns each run of other characters into one separator:
// "Spider-Man: Home" gives "Spider.Man.Home". A run at the start is dropped, one at the end leaves
// its separator.
std::string dotted(const std::string &title, char separator = '.')
{
    std::string out;
    for (char c : title) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
        else if (!out.empty() && out.back() != separator)
            out += separator;
    }
    return out;
}

std::string replaced(std::string pattern, const std::string &title, const std::string &year)
{
    const std::pair<std::string, std::string> tokens[] = {
        {"{T}", dotted(title)}, {"{N}", dotted(title, ' ')}, {"{Y}", year}};
    // Each search starts again from the front, which ends only because no value holds its own
    // token: titles have lost their braces in dotted, and the year is digits.
    for (const auto &[token, value] : tokens) {
        for (auto at = pattern.find(token); at != std::string::npos; at = pattern.find(token))
            pattern.replace(at, token.size(), value);
    }
    return pattern;
}

std::string mediaFor(const std::string &codec)
{
    // Only "hevc" gets the second video. An "av1" or "mpeg4" candidate still states its own codec
    // in the catalogue but plays sample.mp4.
    return codec == "hevc" ? "sample_hevc.mkv" : "sample.mp4";
}

// One kind of copy that a film may have. Its position k in the table decides the message id (7000
// + k), which titles lack it, whether it has a warmth entry and whether it is marked for TV, so a
// row put in the middle shifts all of these for the rows after it.
struct CandidateShape {
    const char *name;        // {T} dotted title, {N} spaced title, {Y} year
    const char *resolution;  // nullptr: the key is left out
    int bitrateKbps;
    const char *codec;       // what the service's "videoCodec" says
    const char *container;
    bool hdr;
    bool subtitles;
    std::vector<const char *> languages;
    // The two negative markers are compared exactly, so a real difference of -1 or -2 seconds
    // cannot be written here.
    int durationDelta;       // seconds against the runtime; -1: no duration; -2: a duration of 0
    std::int64_t megabytes;
};

const std::vector<CandidateShape> &candidateSpecs()
{
    static const std::vector<CandidateShape> shapes = {
        {"{T}.{Y}.1080p.BluRay.x264-GalaxyRG.mkv", "1080p", 6200, "h264", "mkv", false, true, {"en"}, 0, 2400},
        {"{T}.{Y}.2160p.UHD.BluRay.REMUX.HDR.HEVC.TrueHD.Atmos-FGT", "2160p", 58000, "hevc", "mkv", true, true,
         {"en", "fr"}, 0, 52000},
        {"{N} ({Y}) [720p] [WEBRip] [YTS.MX].mp4", "720p", 1500, "h264", "mp4", false, false, {"en"}, 0, 900},
        {"{T}.{Y}.1080p.WEB-DL.10bit.x265-PSA.mkv", "1080p", 2400, "hevc", "mkv", false, true, {"en"}, 0, 1700},
        {"{T}.{Y}.720p.BluRay.x264.Pahe.in.mkv", nullptr, 1100, "h264", "mkv", false, true, {"en"}, -1, 650},
        {"{T}.{Y}.HDCAM.x264-[TGx]", nullptr, 900, "h264", "mp4", false, false, {"en"}, -600, 1400},
        {"{T}.{Y}.1080p.WEB.AV1.Opus-NTb.mkv", "1080p", 1800, "av1", "mkv", false, false, {"en"}, 0, 1200},
        {"{T}.{Y}.Extended.Cut.1080p.BluRay.x264-SPARKS.mkv", "1080p", 7000, "h264", "mkv", false, true, {"en"},
         900, 3100},
        {"{T}.{Y}.480p.DVDRip.XviD-[eztv] [rarbg].avi", "480p", 900, "mpeg4", "avi", false, false, {"en"}, -2, 700},
        {"{N} {Y} 1080p WEB-DL Hindi English ESub x264-HDHub", "1080p", 3000, "h264", "mkv", false, true,
         {"hi", "en"}, 0, 2200},
    };
    return shapes;
}

// A few titles miss a copy or two, as real catalogues do.
bool titleHas(const catalogue::Title &title, std::size_t shape)
{
    // The ten shapes span more than one round of 7, so a title misses one or two: id 4 lacks only
    // shape 3, id 7 lacks shapes 0 and 7.
    return (title.id + std::int64_t(shape)) % 7 != 0;
}

std::string yearOf(const catalogue::Title &title)
{
    return title.year ? std::to_string(title.year) : "2020";
}

// Builds the file for shape k even when the title lacks that copy; callers ask titleHas
// themselves. k must be a valid position in the table.
StreamFile movieFile(const catalogue::Title &title, std::size_t k)
{
    const CandidateShape &shape = candidateSpecs()[k];
    StreamFile file;
    file.channelId = kMovieChannelBase - title.id;
    file.messageId = 7000 + std::int64_t(k);
    file.name = replaced(shape.name, title.title, yearOf(title));
    // The remainder adds less than a million bytes, so sizes are not round and differ between
    // titles: id 10 with shape 2 adds (79190 + 209458) % 999983 = 288648.
    file.sizeBytes = shape.megabytes * kMegabyte + (title.id * 7919 + std::int64_t(k) * 104729) % 999'983;
    file.media = mediaFor(shape.codec);
    return file;
}

struct EpisodeStyle {
    const char *pattern; // {T} dotted title, {S} season, {E} episode, {N} spaced title
    const char *codec;
};

// A token that the style does not use is skipped, so the arc styles without {S} simply carry no
// season.
std::string episodeName(const EpisodeStyle &style, const std::string &title, int season, int episode)
{
    std::string name = style.pattern;
    const std::pair<std::string, std::string> tokens[] = {
        {"{T}", dotted(title)}, {"{N}", dotted(title, ' ')}, {"{S}", twoDigits(season)}, {"{E}", twoDigits(episode)}};
    for (const auto &[token, value] : tokens) {
        for (auto at = name.find(token); at != std::string::npos; at = name.find(token))
            name.replace(at, token.size(), value);
    }
    return name;
}

// Makes one variant with episodes 1 to count. The index must be unique within the title, and count
// below 100, or message ids would collide. With numberedLabels a season is required, since the
// label reads it unchecked.
Variant makeVariant(const catalogue::Title &title, int index, std::string key, std::string label,
                    std::optional<int> season, int count, const EpisodeStyle &style, bool numberedLabels)
{
    Variant v;
    v.key = std::move(key);
    v.label = std::move(label);
    v.season = season;
    for (int e = 1; e <= count; ++e) {
        StreamFile file;
        file.channelId = kSeriesChannelBase - title.id;
        // Each variant has its own hundred: index 1, episode 3 is message 10103.
        file.messageId = 10000 + index * 100 + e;
        file.name = episodeName(style, title.title, season.value_or(1), e);
        // Between 300 and 899 megabytes plus a few bytes: id 10, index 1, episode 3 gives 300 +
        // (310 + 17 + 39) % 600 = 666 megabytes and 12297 bytes.
        file.sizeBytes = (300 + (title.id * 31 + index * 17 + e * 13) % 600) * kMegabyte + e * 4099;
        file.media = mediaFor(style.codec);
        Json episode = Json::object();
        episode["channelId"] = file.channelId;
        episode["messageId"] = file.messageId;
        episode["name"] = file.name;
        episode["label"] = numberedLabels ? "S" + std::to_string(*season) + " E" + std::to_string(e)
                                          : "Episode " + std::to_string(e);
        episode["sizeBytes"] = file.sizeBytes;
        // Starts false everywhere; seriesVariants marks one episode once all the variants exist,
        // as only then is the last one known.
        episode["isLastEpisode"] = false;
        // Both lists grow in step, so episodes[i] and files[i] describe the same episode.
        v.episodes.push_back(std::move(episode));
        v.files.push_back(std::move(file));
    }
    return v;
}

} // namespace

Json movieCatalogue(const catalogue::Title &title)
{
    Json candidates = Json::array();
    Json warmth = Json::object();
    const auto &shapes = candidateSpecs();
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        if (!titleHas(title, k))
            continue;
        const CandidateShape &shape = shapes[k];
        const StreamFile file = movieFile(title, k);
        Json c = Json::object();
        c["channelId"] = file.channelId;
        c["messageId"] = file.messageId;
        c["name"] = file.name;
        c["sizeBytes"] = file.sizeBytes;
        if (shape.resolution)
            c["resolution"] = shape.resolution;
        c["videoBitrateKbps"] = shape.bitrateKbps;
        // With a runtime of 100 minutes, a delta of -600 gives 5400 seconds. The marker -1 leaves
        // the key out, while -2 sends a plain 0, so a reader meets both forms of an unknown
        // length.
        if (shape.durationDelta == -2)
            c["durationSeconds"] = 0;
        else if (shape.durationDelta != -1)
            c["durationSeconds"] = title.runtime * 60 + shape.durationDelta;
        c["languages"] = shape.languages;
        c["hasSubtitles"] = shape.subtitles;
        c["isHdr"] = shape.hdr;
        c["container"] = shape.container;
        c["videoCodec"] = shape.codec;
        c["forTv"] = k == 2;
        candidates.push_back(std::move(c));
        // Only the first three shapes get an entry, true for 0 and 2 and false for 1. The later
        // ones have none, which is a different answer from false.
        if (k < 3)
            warmth[std::to_string(file.channelId) + ":" + std::to_string(file.messageId)] = k != 1;
    }
    // The check time comes from the id and not from a clock, so it is the same on every run.
    return Json{{"kind", "movie"},
                {"candidates", std::move(candidates)},
                {"warmth", std::move(warmth)},
                {"warmCheckedAt", 1767225600000LL + title.id * 1000},
                {"streamable", true}};
}

// The index counts up in the order of the pushes and goes into the message ids, so a variant added
// in the middle renumbers the ones after it. At least one variant is always returned, which
// seriesCatalogue relies on.
std::vector<Variant> seriesVariants(const catalogue::Title &title)
{
    std::vector<Variant> variants;
    int index = 0;
    if (title.anime) {
        const EpisodeStyle subsPlease{"[SubsPlease] {N} - {E} (1080p) [A1B2C3D4].mkv", "h264"};
        const EpisodeStyle psa{"{T}.E{E}.1080p.BluRay.x265.10bit-PSA", "hevc"};
        const EpisodeStyle specials{"{T}.Special.{E}.480p.WEBRip.x264", "h264"};
        variants.push_back(makeVariant(title, index++, "harbor arc/part 1", "Harbor Arc / Part 1", std::nullopt,
                                       6, subsPlease, false));
        variants.push_back(makeVariant(title, index++, "harbor arc/part 2", "Harbor Arc / Part 2", std::nullopt,
                                       5, psa, false));
        variants.push_back(makeVariant(title, index++, "festival arc/part 1", "Festival Arc / Part 1",
                                       std::nullopt, 4, subsPlease, false));
        variants.push_back(makeVariant(title, index++, "specials", "Specials", std::nullopt, 2, specials, false));
        // The story ends with the fourth episode of the festival arc; the specials come after it
        // in the list but do not carry the mark.
        variants[2].episodes.back()["isLastEpisode"] = true;
        return variants;
    }
    const EpisodeStyle styles[] = {
        {"{T}.S{S}E{E}.1080p.WEB-DL.DDP5.1.x264-NTb.mkv", "h264"},
        {"{T}.S{S}E{E}.720p.HDTV.x264-[eztv]", "h264"},
        {"{N} S{S}E{E} 2160p HDR10 HEVC 10bit-Pahe.mkv", "hevc"},
    };
    const EpisodeStyle dub{"{T}.S{S}E{E}.720p.WEB.Hindi.Dub.x264-HDHub.mkv", "h264"};
    const int seasons = 1 + int(title.id % 3);
    for (int s = 1; s <= seasons; ++s) {
        // Six to ten episodes. Title 5 has three seasons of 7, 8 and 9 episodes, and its dub of
        // season 2 has 6.
        const int count = 6 + int((title.id + s) % 5);
        variants.push_back(makeVariant(title, index++, "s" + std::to_string(s), "Season " + std::to_string(s), s,
                                       count, styles[(s - 1) % 3], true));
        if (s == 2)
            variants.push_back(makeVariant(title, index++, "s2-dub", "Season 2 (Dub)", 2, count - 2, dub, true));
    }
    // Searching from the back finds the last variant of the final season. For a title with exactly
    // two seasons that is the dub, so title 4 has the mark on episode 5 of "s2-dub" and none in
    // "s2".
    for (auto it = variants.rbegin(); it != variants.rend(); ++it) {
        if (it->season == seasons) {
            it->episodes.back()["isLastEpisode"] = true;
            break;
        }
    }
    return variants;
}

Json seriesCatalogue(const catalogue::Title &title)
{
    const auto variants = seriesVariants(title);
    Json seasons = Json::array();
    std::string last;
    for (const Variant &v : variants) {
        Json row = Json::object();
        row["key"] = v.key;
        row["label"] = v.label;
        row["season"] = v.season ? Json(*v.season) : Json(nullptr);
        row["episodeCount"] = v.episodes.size();
        seasons.push_back(std::move(row));
        // Ends as the last variant with a season number, the same one that carries the
        // last-episode mark. Arcs have no number, so for anime it stays empty and the answer is
        // null.
        if (v.season)
            last = v.key;
    }
    return Json{{"kind", "episodic"},
                {"seasons", std::move(seasons)},
                {"defaultSeasonKey", variants.front().key},
                {"lastSeasonKey", last.empty() ? Json(nullptr) : Json(last)}};
}

std::optional<StreamFile> fileFor(std::int64_t channelId, std::int64_t messageId)
{
    // A channel names its title by its distance from a base; anything far off names none.
    constexpr std::int64_t kSpan = 1'000'000;
    // These two lookups go first, so their ids win over the ranges below.
    if (auto browser = browserFileFor(channelId, messageId))
        return browser;
    if (auto nav = navSeriesFile(channelId, messageId))
        return nav;
    // A film's release files (the title's files list) stream too.
    if (channelId <= kReleaseChannelBase && channelId > kReleaseChannelBase - kSpan) {
        const auto *t = catalogue::Catalogue::get().title(kReleaseChannelBase - channelId);
        // The message is 5000 + title id * 100 + k, so 6201 on the channel of title 12 is its file
        // 1. The title is thus named twice, and both must agree.
        const std::int64_t fileId = messageId - 5000;
        if (!t || t->series || fileId / 100 != t->id)
            return std::nullopt;
        const std::int64_t k = fileId % 100;
        // The files list puts a 2160p x265 file first for every third title.
        const bool extra = t->id % 3 == 0;
        const char *codecs[] = {"x265", "x264", "x264", "x265", "x264"};
        // Also turns away a negative k, which a message id below 5000 can give.
        if (k < 0 || k >= (extra ? 6 : 5))
            return std::nullopt;
        // The extra file moves the others one place up: for title 12, k = 1 reads codecs[0], while
        // for title 10 it reads codecs[1].
        const char *codec = extra ? (k == 0 ? "x265" : codecs[k - 1]) : codecs[k];
        StreamFile file;
        file.channelId = channelId;
        file.messageId = messageId;
        file.name = t->title + " release file " + std::to_string(k);
        file.media = mediaFor(std::string(codec) == "x265" ? "hevc" : "h264");
        return file;
    }
    // The film base is the higher number, so this keeps one stretch that holds both films and
    // series; the title lookups then tell them apart.
    if (channelId > kMovieChannelBase || channelId < kSeriesChannelBase - kSpan)
        return std::nullopt;
    const auto &titles = catalogue::Catalogue::get();
    if (const auto *t = titles.title(kMovieChannelBase - channelId); t && !t->series) {
        for (std::size_t k = 0; k < candidateSpecs().size(); ++k) {
            const StreamFile file = movieFile(*t, k);
            // A copy that the title lacks is refused here too, so only files that movieCatalogue
            // lists can be claimed.
            if (titleHas(*t, k) && file.messageId == messageId)
                return file;
        }
        return std::nullopt;
    }
    if (const auto *t = titles.title(kSeriesChannelBase - channelId); t && t->series) {
        // The variants are built anew, and the same id gives the same numbers, so a listed episode
        // is found by its message id alone.
        for (const Variant &v : seriesVariants(*t))
            for (const StreamFile &file : v.files)
                if (file.messageId == messageId)
                    return file;
    }
    return std::nullopt;
}

} // namespace devsvc::streams
