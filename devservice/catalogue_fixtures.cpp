/*
 * Builds a catalogue of invented titles once, in the constructor, then looks entries up and turns
 * titles into JSON. Titles come first because the later steps refer to them by id: franchises
 * rename some of them, and people, studios, watch types and lists collect their ids. One seeded
 * generator runs through the whole constructor, so a draw added or removed changes what is drawn
 * after it. Lookups by number count on each entry's place in its vector. The JSON functions pick a
 * field's form from the title's id, so a client meets numbers as text, nulls and absent fields in
 * the same rows each time.
 */
#include "catalogue_fixtures.h"

#include "demo_media.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace devsvc::catalogue {

namespace {

// splitmix64: small, fast and the same on every machine.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Both ends are included: between(0, 2) gives 0, 1 or 2. high must not be below low, since
    // high = low - 1 would divide by zero.
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power
    // -53, so the result is at least 0 and below 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // The list must not be empty. The result is a reference into it, so a caller that passes a
    // temporary list has to copy the value within the same expression, as countryFor does by
    // returning a string.
    template<typename T>
    const T &pick(const std::vector<T> &values) { return values[next() % values.size()]; }
    template<typename T>
    void shuffle(std::vector<T> &values)
    {
        // Fisher-Yates from the back: place i - 1 swaps with one of the first i places, itself
        // included. A vector of n values uses n - 1 draws, and an empty one uses none.
        for (std::size_t i = values.size(); i > 1; --i)
            std::swap(values[i - 1], values[next() % i]);
    }

private:
    std::uint64_t m_state;
};

// A hash of two numbers that keeps no state. The same pair gives the same answer whenever it is
// asked, so the franchise and watch type steps can choose and order titles without using up draws
// from the constructor's generator.
std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    return Random(a * 1000003ULL ^ b).next();
}

std::uint64_t textHash(const std::string &text)
{
    std::uint64_t h = 1469598103934665603ULL; // FNV-1a
    // Read as unsigned char, so that bytes above 127, as in accented letters, hash alike whether
    // plain char is signed or not.
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ULL;
    return h;
}

using Words = std::vector<std::string>;

// pick takes a draw modulo the list's length, so adding, removing or moving a word in these lists
// changes the names and texts made from them. A changed title can also collide with another and
// cause extra draws, which shifts everything after it.
const Words kAdjectives = {"Silent", "Crimson", "Hollow", "Broken", "Golden", "Last", "Hidden",
                           "Burning", "Frozen", "Distant", "Quiet", "Wild", "Electric", "Paper",
                           "Iron", "Velvet", "Midnight", "Northern", "Lost", "Bright", "Salt",
                           "Glass", "Restless", "Scarlet"};
const Words kNouns = {"Harbor", "Orchard", "Signal", "Kingdom", "Witness", "Garden", "Horizon",
                      "Compass", "Archive", "Frontier", "Lantern", "River", "Empire", "Letter",
                      "Mirror", "Station", "Voyage", "Summit", "Circuit", "Shadow", "Meridian",
                      "Tide", "Foundry", "Lighthouse"};
const Words kPlaces = {"Avalon", "Marrow Bay", "the North", "Glass City", "Ember Falls",
                       "Saltmarsh", "Kestrel Point", "Dunmore", "the Valley", "Port Alder",
                       "Cold Creek", "the Old Quarter"};
const Words kSeriesNouns = {"Nights", "Files", "Diaries", "Chronicles", "Unit", "Heights",
                            "Division", "Street", "Hospital", "Academy", "Precinct", "Manor"};
const Words kAnimeFirst = {"Kaze", "Hoshi", "Sora", "Yume", "Tsuki", "Hikari", "Kage", "Umi",
                           "Hana", "Yoru", "Kumo", "Ame"};
const Words kAnimeSecond = {"Tsubasa", "Kioku", "Michi", "Uta", "Kagami", "Tobira", "Ken",
                            "Shiro", "Mori", "Sakura", "Kiseki", "Hoshizora"};
const Words kAnimeSuffixes = {"Academy", "Chronicle", "Requiem", "Drive", "Frontier", "Saga"};
const Words kCities = {"Seoul", "Shanghai", "Taipei", "Bangkok", "Busan", "Osaka", "Hong Kong",
                       "Incheon", "Chengdu", "Kyoto"};
const Words kAsianAdjectives = {"Jade", "Lotus", "Silk", "Moonlit", "Crane", "Peony", "Bamboo",
                                "Cherry"};
const Words kRoles = {"retired pilot", "young archivist", "disgraced detective",
                      "pair of estranged sisters", "small-town baker", "rookie engineer",
                      "night-shift nurse", "former chess prodigy", "travelling musician",
                      "stubborn lighthouse keeper"};
const Words kVerbs = {"uncovers", "chases", "must protect", "falls for", "races against",
                      "inherits", "is haunted by", "goes looking for"};
