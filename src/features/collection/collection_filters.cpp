/*
 * Narrows a list of titles to those that pass a filter state, orders them, and builds the text key
 * that titles are compared by. applyCollectionFilters works on indices into the input: passes
 * picks them, one of the two sort functions reorders them, and the titles are copied once at the
 * end. collectionSortKey tries a one-pass road for Latin text and falls back to a general one for
 * the rest. Both roads read the same fold table and must agree on what they drop and fold, since
 * one sort can compare keys from both.
 */
#include "features/collection/collection_filters.h"

#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// Latin-1 Supplement and Latin Extended-A are the only units the table folds.
constexpr char16_t kFoldFirst = 0x00C0;
constexpr char16_t kFoldLast = 0x017F;

// One base spelling and the lower-case units that fold to it. The list only views its backing
// array, so rows are read while the table is built, whereas the literal behind the spelling lives
// on and can be stored.
struct FoldRow {
    const char *to;
    std::initializer_list<char16_t> from;
};

using FoldTable = std::array<const char *, kFoldLast - kFoldFirst + 1>;

const FoldTable &foldTable()
{
    // Built on the first call and shared from then on; the language makes this initialisation
    // happen once even with several threads.
    static const FoldTable table = [] {
        const FoldRow rows[] = {
            {"a", {0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x0101, 0x0103, 0x0105}},
            {"e", {0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0113, 0x0115, 0x0117, 0x0119, 0x011B}},
            {"i", {0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0129, 0x012B, 0x012D, 0x012F, 0x0131}},
            {"o", {0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F8, 0x014D, 0x014F, 0x0151}},
            {"u", {0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0169, 0x016B, 0x016D, 0x016F, 0x0171, 0x0173}},
            {"c", {0x00E7, 0x0107, 0x0109, 0x010B, 0x010D}},
            {"d", {0x010F, 0x0111, 0x00F0}},
            {"g", {0x011D, 0x011F, 0x0121, 0x0123}},
            {"h", {0x0125, 0x0127}},
            {"j", {0x0135}},
            {"k", {0x0137}},
            {"l", {0x013A, 0x013C, 0x013E, 0x0142, 0x0140}},
            {"n", {0x00F1, 0x0144, 0x0146, 0x0148, 0x0149}},
            {"r", {0x0155, 0x0157, 0x0159}},
            {"s", {0x015B, 0x015D, 0x015F, 0x0161}},
            {"t", {0x0163, 0x0165, 0x0167}},
            {"w", {0x0175}},
            {"y", {0x00FD, 0x00FF, 0x0177}},
            {"z", {0x017A, 0x017C, 0x017E}},
            {"ae", {0x00E6}},
            {"oe", {0x0153}},
            {"ss", {0x00DF}},
            {"th", {0x00FE}},
        };
        // Starts as all null, and a null entry means the unit has no fold and is kept. For é,
        // 0x00E9 - 0x00C0 = 41, so entry 41 points to "e". Upper-case units have no entry, so
        // lookups must come after lower-casing.
        FoldTable t{};
        for (const FoldRow &row : rows)
            for (char16_t unit : row.from)
                t[unit - kFoldFirst] = row.to;
        return t;
    }();
    return table;
}

// Knows lower-case letters only, so a unit must be lower-cased first or capitals would be dropped:
// "Spider-Man 2" becomes "spiderman 2".
bool keptAscii(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') || unit == u' ';
}

bool passes(const ApiContent &c, const CollectionFilterState &f)
{
    if (f.type != QLatin1String("All") && c.typeLabel() != f.type)
        return false;
    // One shared genre is enough; a title need not carry every chosen one.
    if (!f.genres.isEmpty()
        && std::none_of(f.genres.begin(), f.genres.end(), [&c](const QString &g) { return c.genres.contains(g); }))
        return false;
    const int year = c.year();
    // A year of 0 fails either bound. Without that test in the upper bound, 0 would pass as
    // earlier than any limit.
    if (f.yearFrom && (year == 0 || year < *f.yearFrom))
        return false;
    if (f.yearTo && (year == 0 || year > *f.yearTo))
        return false;
    // A missing rating counts as 0 and so fails any minimum.
    if (f.minRating > 0 && c.meanRating.value_or(0) < double(f.minRating))
        return false;
    // Missing votes count as 0 too: such a title fails a minimum but passes a maximum.
    const qint64 votes = c.totalVotes.value_or(0);
    if (f.minVotes > 0 && votes < f.minVotes)
        return false;
    if (f.maxVotes > 0 && votes > f.maxVotes)
        return false;
    return true;
}

// Gives exactly -1, 0 or 1, so a caller can multiply by a direction of 1 or -1 to turn the order
// round while a tie stays 0.
template<typename T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// -1, 0 or 1 by the sort's own value; nullopt for a sort that keeps the order.
std::optional<int> compareBy(const QString &sort, const ApiContent &a, const ApiContent &b)
{
    if (sort == QLatin1String("Rating"))
        return threeWay(a.meanRating.value_or(0), b.meanRating.value_or(0));
    if (sort == QLatin1String("Year"))
        return threeWay(a.year(), b.year());
    if (sort == QLatin1String("Votes"))
        return threeWay(a.totalVotes.value_or(0), b.totalVotes.value_or(0));
    if (sort == QLatin1String("Runtime"))
        return threeWay(a.runtimeMinutes.value_or(0), b.runtimeMinutes.value_or(0));
    return std::nullopt;
}

// The kept titles go by index until the result is written: each is copied once, in its place.
using Kept = std::vector<qsizetype>;

