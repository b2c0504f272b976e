#pragma once

#include "core/stream/download_file.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// The one ordering of a title's release files: a lexicographic comparison of integer terms,
// smaller first. The download sheet ranks DownloadFiles with the 14 terms below; the stream
// launcher builds its own terms for stream copies from the same classifiers and compares them
// with the same compareRankTerms.

using RankTerms = std::vector<qint64>;

// The part of a release name after its title and year (or resolution): lower-cased, without
// its extension and release group. marked is false when the name has no year or resolution,
// and the body is then the whole name.
struct ReleaseBodyCut
{
    QString body;
    bool marked = false;
};

// The first year or resolution of a lower-cased release name marks where its title ends.
const QRegularExpression &releaseMarker();

ReleaseBodyCut releaseBodyCut(const QString &name);
QString releaseBody(const QString &name);

// 0 normal, 1 AV1, 2 remux, 3 a capture (CAM, TS, TC, screener), an old codec or a low-trust
// source.
int releaseGrade(const QString &name, bool lowTrust, const std::optional<QString> &source);
// 0 Blu-ray, 1 WEB-DL, 2 WEBRip, 3 TV, DVD or satellite rips, 4 other.
int releaseSourceRank(const QString &name, const std::optional<QString> &source);
// 0 for a longer cut (director's cut, extended, uncut ...), else 1.
int editionNameRank(const QString &name);
bool isHdrRelease(const QString &name);
// 1 for 10-bit or AV1 encodes, which weak machines decode slowly; else 0.
int decodeBurdenRank(const QString &name);
// 0 a longer cut, 1 normal, 2 a shorter file, by the file's running time against the title's;
// without either time, editionNameRank of the name.
int runtimeFitRank(const QString &name, std::optional<qint64> durationSeconds,
                   std::optional<qint64> runtimeMinutes);

RankTerms downloadRankTerms(const DownloadFile &file, qsizetype index,
                            std::optional<qint64> runtimeMinutes);
// Negative, zero or positive; only the common length is compared.
int compareRankTerms(std::span<const qint64> a, std::span<const qint64> b);
// A new list, best first; files with equal terms keep their input order.
QList<DownloadFile> rankedForDownload(const QList<DownloadFile> &files,
                                      std::optional<qint64> runtimeMinutes);
