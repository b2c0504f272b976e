#pragma once

#include "http_util.h"

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stand-in's catalogue: about 240 titles across films, series, anime and Asian titles,
// with genres, watch types, franchises, public lists, people and studios. Made once from a
// fixed seed, so every run (and every test) sees the same data; nothing here changes at run
// time. Per-user data (marks, saved items, votes) lives in the areas that serve it.
namespace devsvc::catalogue {

struct Genre {
    int id = 0;
    std::string title;
};

struct Title {
    std::int64_t id = 0;
    std::string type;        // "MOVIE", "SERIES", "ANIME" or "ASIAN"
    std::string title;
    std::string releaseDate; // "YYYY-MM-DD"; empty for the few titles the service has none for
    int year = 0;
    double rating = 0;       // one decimal
    std::int64_t votes = 0;
    int runtime = 0;         // minutes (per episode for series)
    bool anime = false;
    bool asian = false;
    std::vector<int> genres; // Genre ids
    std::string country;
    std::string plot;
    std::string updateNote;  // series only: what the latest rail prints
    int franchiseId = 0;
    int studioId = 0;
    std::vector<int> people; // Person ids

    bool series = false;     // episodes rather than one film (also for "ANIME"/"ASIAN" types)
    // The type slice of the home rails: "movie", "series", "anime" or "asian".
    std::string slice() const;
};

struct WatchType {
    std::string slug;
    std::string label;
    std::vector<std::int64_t> titles; // the rail's whole pool, in rail order
};

struct Franchise {
    int id = 0;
    std::string slug;
    std::string name;
    std::string description; // empty: the service sends null
    std::vector<std::int64_t> titles; // in release order
};

struct PublicList {
    int id = 0;
    std::string name;
    std::string description; // empty: the service sends null and a computed subtitle
    std::string type;        // "MOVIE", "SERIES", "ANIME" or "ASIAN"
    std::string owner;       // handle
    std::string ownerName;
    bool ownerImage = false;
    std::string visibility;  // "public" or "private"
    std::string ownerUserId; // the account that owns a private list
    int saves = 0;
    int score = 0;           // before any vote of this run
    std::string createdAt;
    std::string updatedAt;   // empty: never edited
    std::vector<std::int64_t> titles;
};

struct Person {
    int id = 0;
    std::string name;
    std::string biography;
    std::string dob; // empty: unknown
    bool image = false;
    std::vector<std::int64_t> knownFor;
};

struct Studio {
    int id = 0;
    std::string title;
    std::string biography;
    std::vector<std::int64_t> titles;
};

// What the lenient readers skip: a title whose name is a number.
inline constexpr std::int64_t kMalformedId = 9999;

class Catalogue
{
public:
    static const Catalogue &get();

    std::vector<Genre> genres;
    std::vector<Title> titles; // by id, ascending
    std::vector<WatchType> watchTypes;
    std::vector<Franchise> franchises;
    std::vector<PublicList> lists;
    std::vector<Person> people;
    std::vector<Studio> studios;

    const Title *title(std::int64_t id) const;
    const Genre *genre(int id) const;
    const WatchType *watchType(const std::string &slug) const;
    // By slug, or by id written in decimal.
    const Franchise *franchise(const std::string &key) const;
    const Franchise *franchise(int id) const;
    const PublicList *list(int id) const;
    const Person *person(int id) const;
    const Studio *studio(int id) const;

    // Titles of one slice ("all" for every title), in id order.
    std::vector<const Title *> slice(const std::string &slice) const;

private:
    Catalogue();
};

// The origin that image URLs point at: the one the request came to, so the stand-in's own
// CDN routes serve them.
std::string imageOrigin(const httplib::Request &request, bool tls);

// A title as every card row carries it. Rows take the forms the service's rows take: some ids,
// ratings and vote counts written as text, some keys null or missing, genres as objects with a
// "title" or only a "name".
Json titleRow(const Title &title, const std::string &origin, bool withUpdateNote = false);
// A row the lenient readers skip and the strict ones fail on.
Json malformedRow();

// The release-file answer of a title: tiers of resolution labels of file rows. Films only;
// series give an empty object.
Json releaseFiles(const Title &title);

} // namespace devsvc::catalogue