// Makes each key once before sorting, as a comparison sort would otherwise rebuild it for the same
// title many times.
void sortByTitle(const QList<ApiContent> &items, Kept &kept, int direction)
{
    struct Decorated {
        QString key;
        qsizetype at;
    };
    std::vector<Decorated> order;
    order.reserve(kept.size());
    for (qsizetype i : kept)
        order.push_back({collectionSortKey(items[i].title), i});
    std::stable_sort(order.begin(), order.end(), [&items, direction](const Decorated &x, const Decorated &y) {
        int c = QStringView(x.key).compare(QStringView(y.key));
        // Different titles can share a key: "Amélie" and "Amelie" both give "amelie". The raw text
        // then decides, and it follows the direction as well.
        if (c == 0)
            c = QStringView(items[x.at].title).compare(QStringView(items[y.at].title));
        return threeWay(c, 0) * direction < 0;
    });
    // The sorted indices go back into the caller's vector, which has the same length.
    for (std::size_t i = 0; i < order.size(); ++i)
        kept[i] = order[i].at;
}

void sortByValue(const QList<ApiContent> &items, Kept &kept, const QString &sort, int direction)
{
    // Keys only for titles whose values tie, each made once.
    std::vector<std::optional<QString>> keys(std::size_t(items.size()));
    // Takes an index into items, not a place in kept. The vector has its full size from the start
    // and never grows, so a returned reference stays valid while the other key is made.
    auto keyOf = [&](qsizetype i) -> const QString & {
        auto &k = keys[std::size_t(i)];
        if (!k)
            k = collectionSortKey(items[i].title);
        return *k;
    };
    std::stable_sort(kept.begin(), kept.end(), [&](qsizetype x, qsizetype y) {
        // Dereferenced without a test, so the caller must have checked that the sort has a value.
        // With Desc, ratings 8 and 7 give 1 * -1 = -1, which puts the 8 first.
        const int c = *compareBy(sort, items[x], items[y]) * direction;
        if (c != 0)
            return c < 0;
        // The tie goes by title upwards whatever the direction.
        return QStringView(keyOf(x)).compare(QStringView(keyOf(y))) < 0;
    });
}

// Titles in Latin script (the table's range and below) lower-case one unit at a time into that
// same range, so their key is made in one pass; U+0130 alone lower-cases to two units and takes
// the general road with every other script.
std::optional<QString> latinSortKey(QStringView title)
{
    const FoldTable &fold = foldTable();
    QVarLengthArray<char16_t, 128> key;
    key.reserve(title.size());
    for (const QChar ch : title) {
        char16_t unit = ch.unicode();
        if (unit < 128) {
            if (unit >= u'A' && unit <= u'Z')
                unit = char16_t(unit + (u'a' - u'A'));
            if (keptAscii(unit))
                key.append(unit);
            continue;
        }
        // One such unit gives up the whole title; the part of the key made so far is thrown away
        // and the general road starts afresh.
        if (unit > kFoldLast || unit == 0x0130)
            return std::nullopt;
        unit = char16_t(QChar::toLower(char32_t(unit)));
        if (unit < 128) {
            if (keptAscii(unit))
                key.append(unit);
            continue;
        }
        // Lower-casing comes first so that capitals find their entry: "Æon" turns to æ, then to
        // the two letters of "ae", giving "aeon". Units from 0x80 to 0xBF lie below the table and
        // are kept.
        if (unit >= kFoldFirst && unit <= kFoldLast) {
            if (const char *to = fold[unit - kFoldFirst]) {
                for (; *to; ++to)
                    key.append(char16_t(*to));
                continue;
            }
        }
        key.append(unit);
    }
    // The buffer has no terminating zero, so its length is passed along.
    return QString(reinterpret_cast<const QChar *>(key.constData()), key.size());
}

} // namespace

QString collectionSortKey(const QString &title)
{
    if (std::optional<QString> key = latinSortKey(title))
        return *std::move(key);
    // The whole string is lower-cased at once, which allows one unit to become several. "Ōkami 狼"
    // comes this way because of its last character and gives "okami 狼".
    const QString lower = title.toLower();
    const FoldTable &fold = foldTable();
    QString key;
    key.reserve(lower.size());
    for (const QChar ch : lower) {
        const char16_t unit = ch.unicode();
        if (unit >= kFoldFirst && unit <= kFoldLast) {
            if (const char *to = fold[unit - kFoldFirst]) {
                key += QLatin1String(to);
                continue;
            }
        }
        // Drops ASCII only; every other unit without a fold is kept, including both halves of a
        // surrogate pair.
        if (unit < 128 && !keptAscii(unit))
            continue;
        key += ch;
    }
    return key;
}

QList<ApiContent> applyCollectionFilters(const QList<ApiContent> &items, const CollectionFilterState &state)
{
    Kept kept;
    kept.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (passes(items[i], state))
            kept.push_back(i);
    // Title is tested first because compareBy has no value for it. The next branch compares the
    // first kept title with itself merely to learn whether the sort name has a value, hence the
    // check for an empty result before it.
    const int direction = state.order == SortOrder::Asc ? 1 : -1;
    if (state.sort == QLatin1String("Title"))
        sortByTitle(items, kept, direction);
    else if (!kept.empty() && compareBy(state.sort, items[kept.front()], items[kept.front()]))
        sortByValue(items, kept, state.sort, direction);
    else if (qsizetype(kept.size()) == items.size())
        return items; // everything, in its order: the list itself, shared
    // Reached after a sort or when some title was filtered out; the indices now stand in their
    // final order.
    QList<ApiContent> out;
    out.reserve(qsizetype(kept.size()));
    for (qsizetype i : kept)
        out.push_back(items[i]);
    return out;
}
