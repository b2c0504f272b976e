#pragma once

#include "core/stream/release_ranking.h"
#include "core/stream/stream_catalogue.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

struct ApiFile;

// How the stream launcher orders the copies of a film and picks the season and episode of a
// series. Pure: no network, no state.

// The named arguments of streamRankTerms.
struct StreamRankExtras {
    std::optional<qint64> bitrateKbps;
    bool lowTrust = false;
    std::optional<QString> source;
};

// The 14 terms of one copy, smaller first (compared with compareRankTerms).
RankTerms streamRankTerms(std::optional<qint64> durationSeconds, bool hasSubtitles, qsizetype index, bool isHdr,
                          const QString &name, const std::optional<QString> &resolution, qint64 sizeBytes,
                          const StreamRankExtras &extras = {});

// The picture height of a copy: its resolution label's, else the one read from its name.
std::optional<int> copyHeight(const std::optional<QString> &resolution, const QString &name);

// A 1080p-or-better copy on top gives way to the first 720p copy that is no worse in release
// grade and runtime fit: it starts sooner and rarely looks worse on a laptop screen.
template<typename T>
QList<T> sevenTwentyFirst(const QList<std::pair<T, RankTerms>> &ranked,
                          const std::function<std::optional<int>(const T &)> &height)
{
    QList<T> out;
    out.reserve(ranked.size());
    for (const auto &pair : ranked)
        out.append(pair.first);
    if (ranked.size() < 2)
        return out;
    const auto top = height(ranked.first().first);
    if (!top || *top < 1000)
        return out;
    const RankTerms &first = ranked.first().second;
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        const auto h = height(ranked.at(i).first);
        const RankTerms &terms = ranked.at(i).second;
        if (h && *h >= 700 && *h <= 999 && terms.at(0) <= first.at(0) && terms.at(1) <= first.at(1)) {
            out.move(i, 0);
            break;
        }
    }
    return out;
}

// The copies that fit three quarters of the measured link first, in their order; when none
// fits, the one that asks the least goes first. No link speed, or one copy: unchanged.
template<typename T>
QList<T> budgeted(const QList<T> &copies, std::optional<qint64> linkKbps,
                  const std::function<std::optional<qint64>(const T &)> &demand)
{
    if (!linkKbps || copies.size() < 2)
        return copies;
    const qint64 budget = *linkKbps * 3 / 4;
    QList<T> fitting;
    QList<T> others;
    for (const T &copy : copies) {
        const auto d = demand(copy);
        (d && *d <= budget ? fitting : others).append(copy);
    }
    if (!fitting.isEmpty())
        return fitting + others;
    qsizetype lowest = -1;
    std::optional<qint64> lowestDemand;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const auto d = demand(copies.at(i));
        if (d && (!lowestDemand || *d < *lowestDemand)) {
            lowest = i;
            lowestDemand = d;
        }
    }
    if (lowest <= 0)
        return copies;
    QList<T> out = copies;
    out.move(lowest, 0);
    return out;
}

// The candidates by stream rank terms, then the 720p rule.
QList<StreamCandidate> rankedCandidates(const QList<StreamCandidate> &candidates);
std::optional<qint64> candidateDemandKbps(const StreamCandidate &candidate);
QList<StreamCandidate> budgetedCandidates(const QList<StreamCandidate> &candidates, std::optional<qint64> linkKbps);
// Release files carry no demand: only the single-copy and no-speed rules apply.
QList<ApiFile> budgetedFiles(const QList<ApiFile> &files, std::optional<qint64> linkKbps);

// The season key to open: `of`, else the default, else the first; among that season's sibling
// variants the one with two audio tracks, then the better height and codec.
std::optional<QString> bestVariantKey(const SeriesCatalogue &catalogue, const std::optional<QString> &of = {});
// The requested key when the catalogue has it, else the saved one when it has that, else the best.
std::optional<QString> seriesLaunchSeasonKey(const SeriesCatalogue &catalogue, const std::optional<QString> &requested,
                                             const std::optional<QString> &saved);
int seriesLaunchIndex(int episodeCount, std::optional<int> requested, std::optional<int> savedIndex,
                      const std::optional<QString> &savedSeasonKey, const QString &chosenKey);

// Kilobits per second from a probe's bytes and whole milliseconds; none for too little data.
std::optional<qint64> probeKbps(qint64 bytes, qint64 elapsedMs);
inline constexpr qint64 kProbeMinBytes = 32768;

// The start-over question, when a resume mark lies in the last twentieth; none otherwise.
std::optional<QString> startOverText(int positionSeconds, int durationSeconds, const QString &title);