const Words kObjects = {"a forgotten signal", "a rival crew", "the last map of the coast",
                        "a secret that could end a dynasty", "a runaway robot",
                        "an impossible heist", "a letter that arrives forty years late",
                        "the one witness nobody believes"};
const Words kFirstNames = {"Mira", "Jonas", "Aiko", "Tomas", "Leila", "Ravi", "Sofia", "Kenji",
                           "Amara", "Felix", "Hana", "Diego", "Ingrid", "Min-jun", "Chloe",
                           "Mateo", "Yuna", "Oskar", "Nadia", "Wei"};
const Words kLastNames = {"Halvorsen", "Okafor", "Tanaka", "Reyes", "Marsh", "Lindqvist",
                          "Park", "Moreau", "Castillo", "Novak", "Sato", "Brennan", "Chen",
                          "Adeyemi", "Kowalski", "Ferreira"};

// The type text and the flags are separate because the text does not settle them: "ANIME" is used
// below for series and for films, and "SERIES" also for anime and Asian titles.
struct Kind {
    const char *type;
    bool series;
    bool anime;
    bool asian;
};

// Zero padding and year-first order make these texts sort by time when compared as plain strings,
// which the franchise step relies on.
std::string date(int year, int month, int day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string isoTime(int year, int month, int day, int hour, int minute)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00.000Z", year, month, day, hour, minute);
    return text;
}

