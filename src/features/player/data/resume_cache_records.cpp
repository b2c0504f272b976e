/*
 * Reads and writes the JSON manifest of the resume cache and decides which entries should go.
 * manifestEntries and manifestText convert whole manifests through the fromJson and toJson pairs
 * of CacheEntry and CachedRun, so a key or kind name changed on one side must change on the other.
 * planEviction works on the records alone: it returns file keys and leaves deletion to its caller.
 */
#include "features/player/data/resume_cache_records.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 whole(const Json &json, const char *key, qint64 fallback)
{
    // The contains test has to come before the lookup, because operator[] on a const Json requires
    // the key to exist.
    if (!json.is_object() || !json.contains(key) || !json[key].is_number())
        return fallback;
    const Json &value = json[key];
    if (value.is_number_integer())
        return value.get<qint64>();
    const double d = value.get<double>();
    // Casting a double outside the qint64 range is undefined, so values beyond 9.0e18, a little
    // under the type's limit of about 9.22e18, read as the fallback. Within it the fraction is
    // dropped: -2.7 gives -2.
    if (!std::isfinite(d) || std::abs(d) > 9.0e18)
        return fallback;
    return qint64(std::trunc(d));
}

QString text(const Json &json, const char *key)
{
    if (!json.is_object() || !json.contains(key) || !json[key].is_string())
        return {};
    return QString::fromStdString(json[key].get<std::string>());
}

// These names are the ones CachedRun::fromJson compares against. A new kind needs both places, or
// it is written as "head" and read back as head.
const char *kindName(CachedRunKind kind)
{
    switch (kind) {
    case CachedRunKind::seekIndex:
        return "seekIndex";
    case CachedRunKind::window:
        return "window";
    case CachedRunKind::head:
        break;
    }
    return "head";
}

} // namespace

CachedRun CachedRun::fromJson(const Json &json)
{
    CachedRun run;
    const QString kind = text(json, "kind");
    // A missing or unknown kind reads as head, the same default as in the struct.
    run.kind = kind == QLatin1String("seekIndex") ? CachedRunKind::seekIndex
               : kind == QLatin1String("window")  ? CachedRunKind::window
                                                  : CachedRunKind::head;
    run.start = whole(json, "start", -1);
    run.length = whole(json, "length", -1);
    run.fileName = text(json, "fileName");
    return run;
}

Json CachedRun::toJson() const
{
    Json out = Json::object();
    out["kind"] = kindName(kind);
    out["start"] = start;
    out["length"] = length;
    out["fileName"] = fileName.toStdString();
    return out;
}

CacheEntry CacheEntry::fromJson(const Json &json)
{
    CacheEntry entry;
    entry.fileKey = text(json, "fileKey");
    entry.totalBytes = whole(json, "totalBytes", 0);
    if (json.contains("runs") && json["runs"].is_array())
        for (const Json &run : json["runs"])
            if (run.is_object())
                entry.runs.append(CachedRun::fromJson(run));
    entry.createdAtMs = whole(json, "createdAtMs", 0);
    entry.touchedAtMs = whole(json, "touchedAtMs", 0);
    // Tested apart from whole() so that an absent value stays none; a fallback of 0 could not be
    // told from a stored 0.
    if (json.contains("servingSinceMs") && json["servingSinceMs"].is_number())
        entry.servingSinceMs = whole(json, "servingSinceMs", 0);
    return entry;
}

Json CacheEntry::toJson() const
{
    // nlohmann's ordered object keeps the keys in the order written.
    Json out = Json::object();
    out["fileKey"] = fileKey.toStdString();
    out["totalBytes"] = totalBytes;
    Json list = Json::array();
    for (const CachedRun &run : runs)
        list.push_back(run.toJson());
    out["runs"] = std::move(list);
    out["createdAtMs"] = createdAtMs;
    out["touchedAtMs"] = touchedAtMs;
    if (servingSinceMs)
        out["servingSinceMs"] = *servingSinceMs;
    return out;
}

// Adds up the recorded run lengths without looking at the files, so the result is only as exact as
// the manifest.
qint64 CacheEntry::bytesOnDisk() const
{
    qint64 total = 0;
    for (const CachedRun &run : runs)
        total += run.length;
    return total;
}

QList<CacheEntry> manifestEntries(const QByteArray &text)
{
    // With exceptions switched off, a parse error yields a discarded value; that is not an object,
    // so the next test turns it into an empty list.
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    QList<CacheEntry> out;
    if (!json.is_object() || !json.contains("entries") || !json["entries"].is_array())
        return out;
    for (const Json &entry : json["entries"])
        if (entry.is_object())
            out.append(CacheEntry::fromJson(entry));
    return out;
}

QByteArray manifestText(const QList<CacheEntry> &entries)
{
    Json list = Json::array();
    for (const CacheEntry &entry : entries)
        list.push_back(entry.toJson());
    Json out = Json::object();
    out["version"] = 1;
    out["entries"] = std::move(list);
    return QByteArray::fromStdString(out.dump());
}

QStringList planEviction(const QList<CacheEntry> &entries, qint64 nowMs, const QSet<QString> &pinned)
{
    QStringList marked;
    // Points into the caller's list, which stays unchanged for the whole call, so the entries need
    // not be copied.
    QList<const CacheEntry *> kept;
    qint64 total = 0;
    for (const CacheEntry &entry : entries) {
        const qint64 age = nowMs - entry.touchedAtMs;
        // A negative age means the touch time lies ahead of nowMs, as after the clock was set
        // back; such an entry would otherwise look fresh until the clock caught up. Pins are not
        // consulted in this pass.
        if (age >= kResumeCacheMaxAgeMs || age < 0) {
            marked.append(entry.fileKey);
        } else {
            total += entry.bytesOnDisk();
            kept.append(&entry);
        }
    }
    if (total <= kResumeCacheMaxBytes)
        return marked;
    // Pinned entries leave the candidates only after their bytes were counted. They still use up
    // the budget, and the total can stay above the bound when pins hold most of it.
    kept.removeIf([&](const CacheEntry *e) { return pinned.contains(e->fileKey); });
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CacheEntry *a, const CacheEntry *b) { return a->touchedAtMs < b->touchedAtMs; });
    // The total is checked before each choice, so eviction stops as soon as the rest fits. With
    // 200 MiB touched first and 100 MiB later, the 300 MiB exceed 256; dropping the older entry
    // leaves 100 and the newer one stays.
    for (const CacheEntry *entry : kept) {
        if (total <= kResumeCacheMaxBytes)
            break;
        marked.append(entry->fileKey);
        total -= entry->bytesOnDisk();
    }
    return marked;
}

// Both slash styles are refused on every platform, and so is a null character, at which C file
// functions would end the path. Dots inside a longer name are allowed.
bool isPlainCacheFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}
