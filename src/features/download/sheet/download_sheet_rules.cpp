/*
 * Narrows, sorts and labels the files offered for download. A file is kept when it passes the
 * audio, quick-tag, quality and search tests; the option counts reuse some of these tests but
 * never the one for their own group. The best file comes from a separate ranking, whatever sort is
 * chosen. The opening quality is picked from the labels present, compared through the height read
 * from each label. The remaining functions derive short badge texts from a file's name, tags and
 * duration, and fit a popup beside its anchor inside the window.
 */
#include "features/download/sheet/download_sheet_rules.h"

#include "core/stream/release_names.h"
#include "core/stream/release_ranking.h"
#include "core/utils/format.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Every character that is not an ASCII digit.
const QRegularExpression &digitsOnly()
{
    // Built on the first call and then shared, because _qualityHeight also runs inside a sort
    // comparison.
    static const QRegularExpression pattern(QStringLiteral("[^0-9]"));
    return pattern;
}

// New values go to the end, so options stay in the order in which the files first show them.
void tally(DownloadOptionList &options, const QString &value)
{
    for (auto &option : options) {
        if (option.first == value) {
            ++option.second;
            return;
        }
    }
    options.append({value, 1});
}

} // namespace

// With no language chosen every file passes; once one is chosen, a file without a language drops
// out.
bool DownloadSheetFilters::_audioMatch(const DownloadFile &file) const
{
    if (_audio.isEmpty())
        return true;
    return file.language && _audio.contains(*file.language);
}

bool DownloadSheetFilters::_quickMatch(const DownloadFile &file) const
{
    return !_quick || file.tags.contains(*_quick);
}

bool DownloadSheetFilters::_qualityMatch(const DownloadFile &file) const
{
    return !_quality || file.resolutionLabel == *_quality;
}

bool DownloadSheetFilters::searchMatch(const DownloadFile &file) const
{
    const QString query = _search.trimmed().toLower();
    return query.isEmpty() || file.fileName.toLower().contains(query);
}

// The chosen audio is left out of the test, so the other languages stay on offer: with files en,
// en, fr and en chosen, the result is still en 2, fr 1. Quality and search do not affect these
// counts.
DownloadOptionList DownloadSheetFilters::_audioOptions(const QList<DownloadFile> &files) const
{
    DownloadOptionList out;
    for (const DownloadFile &file : files)
        if (_quickMatch(file) && file.language)
            tally(out, *file.language);
    return out;
}

DownloadOptionList DownloadSheetFilters::_qualityOptions(const QList<DownloadFile> &files) const
{
    DownloadOptionList out;
    for (const DownloadFile &file : files)
        if (_audioMatch(file) && _quickMatch(file) && !file.resolutionLabel.isEmpty())
            tally(out, file.resolutionLabel);
    // Lowest height first. Labels without a readable height count as 0 and lead the list; equal
    // heights, such as "4K" and "2160p", keep their first-seen order.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return _qualityHeight(a.first) < _qualityHeight(b.first);
    });
    return out;
}

DownloadOptionList DownloadSheetFilters::_quickFilterOptions(const QList<DownloadFile> &files) const
{
    DownloadOptionList out;
    for (const char *tag : kQuickTags) {
        const QString name = QString::fromLatin1(tag);
        int n = 0;
        for (const DownloadFile &file : files)
            if (_audioMatch(file) && file.tags.contains(name))
                ++n;
        // A tag that no file carries is dropped, except "Subtitle", which stays listed even with a
        // count of 0.
        if (n > 0 || name == QLatin1String("Subtitle"))
            out.append({name, n});
    }
    return out;
}

QList<DownloadFile> DownloadSheetFilters::_filtered(const QList<DownloadFile> &files,
                                                    std::optional<qint64> runtimeMinutes) const
{
    QList<DownloadFile> kept;
    for (const DownloadFile &file : files)
        if (_audioMatch(file) && _quickMatch(file) && _qualityMatch(file) && searchMatch(file))
            kept.append(file);
    // Files of equal size or name keep their incoming order, and a sort key not matched here
    // leaves the whole list in that order.
    if (_sort == QLatin1String("size")) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const DownloadFile &a, const DownloadFile &b) { return a.sizeBytes > b.sizeBytes; });
    } else if (_sort == QLatin1String("name")) {
        // Code units, so "Z" sorts before "a".
        std::stable_sort(kept.begin(), kept.end(), [](const DownloadFile &a, const DownloadFile &b) {
            return QString::compare(a.fileName, b.fileName, Qt::CaseSensitive) < 0;
        });
    } else if (_sort == QLatin1String("position")) {
        kept = rankedForDownload(kept, runtimeMinutes);
    }
    return kept;
}

std::optional<qint64> DownloadSheetFilters::bestId(const QList<DownloadFile> &filtered,
                                                   std::optional<qint64> runtimeMinutes)
{
    // constFirst() below needs a non-empty list.
    if (filtered.isEmpty())
        return std::nullopt;
    return rankedForDownload(filtered, runtimeMinutes).constFirst().id;
}