// Lowercases letters and digits and turns each run of other characters into one hyphen, with none
// at either end: "Kaze no Tsubasa" becomes "kaze-no-tsubasa". The unsigned char matters, since
// isalnum and tolower are undefined for negative values.
std::string slugOf(const std::string &name)
{
    std::string slug;
    for (unsigned char c : name) {
        if (std::isalnum(c))
            slug += char(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

// Anime is tested first and Asian second, so those flags decide the naming style before the series
// flag is looked at. One draw chooses the pattern and the picks fill it; for anime, one title in
// three on average takes a suffix and the rest read "X no Y".
std::string titleFor(const Kind &kind, Random &random)
{
    if (kind.anime) {
        if (random.between(0, 2) == 0)
            return random.pick(kAnimeFirst) + " " + random.pick(kAnimeSuffixes);
        return random.pick(kAnimeFirst) + " no " + random.pick(kAnimeSecond);
    }
    if (kind.asian) {
        switch (random.between(0, 2)) {
        case 0: return random.pick(kCities) + " " + random.pick(kNouns);
        case 1: return "Love in " + random.pick(kCities);
        default: return random.pick(kAsianAdjectives) + " " + random.pick(kNouns);
        }
    }
    if (kind.series) {
        switch (random.between(0, 2)) {
        case 0: return random.pick(kPlaces) + " " + random.pick(kSeriesNouns);
        case 1: return "The " + random.pick(kNouns) + " " + random.pick(kSeriesNouns);
        default: return random.pick(kAdjectives) + " " + random.pick(kSeriesNouns);
        }
    }
    switch (random.between(0, 2)) {
    case 0: return "The " + random.pick(kAdjectives) + " " + random.pick(kNouns);
    case 1: return random.pick(kNouns) + " of " + random.pick(kPlaces);
    default: return random.pick(kAdjectives) + " " + random.pick(kNouns);
    }
}

std::string countryFor(const Kind &kind, Random &random)
{
    if (kind.anime)
        return "Japan";
    // Repeated entries are weights: South Korea fills three of the seven places. The anime branch
    // above returns without a draw.
    if (kind.asian)
        return random.pick(Words{"South Korea", "South Korea", "South Korea", "China", "Japan",
                                 "Taiwan", "Thailand"});
    if (kind.series)
        return random.pick(Words{"United States", "United States", "United Kingdom", "Canada",
                                 "Spain", "Germany"});
    return random.pick(Words{"United States", "United States", "United States", "United Kingdom",
                             "France", "Spain", "Canada", "Germany", "Italy"});
}

// Genre ids: 1 Action, 2 Adventure, 3 Animation, 4 Comedy, 5 Crime, 6 Documentary, 7 Drama,
// 8 Family, 9 Fantasy, 10 History, 11 Horror, 12 Mystery, 13 Romance, 14 Science Fiction,
// 15 Thriller, 16 War.
std::vector<int> genresFor(const Kind &kind, Random &random)
{
    std::vector<int> genres;
    if (kind.anime)
        genres.push_back(3);
    if (kind.asian && random.between(0, 1) == 0)
        genres.push_back(7);
    // The one or two extra genres come on top of Animation for anime. For an Asian title the Drama
    // added above counts towards them, so with extra = 1 the loop ends at once and draws nothing.
    const int extra = random.between(1, 2);
    while (int(genres.size()) < extra + (kind.anime ? 1 : 0)) {
        // A draw of 3 becomes 7 for titles that are not anime, which keeps Animation an anime-only
        // genre. An id already in the list is dropped and the loop draws again.
        int g = random.between(1, 16);
        if (g == 3 && !kind.anime)
            g = 7;
        if (std::find(genres.begin(), genres.end(), g) == genres.end())
            genres.push_back(g);
    }
    return genres;
}

std::string plotFor(Random &random)
{
    return "A " + random.pick(kRoles) + " " + random.pick(kVerbs) + " " + random.pick(kObjects)
           + " in " + random.pick(kPlaces) + ".";
}

} // namespace

// Puts each title in exactly one slice. The anime and Asian flags win over the series flag, so an
// anime film is in "anime" and not in "movie".
std::string Title::slice() const
{
    if (anime)
        return "anime";
    if (asian)
        return "asian";
    return series ? "series" : "movie";
}

// The static is built on the first call, and the language makes other threads wait until it is
// ready. It is const and lives until the program exits, so pointers from the lookups stay valid.
// The constructor must not call get() itself, which rules out titleRow there.
const Catalogue &Catalogue::get()
{
    static const Catalogue catalogue;
    return catalogue;
}

Catalogue::Catalogue()
{
    Random random(0x51a7'2555ULL);

    const char *const genreNames[] = {"Action", "Adventure", "Animation", "Comedy", "Crime",
                                      "Documentary", "Drama", "Family", "Fantasy", "History",
                                      "Horror", "Mystery", "Romance", "Science Fiction",
                                      "Thriller", "War"};
    // Genre n has to sit at index n - 1, because genre() finds it by position.
    for (int i = 0; i < 16; ++i)
        genres.push_back({i + 1, genreNames[i]});

    // 100 films, 60 series, 40 anime and 40 Asian titles, in a shuffled order of ids.
    std::vector<Kind> kinds;
    kinds.insert(kinds.end(), 100, Kind{"MOVIE", false, false, false});
    kinds.insert(kinds.end(), 60, Kind{"SERIES", true, false, false});
    kinds.insert(kinds.end(), 28, Kind{"SERIES", true, true, false});
    kinds.insert(kinds.end(), 8, Kind{"MOVIE", false, true, false});
    // Two of these are series and two are films under the same type text, so only the series flag
    // tells them apart.
    kinds.insert(kinds.end(), 2, Kind{"ANIME", true, true, false});
    kinds.insert(kinds.end(), 2, Kind{"ANIME", false, true, false});
    kinds.insert(kinds.end(), 28, Kind{"SERIES", true, false, true});
    kinds.insert(kinds.end(), 8, Kind{"MOVIE", false, false, true});
    kinds.insert(kinds.end(), 4, Kind{"ASIAN", true, false, true});
    random.shuffle(kinds);

    std::set<std::string> names;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Kind &kind = kinds[i];
        Title t;
        // Ids run from 101 without gaps, 101 to 340 for the 240 kinds. title() turns an id
        // straight into an index, so titles must not be reordered or removed later.
        t.id = 101 + std::int64_t(i);
        t.type = kind.type;
        t.series = kind.series;
        t.anime = kind.anime;
        t.asian = kind.asian;
        // A name already taken first gets " II"; if that is taken too, a new name is drawn. So a
        // third "Glass Station" does not become "Glass Station II II" but some other title.
        do {
            t.title = titleFor(kind, random);
            if (names.contains(t.title))
                t.title += " II";
        } while (names.contains(t.title));
        names.insert(t.title);
        const double u = random.unit();
        // Squaring the draw crowds the years towards the present: u = 0.5 gives 47 * 0.25 = 11.75,
        // cut to 11, so 2014. The range is 1979 to 2025.
        t.year = 2025 - int(47 * u * u);
        // Four titles, ids 153, 206, 259 and 312, get no release date and year 0. That keeps them
        // out of the franchises and of "best-of-decade". Days stop at 28 so that each month
        // accepts them.
        if (i % 53 != 52)
            t.releaseDate = date(t.year, random.between(1, 12), random.between(1, 28));
        else
            t.year = 0;
        t.rating = std::round((5.0 + 4.3 * random.unit()) * 10) / 10;
        // Spreads the votes evenly on a logarithmic scale from 800 to 2.5 million, so that small
        // and large counts both turn up: a draw of 0.5 gives about 44,700, not the 1.25 million of
        // an even spread.
        t.votes = std::int64_t(std::exp(std::log(800.0) + random.unit() * (std::log(2.5e6) - std::log(800.0))));
        // Well-rated titles get half as many votes again, capped at 2.6 million.
        if (t.rating >= 7.5)
            t.votes = std::min<std::int64_t>(t.votes * 3 / 2, 2'600'000);
        if (kind.anime)
            t.runtime = kind.series ? random.between(22, 26) : random.between(88, 128);
        else
            t.runtime = kind.series ? random.between(22, 62) : random.between(82, 172);
        t.genres = genresFor(kind, random);
        t.country = countryFor(kind, random);
        t.plot = plotFor(random);
        if (kind.series) {
            // Six equal cases: one is "New season", one is "Finale", and the other four make an
            // episode label, which takes two more draws.
            const int note = random.between(0, 5);
            t.updateNote = note == 0 ? "New season"
                         : note == 1 ? "Finale"
                                     : "S" + std::to_string(random.between(1, 6)) + " E"
                                           + std::to_string(random.between(1, 12));
        }
        t.studioId = random.between(1, 10);
        // The demo film is what every title plays: its length is the runtime (after the draws,
        // so the rest of the catalogue is the same in both runs).
        if (const demo::Media *film = demo::media())
            t.runtime = film->seconds / 60;
        titles.push_back(std::move(t));
    }
    // Franchises: members of one slice, renamed as a series of releases in year order.
    struct FranchiseSeed {
        const char *name;
        const char *slice;
        int members;
    };
    // The member count is an upper limit: a franchise ends up shorter when too few titles of its
    // slice pass the tests below.
    const FranchiseSeed seeds[] = {
        {"Star Voyage", "movie", 6},      {"Iron Circuit", "movie", 4},
        {"Ember Falls", "movie", 3},      {"Night Harbor", "movie", 5},
        {"Glass Kingdom", "movie", 3},    {"Northern Signal", "movie", 4},
        {"Velvet Heist", "movie", 3},     {"Paper Empire", "movie", 3},
        {"Saltmarsh Precinct", "series", 3}, {"Kestrel Point", "series", 3},
        {"Kaze no Tsubasa", "anime", 4},  {"Hoshi Academy", "anime", 3},
        {"Tsuki Requiem", "anime", 3},    {"Jade Dynasty", "asian", 4},
        {"Seoul Nights", "asian", 3},     {"Lotus Court", "asian", 3},
    };
    const Words subtitles = {"Frontier", "Reckoning", "Legacy", "Origins", "Eclipse", "Homecoming"};
    // Starts at 1 because a title's franchiseId of 0 means that it has none, and because
    // franchise(int) looks up id n at index n - 1.
    int franchiseId = 1;
    for (const FranchiseSeed &seed : seeds) {
        Franchise f;
        f.id = franchiseId++;
        f.name = seed.name;
        f.slug = slugOf(seed.name);
        if (f.id % 4 != 3)
            f.description = "The " + std::string(seed.name) + " saga, from the first release to the latest.";
        // These pointers into titles hold only because no title is added after the loop above.
        std::vector<Title *> members;
        for (Title &t : titles) {
            if (int(members.size()) == seed.members)
                break;
            // Takes dated titles of the slice that no earlier franchise has claimed, and of those
            // the ones whose hash is divisible by 3, about a third. This spreads the members over
            // the ids instead of taking the first few in a row.
            if (t.slice() == seed.slice && t.franchiseId == 0 && !t.releaseDate.empty()
                && (mix(t.id, f.id) % 3) == 0)
                members.push_back(&t);
        }
        // Dates compare correctly as text here, and titles released on the same day stay in id
        // order.
        std::stable_sort(members.begin(), members.end(),
                         [](const Title *a, const Title *b) { return a->releaseDate < b->releaseDate; });
        for (std::size_t k = 0; k < members.size(); ++k) {
            Title &t = *members[k];
            names.erase(t.title);
            // The subtitles start at a place set by the franchise id: in franchise 1 the third
            // release has k = 2, so (0 + 1) % 6 picks "Reckoning". With six subtitles, up to eight
            // members get different names.
            t.title = k == 0 ? f.name
                      : k == 1 ? f.name + " II"
                               : f.name + ": " + subtitles[(k - 2 + std::size_t(f.id)) % subtitles.size()];
            names.insert(t.title);
            t.franchiseId = f.id;
            f.titles.push_back(t.id);
        }
        franchises.push_back(std::move(f));
    }

    // Texts that the readers and the query encoding must carry intact.
    auto firstFree = [this](const char *slice) -> Title & {
        for (Title &t : titles)
            if (t.slice() == slice && t.franchiseId == 0)
                return t;
        return titles.front();
    };
    // Picks the first title outside any franchise, so this renaming does not break a franchise's
    // run of names.
    firstFree("movie").title = "Café Noir";
    firstFree("series").title = "Salt & Iron";

    // People: each title gets three, and each person is known for their titles.
    for (int i = 0; i < 40; ++i) {
        Person p;
        p.id = i + 1;
        // Stepping the last names by 7 through a list of 16 keeps all 40 full names different: i =
        // 0 and i = 20 share a first name, but their last names are at indexes 0 and 12.
        p.name = kFirstNames[i % kFirstNames.size()] + " " + kLastNames[(i * 7) % kLastNames.size()];
        // The image, birth date and biography go missing at steps of 5, 6 and 4, so people turn up
        // with different combinations of gaps. Biographies are long for i % 4 == 0, absent for 3
        // and one sentence otherwise.
        p.image = i % 5 != 4;
        if (i % 6 != 5)
            p.dob = date(1950 + random.between(0, 50), random.between(1, 12), random.between(1, 28));
        if (i % 4 == 0) {
            p.biography = p.name + " began on the stage before moving to film. ";
            // A long biography: the person page folds anything past 300 characters.
            for (int k = 0; k < 4; ++k)
                p.biography += "Known for patient, precise work, " + p.name
                               + " has played leads and character parts across three decades. ";
        } else if (i % 4 != 3) {
            p.biography = p.name + " is an actor and director.";
        }
        people.push_back(std::move(p));
    }
    for (Title &t : titles) {
        // Draws again on a repeat, so the three people of a title differ. The upper bound of 40
        // must match the number of people made above, because the ids are used as indexes just
        // below.
        while (t.people.size() < 3) {
            const int id = random.between(1, 40);
            if (std::find(t.people.begin(), t.people.end(), id) == t.people.end())
                t.people.push_back(id);
        }
        for (int id : t.people)
            people[id - 1].knownFor.push_back(t.id);
    }

    const char *const studioNames[] = {"Northlight Pictures", "Kestrel Studios",
                                       "Blue Lantern Animation", "Harbor & Vine",
                                       "Meridian Films", "Studio Kumo", "Jade Gate Media",
                                       "Foundry Television", "Paper Crane Works", "Silver Tide"};
    // Ten studios, to match the 1 to 10 drawn for each title's studioId; a title with a number
    // beyond that would belong to no studio. Studios 3, 6 and 9 have no biography.
    for (int i = 0; i < 10; ++i) {
        Studio s;
        s.id = i + 1;
        s.title = studioNames[i];
        if (i % 3 != 2)
            s.biography = std::string(studioNames[i]) + " makes films and series for audiences everywhere.";
        for (const Title &t : titles)
            if (t.studioId == s.id)
                s.titles.push_back(t.id);
        studios.push_back(std::move(s));
    }

    // Watch types: a rail's pool is a whole slice, the titles that fit its theme first.
    struct WatchSeed {
        const char *slug;
        const char *label;
        // member decides which titles are in the pool at all; first only moves the matching ones
        // to the front.
        std::function<bool(const Title &)> member;
        std::function<bool(const Title &)> first;
        std::size_t cap = 0; // at most this many titles; 0: no cap (paging runs to the slice's end)
    };
    auto inSlice = [](const char *slice) { return [slice](const Title &t) { return t.slice() == slice; }; };
    auto genre = [](std::initializer_list<int> wanted) {
        // Copied into a vector because the array behind an initializer_list is gone once the full
        // expression ends, while the returned test is kept and called later.
        std::vector<int> ids(wanted);
        return [ids](const Title &t) {
            for (int g : ids)
                if (std::find(t.genres.begin(), t.genres.end(), g) != t.genres.end())
                    return true;
            return false;
        };
    };
    auto country = [](Words wanted) {
        return [wanted](const Title &t) {
            return std::find(wanted.begin(), wanted.end(), t.country) != wanted.end();
        };
    };
    const std::vector<WatchSeed> watchSeeds = {
        {"action-movies", "Action", inSlice("movie"), genre({1, 2})},
        {"comedy-movies", "Comedy", inSlice("movie"), genre({4})},
        {"thriller-movies", "Thrillers", inSlice("movie"), genre({15, 12})},
        {"scifi-movies", "Science Fiction", inSlice("movie"), genre({14, 9})},
        {"shonen-anime", "Shonen", inSlice("anime"), genre({1, 9})},
        {"slice-of-life-anime", "Slice of Life", inSlice("anime"), genre({4, 7, 13})},
        {"k-drama", "K-Drama", inSlice("asian"), country({"South Korea"})},
        {"c-drama", "C-Drama", inSlice("asian"), country({"China", "Taiwan"})},
        {"j-drama", "J-Drama", inSlice("asian"), country({"Japan", "Thailand"})},
        {"binge-worthy", "Binge-Worthy", [](const Title &t) { return t.series; },
         [](const Title &t) { return t.votes >= 100000; }},
        {"crime-series", "Crime", inSlice("series"), genre({5, 12})},
        {"best-of-decade", "Best of the Decade", [](const Title &t) { return t.year >= 2015; },
         [](const Title &t) { return t.rating >= 7.5; }},
        {"best-of-all-time", "All-Time Greats", [](const Title &) { return true; },
         [](const Title &t) { return t.rating >= 8.0; }},
        {"romance-drama", "Romance Dramas",
         [](const Title &t) { return t.asian || (t.series && !t.anime); }, genre({13})},
        {"editors-choice", "Editors' Choice", [](const Title &) { return true; },
         [](const Title &t) { return t.id % 3 == 0; }},
        // Short pools, so a rail's paging ends within a few pages.
        {"short-picks", "Short Picks", [](const Title &) { return true; },
         [](const Title &) { return false; }, 3},
        {"hundred-picks", "A Hundred Picks", [](const Title &) { return true; },
         [](const Title &t) { return t.id % 2 == 0; }, 100},
    };
    for (const WatchSeed &seed : watchSeeds) {
        WatchType w{seed.slug, seed.label, {}};
        std::vector<const Title *> pool;
        for (const Title &t : titles)
            if (seed.member(t))
                pool.push_back(&t);
        // The slug salts the hash, so each watch type has its own order of the same titles, and
        // that order stays put between runs. No draws are used, so adding a watch type leaves the
        // lists below unchanged.
        const std::uint64_t salt = textHash(seed.slug);
        std::stable_sort(pool.begin(), pool.end(), [&](const Title *a, const Title *b) {
            const bool fa = seed.first(*a), fb = seed.first(*b);
            if (fa != fb)
                return fa;
            return mix(a->id, salt) < mix(b->id, salt);
        });
        // Cut only after sorting, so that fitting titles are kept first. "hundred-picks" prefers
        // even ids; 120 of the 240 titles have one, so all 100 places go to even ids.
        if (seed.cap && pool.size() > seed.cap)
            pool.resize(seed.cap);
        for (const Title *t : pool)
            w.titles.push_back(t->id);
        watchTypes.push_back(std::move(w));
    }

    // Public lists, ten of each type, and one private list of the first account.
    const std::vector<std::pair<std::string, std::string>> owners = {
        {"ada", "Ada Lindqvist"}, {"ben", "Ben Okafor"}, {"mara", "Mara Halvorsen"},
        {"jun", "Jun Park"},      {"okoye", "Okoye Adeyemi"}, {"lucas", "Lucas Moreau"},
        {"aiko", "Aiko Tanaka"}};
    const char *const listTypes[] = {"MOVIE", "SERIES", "ANIME", "ASIAN"};
    const char *const typeSlices[] = {"movie", "series", "anime", "asian"};
    const char *const typeWords[] = {"Films", "Shows", "Anime", "Dramas"};
    std::set<std::string> listNames;
    // Forty lists take the four types in turn, ten each; the last one, i = 40, is made private at
    // the end of the loop.
    for (int i = 0; i < 41; ++i) {
        PublicList l;
        l.id = i + 1;
        const int type = i % 4;
        l.type = listTypes[type];
        do {
            l.name = random.pick(kAdjectives) + " " + random.pick(kNouns) + " " + typeWords[type];
        } while (listNames.contains(l.name));
        listNames.insert(l.name);
        const auto &owner = owners[i % owners.size()];
        l.owner = owner.first;
        l.ownerName = owner.second;
        l.ownerImage = i % 2 == 0;
        l.visibility = "public";
        if (i % 3 != 2)
            l.description = "Picked by " + owner.second + " for a " + kAdjectives[i % kAdjectives.size()]
                            + " evening.";
        l.saves = random.between(0, 900);
        l.score = random.between(-5, 400);
        const int createdMonth = random.between(1, 12);
        const int createdYear = 2023 + random.between(0, 2);
        l.createdAt = isoTime(createdYear, createdMonth, random.between(1, 28), random.between(0, 23),
                              random.between(0, 59));
        // i % 4 is also the type, so it is the SERIES lists that have no update time.
        if (i % 4 != 1)
            l.updatedAt = isoTime(std::min(createdYear + 1, 2025), random.between(1, 12),
                                  random.between(1, 28), random.between(0, 23), random.between(0, 59));
        std::vector<std::int64_t> pool;
        for (const Title &t : titles)
            if (t.slice() == typeSlices[type])
                pool.push_back(t.id);
        // Taking the front of a shuffled pool gives a random choice with no title twice.
        random.shuffle(pool);
        // Several lists hold more than a list page shows (60).
        const int count = std::min<int>(int(pool.size()), i % 5 == 0 ? random.between(62, 80)
                                                                      : random.between(8, 36));
        l.titles.assign(pool.begin(), pool.begin() + count);
        // Texts the list views must show as plain, collapsed or cleaned: an owner handle off in
        // case and blanks (still ada's), markup in a name, a description of blank runs and line
        // breaks, an owner without a display name.
        if (i == 7)
            l.owner = "  ADA ";
        if (i == 11)
            l.description = "Line one\n\n   line two ";
        if (i == 12)
            l.name = "<b>Bold</b> & <i>bright</i> Films";
        // Only the name field is emptied; the description made above still mentions the owner.
        if (i == 13)
            l.ownerName.clear();
        // Overwrites the fields after the usual draws. This is the only list with an ownerUserId.
        if (i == 40) {
            l.name = "Ada's Private Picks";
            l.owner = "ada";
            l.ownerName = "Ada Lindqvist";
            l.visibility = "private";
            l.ownerUserId = "u-ada";
        }
        lists.push_back(std::move(l));
    }
}

// Subtracts the first id to get the index, and answers null for an id outside 101 to 340. The id
// is checked as a 64-bit number before it is narrowed.
const Title *Catalogue::title(std::int64_t id) const
{
    if (id < 101 || id >= 101 + std::int64_t(titles.size()))
        return nullptr;
    return &titles[std::size_t(id - 101)];
}

const Genre *Catalogue::genre(int id) const
{
    return id >= 1 && id <= int(genres.size()) ? &genres[std::size_t(id - 1)] : nullptr;
}

const WatchType *Catalogue::watchType(const std::string &slug) const
{
    for (const WatchType &w : watchTypes)
        if (w.slug == slug)
            return &w;
    return nullptr;
}

// Accepts the slug or the id written in decimal, so "night-harbor" and "4" find the same
// franchise. The text must match exactly: "04" finds nothing.
const Franchise *Catalogue::franchise(const std::string &key) const
{
    for (const Franchise &f : franchises)
        if (f.slug == key || std::to_string(f.id) == key)
            return &f;
    return nullptr;
}

const Franchise *Catalogue::franchise(int id) const
{
    return id >= 1 && id <= int(franchises.size()) ? &franchises[std::size_t(id - 1)] : nullptr;
}

// Private lists are returned too, so a caller that must hide them has to look at visibility
// itself.
const PublicList *Catalogue::list(int id) const
{
    return id >= 1 && id <= int(lists.size()) ? &lists[std::size_t(id - 1)] : nullptr;
}

const Person *Catalogue::person(int id) const
{
    return id >= 1 && id <= int(people.size()) ? &people[std::size_t(id - 1)] : nullptr;
}

const Studio *Catalogue::studio(int id) const
{
    return id >= 1 && id <= int(studios.size()) ? &studios[std::size_t(id - 1)] : nullptr;
}

// "all" selects each title, and an unknown slice name gives an empty result. The order is by id.
std::vector<const Title *> Catalogue::slice(const std::string &slice) const
{
    std::vector<const Title *> out;
    for (const Title &t : titles)
        if (slice == "all" || t.slice() == slice)
            out.push_back(&t);
    return out;
}

// Builds on the Host the client sent, port included, so that image links lead back to the address
// it used to reach the service. The fallback has no port.
std::string imageOrigin(const httplib::Request &request, bool tls)
{
    std::string host = request.get_header_value("Host");
    if (host.empty())
        host = "127.0.0.1";
    return (tls ? "https://" : "http://") + host;
}

// Each remainder test below gives some ids a different form of a field, always the same for the
// same title. Title 101, for example, sends its id as text because 101 % 7 is 3, and its rating as
// text because 101 % 5 is 1.
Json titleRow(const Title &t, const std::string &origin, bool withUpdateNote)
{
    const std::string id = std::to_string(t.id);
    Json row = Json::object();
    row["content_id"] = t.id % 7 == 3 ? Json(id) : Json(t.id);
    row["content_type"] = t.type;
    row["title"] = t.title;
    row["poster"] = origin + "/poster/" + id + ".jpg";
    row["backdrop"] = t.id % 9 == 0 ? Json(nullptr) : Json(origin + "/backdrop/" + id + ".jpg");
    row["release_date"] = t.releaseDate.empty() ? Json(nullptr) : Json(t.releaseDate);
    if (t.id % 5 == 1) {
        char rating[8];
        std::snprintf(rating, sizeof rating, "%.1f", t.rating);
        row["mean_rating"] = rating;
    } else {
        row["mean_rating"] = t.rating;
    }
    // The two flags are left out only when both are false, so a reader may take a missing flag as
    // false.
    if (t.anime || t.asian || t.id % 4 != 0) {
        row["is_anime"] = t.anime;
        row["is_asian"] = t.asian;
    }
    if (t.id % 8 != 7)
        row["plot_summary"] = t.plot;
    Json genres = Json::array();
    for (int g : t.genres) {
        // Dereferenced without a check, so a title's genre ids must stay within 1 to 16, as
        // genresFor draws them. Ids ending in 6 send a bare "name" instead of an id and a title.
        const std::string &name = Catalogue::get().genre(g)->title;
        genres.push_back(t.id % 10 == 6 ? Json{{"name", name}} : Json{{"id", g}, {"title", name}});
    }
    row["genres"] = std::move(genres);
    row["total_number_of_votes"] = t.id % 6 == 2 ? Json(std::to_string(t.votes)) : Json(t.votes);
    // Null and absent are separate cases: title 109 sends null (109 % 13 is 5), title 103 has no
    // such field (103 % 11 is 4). Null wins if both tests match.
    if (t.id % 13 == 5)
        row["runtime_minutes"] = nullptr;
    else if (t.id % 11 != 4)
        row["runtime_minutes"] = t.runtime;
    if (t.franchiseId != 0)
        row["franchise_id"] = t.franchiseId % 2 ? Json(std::to_string(t.franchiseId)) : Json(t.franchiseId);
    // Films have no note, so for them the field is absent even when the caller asks for it.
    if (withUpdateNote && !t.updateNote.empty())
        row["update_note"] = t.updateNote;
    return row;
}

// A row with a number where titleRow sends the title as text, and an empty poster, to show how a
// reader copes with a bad entry among good ones.
Json malformedRow()
{
    return Json{{"content_id", kMalformedId}, {"content_type", "MOVIE"}, {"title", 404}, {"poster", ""}};
}

// Groups a film's files by tier and then by resolution label; a series gets an empty object. The
// generator is seeded from the id, so repeated calls give the same sizes.
Json releaseFiles(const Title &t)
{
    Json answer = Json::object();
    if (t.series)
        return answer;
    Random random(std::uint64_t(t.id) * 7919);
    std::string dotted;
    // Each run of other characters becomes a single dot. In the default C locale the two bytes of
    // an accented letter count as such a run, so "Café Noir" becomes "Caf.Noir".
    for (char c : t.title) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            dotted += c;
        else if (!dotted.empty() && dotted.back() != '.')
            dotted += '.';
    }
    const std::string year = t.year ? std::to_string(t.year) : "2020";
    struct FileShape {
        const char *tier;
        const char *label;
        const char *source;
        const char *codec;
        const char *group;
        std::int64_t megabytes;
    };
    std::vector<FileShape> shapes = {
        {"premium", "1080p", "BluRay", "x265", "GalaxyRG", 2400},
        {"premium", "1080p", "WEB-DL", "x264", "PSA", 1800},
        {"standard", "720p", "WEBRip", "x264", "YTS", 900},
        {"standard", "720p", "BluRay", "x265", "Pahe", 650},
        {"standard", "480p", "LOW", "x264", "", 400},
    };
    // Placed in front, so for ids divisible by 3 the other files move up by one k, and the choices
    // made from k below fall on different files than for other titles.
    if (t.id % 3 == 0)
        shapes.insert(shapes.begin(), {"premium", "2160p", "BluRay", "x265", "QxR", 9800});
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const FileShape &s = shapes[k];
        // Leaves room for 100 files per title, so ids do not clash between titles: title 101 has
        // 10100 to 10104, and title 102 starts at 10200.
        const std::int64_t fileId = t.id * 100 + std::int64_t(k);
        Json row = Json::object();
        row["id"] = fileId;
        std::string name = dotted + "." + year + "." + s.label + "." + s.source + "." + s.codec;
        if (*s.group)
            name += std::string("-") + s.group;
        row["file_name"] = name + ".mkv";
        // The label group names the row when the row does not.
        if (k % 3 != 1)
            row["resolution_label"] = s.label;
        // The megabytes are held in 64 bits because 2400 of them already exceed a signed 32-bit
        // count of bytes.
        const std::int64_t madeUp = s.megabytes * 1'048'576 + random.between(0, 999'999);
        const demo::Media *film = demo::media();
        row["file_size_bytes"] = film ? film->sizeBytes : madeUp;
        row["channel_id"] = -1001000000000LL - t.id;
        row["message_id"] = 5000 + fileId;
        row["source"] = s.source;
        row["encoder_name"] = *s.group ? Json(s.group) : Json(nullptr);
        row["is_hdr"] = std::string(s.label) == "2160p";
        row["eng_subtitle"] = k % 2 == 0;
        row["for_tv"] = k == 3;
        row["languages"] = k == 1 ? Json{"English", "Hindi"} : Json{"English"};
        row["download_url"] = k == 2 ? Json("https://t.me/c/1000000000/" + std::to_string(5000 + fileId))
                                     : Json(nullptr);
        // Without the demo film, the fifth file reports a length of 0 and the others the title's
        // runtime in seconds.
        row["duration"] = film ? film->seconds : k == 4 ? 0 : t.runtime * 60;
        // Two rows share a position: equal rows keep the order they were read in.
        row["position"] = k == 0 ? 1 : std::int64_t(k);
        // Indexing creates the tier and label groups on first use, so both 1080p files land in one
        // array.
        answer[s.tier][s.label].push_back(std::move(row));
    }
    // The same file listed again under another label: the client keeps the first.
    Json again = answer["standard"]["720p"][0];
    answer["standard"]["480p"].push_back(std::move(again));
    // Sits beside the tiers as plain text, so a reader that walks the keys must expect a value
    // that is not an object.
    answer["updated"] = "2025-06-01T00:00:00.000Z";
    return answer;
}

} // namespace devsvc::catalogue
