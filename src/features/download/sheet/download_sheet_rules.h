#pragma once

#include "core/stream/download_file.h"

#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

// (value, number of files) of one chip section.
using DownloadOptionList = QList<QPair<QString, int>>;

// The viewer's choices in a film's download sheet and what they make of its files: the chip
// options with their counts, the filtered and sorted list and its best file. Pure, so the sheet
// recomputes them only when one of their inputs changes.
struct DownloadSheetFilters {
    static constexpr const char *kQuickTags[] = {"BluRay", "For TV", "x264", "x265", "Subtitle"};

    QString _search;
    QSet<QString> _audio;
    std::optional<QString> _quick;
    QString _sort = QStringLiteral("position");
    std::optional<QString> _quality;

    bool _audioMatch(const DownloadFile &file) const;
    bool _quickMatch(const DownloadFile &file) const;
    bool _qualityMatch(const DownloadFile &file) const;
    bool searchMatch(const DownloadFile &file) const;

    // No option list applies the search or its own filter.
    DownloadOptionList _audioOptions(const QList<DownloadFile> &files) const;
    DownloadOptionList _qualityOptions(const QList<DownloadFile> &files) const;
    DownloadOptionList _quickFilterOptions(const QList<DownloadFile> &files) const;

    QList<DownloadFile> _filtered(const QList<DownloadFile> &files, std::optional<qint64> runtimeMinutes) const;
    // The id of the top-ranked file of the filtered list, whatever the sort.
    static std::optional<qint64> bestId(const QList<DownloadFile> &filtered, std::optional<qint64> runtimeMinutes);

    // 2160 for "4K", else the label's ASCII digits read as one number; 0 when there are none or
    // they overflow 64 bits.
    static qint64 _qualityHeight(const QString &label);
    // 720p when listed, else the lowest above it, else the highest below it when something
    // lower exists.
    static std::optional<QString> _defaultQuality(const QList<DownloadFile> &files);
    // The remembered quality when a file carries exactly that label, else the default.
    static std::optional<QString> _openingQuality(const QList<DownloadFile> &files,
                                                  const std::optional<QString> &remembered);
};

// The badges of a file row.
std::optional<QString> sourceLabel(const DownloadFile &file);
std::optional<QString> codecLabel(const DownloadFile &file);
std::optional<QString> runtimeLabel(const DownloadFile &file);
bool isLongerCut(const DownloadFile &file, std::optional<qint64> runtimeMinutes);
// The key of a chip section: "chips-" and the title as passed.
QString downloadChipSectionKey(const QString &title);

// Where the route popup of a file row goes: 240 wide, under the button unless that runs off the
// bottom, right edges aligned, kept 12 inside the window's insets.
struct _ChoiceLayout {
    static constexpr double kWidth = 240;
    static constexpr double kGap = 6;
    static constexpr double kMargin = 12;

    QRectF anchor;
    // The bottom is the larger of the bottom padding and the bottom view inset.
    QMarginsF insets;

    QRectF place(QSizeF window, double panelHeight) const;
};