qint64 DownloadSheetFilters::_qualityHeight(const QString &label)
{
    // Handled before the digits are extracted, which would turn "4K" into 4. "1080p" becomes 1080
    // below; a label with no digits, or with a number too large for qint64, gives 0.
    if (label.trimmed().toUpper() == QLatin1String("4K"))
        return 2160;
    QString digits = label;
    digits.remove(digitsOnly());
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// Prefers a height of 720, then the lowest one above it, then the highest one below it. Heights
// 480, 1080 and 2160 give the 1080 label; 360 and 480 give the 480 label.
std::optional<QString> DownloadSheetFilters::_defaultQuality(const QList<DownloadFile> &files)
{
    QList<QPair<QString, qint64>> labels;
    for (const DownloadFile &file : files) {
        if (file.resolutionLabel.isEmpty())
            continue;
        const bool seen = std::any_of(labels.cbegin(), labels.cend(),
                                      [&](const auto &l) { return l.first == file.resolutionLabel; });
        if (!seen)
            labels.append({file.resolutionLabel, _qualityHeight(file.resolutionLabel)});
    }
    std::optional<QPair<QString, qint64>> below;
    std::optional<QPair<QString, qint64>> above;
    for (const auto &label : labels) {
        if (label.second == 720)
            return label.first;
        if (label.second < 720) {
            // The strict comparison keeps the first-seen label when two share a height.
            if (!below || below->second < label.second)
                below = label;
        } else if (!above || label.second < above->second) {
            above = label;
        }
    }
    if (above)
        return above->first;
    if (below) {
        const qint64 height = below->second;
        // When every label has the same height below 720, no quality is preselected.
        if (std::any_of(labels.cbegin(), labels.cend(), [&](const auto &l) { return l.second < height; }))
            return below->first;
    }
    return std::nullopt;
}

std::optional<QString> DownloadSheetFilters::_openingQuality(const QList<DownloadFile> &files,
                                                             const std::optional<QString> &remembered)
{
    // The remembered label counts only if a file here carries it; otherwise the quality filter
    // would open on an empty list.
    if (remembered) {
        for (const DownloadFile &file : files)
            if (file.resolutionLabel == *remembered)
                return remembered;
    }
    return _defaultQuality(files);
}

std::optional<QString> sourceLabel(const DownloadFile &file)
{
    // The cases mirror the rank numbers of releaseSourceRank, so a change to its numbering must be
    // repeated here.
    switch (releaseSourceRank(file.fileName, file.source)) {
    case 0:
        return QStringLiteral("BluRay");
    case 1:
        return QStringLiteral("WEB-DL");
    case 2:
        return QStringLiteral("WEBRip");
    case 3:
        return QStringLiteral("HDRip");
    default:
        return std::nullopt;
    }
}

std::optional<QString> codecLabel(const DownloadFile &file)
{
    // Tags win over the file name, and x265 wins when both tags are present; the name is parsed
    // only when neither is.
    if (file.tags.contains(QLatin1String("x265")))
        return QStringLiteral("x265");
    if (file.tags.contains(QLatin1String("x264")))
        return QStringLiteral("x264");
    const auto codec = parseCodec(file.fileName);
    if (codec == QLatin1String("h264"))
        return QStringLiteral("H.264");
    if (codec == QLatin1String("hevc"))
        return QStringLiteral("HEVC");
    if (codec == QLatin1String("av1"))
        return QStringLiteral("AV1");
    return std::nullopt;
}

std::optional<QString> runtimeLabel(const DownloadFile &file)
{
    if (!file.durationSeconds || *file.durationSeconds <= 0)
        return std::nullopt;
    // Rounds to the nearest minute, halves upwards: 5430 seconds is 90.5 minutes and becomes 91.
    const qint64 minutes = std::llround(double(*file.durationSeconds) / 60.0);
    const QString text = formatRuntime(minutes);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool isLongerCut(const DownloadFile &file, std::optional<qint64> runtimeMinutes)
{
    return runtimeFitRank(file.fileName, file.durationSeconds, runtimeMinutes) == 0;
}

QString downloadChipSectionKey(const QString &title)
{
    return QStringLiteral("chips-") + title;
}

// Opens below the anchor and flips above it when the panel would cross the lower margin: with
// floor at 780, an anchor ending at 700 and a panel 200 high, it goes above.
QRectF _ChoiceLayout::place(QSizeF window, double panelHeight) const
{
    const double height = std::min(panelHeight, window.height());
    const double floor = window.height() - insets.bottom() - kMargin;
    double top = anchor.bottom() + kGap;
    if (top + height > floor)
        top = anchor.top() - kGap - height;
    const double topLimit = insets.top() + kMargin;
    const double bottomLimit = floor - height;
    // std::clamp is undefined when its upper bound is below its lower one, so that case is tested
    // first; a panel too tall for the space then keeps to the top margin.
    top = bottomLimit < topLimit ? topLimit : std::clamp(top, topLimit, bottomLimit);

    const double leftLimit = insets.left() + kMargin;
    const double rightLimit = window.width() - insets.right() - kMargin - kWidth;
    // Right edges line up with the anchor before the panel is shifted inside the side margins; in
    // a window too narrow for it, the left margin wins.
    double left = anchor.right() - kWidth;
    left = rightLimit < leftLimit ? leftLimit : std::clamp(left, leftLimit, rightLimit);
    return QRectF(left, top, kWidth, height);
}
