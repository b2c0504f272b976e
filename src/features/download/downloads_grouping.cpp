/*
 * Turns a flat list of download tasks into the rows of a grouped list. mergedDownloadMeta()
 * completes the metadata, groupDownloads() uses it to gather the tasks of one content, and
 * flattenDownloadGroups() lays the groups out as rows. localEpisodeRun() takes the same groups and
 * metadata and finds the finished episodes around one task. Rows name groups and tasks by index,
 * so they fit only the group list they were made from and must be rebuilt with it.
 */
#include "features/download/downloads_grouping.h"

#include "features/download/engine/download_paths.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QRegularExpression &episodeLabelPattern()
{
    // The whole label has to match: "S1E2" and "S01E102" do, "s01e02" and "S01E02-E03" do not.
    static const QRegularExpression pattern(QStringLiteral(R"(^S(\d{1,2})E(\d{1,3})$)"));
    return pattern;
}

// Removes trailing separators and brackets left before a cut, then the white space.
QString trimCut(const QString &text)
{
    // Cutting "Movie (2019)" before the year leaves "Movie (". The class takes a whole run of such
    // characters at once, so "Show - [" becomes "Show".
    static const QRegularExpression trailing(QStringLiteral("[\\s\\-\u2013\u2014:(\\[]+$"));
    QString out = text;
    const auto match = trailing.match(out);
    if (match.hasMatch())
        out.remove(match.capturedStart(), match.capturedLength());
    return out.trimmed();
}

// Gathers the tasks of one group and what their metadata says. build() reads the first task, so
// add() must have run at least once; groupDownloads() calls it right after making a builder.
struct GroupBuilder {
    std::optional<qint64> contentId;
    QList<DownloadTaskInfo> tasks;
    QHash<QString, std::pair<int, int>> order;
    std::optional<QString> title;
    std::optional<QString> poster;
    bool series = false;
    qint64 totalBytes = 0;
    int unfinished = 0;
    bool allOrdered = true;

    void add(const DownloadTaskInfo &task, const DownloadMeta *meta)
    {
        tasks.append(task);
        if (meta) {
            // The first task that has a title names the group, and the picture is chosen the same
            // way. One task marked as a series is enough to make the group one.
            if (!title && meta->title)
                title = meta->title;
            if (!poster && meta->poster)
                poster = meta->poster;
            if (meta->series)
                series = true;
            // An unknown size adds nothing, so the total can be less than the real one.
            totalBytes += meta->bytes.value_or(0);
        }
        if (task.status != DownloadStatus::complete)
            ++unfinished;
        const auto episode = downloadEpisodeOrder(meta ? meta->episodeLabel : std::nullopt);
        if (episode)
            order.insert(task.taskId, *episode);
        else
            allOrdered = false;
    }

    DownloadGroup build()
    {
        // Pairs compare by season, then by episode, as numbers: S1E2 comes before S1E10, and S1E10
        // before S2E1. The stable sort leaves two copies of one episode in the order they came.
        if (allOrdered)
            std::stable_sort(tasks.begin(), tasks.end(), [this](const DownloadTaskInfo &a, const DownloadTaskInfo &b) {
                return order.value(a.taskId) < order.value(b.taskId);
            });
        else
            std::stable_sort(tasks.begin(), tasks.end(), [](const DownloadTaskInfo &a, const DownloadTaskInfo &b) {
                return a.timeCreated < b.timeCreated;
            });
        DownloadGroup group;
        group.contentId = contentId;
        const std::optional<QString> &firstName = tasks.first().filename;
        // Read after sorting, so a missing title is made from the file name of the task that is
        // shown first.
        group.title = title ? *title : firstName ? prettyDownloadTitle(*firstName) : QStringLiteral("Download");
        group.series = series;
        group.poster = poster;
        group.tasks = tasks;
        group.totalBytes = totalBytes;
        group.unfinished = unfinished;
        return group;
    }
};

} // namespace

QString DownloadGroup::key() const
{
    // The prefixes keep content ids and task ids from colliding. groupDownloads() leaves a group
    // without a content id with a single task, so that task's id is enough to identify it.
    if (contentId)
        return QStringLiteral("c:%1").arg(*contentId);
    return QStringLiteral("t:") + tasks.value(0).taskId;
}

std::optional<std::pair<int, int>> downloadEpisodeOrder(const std::optional<QString> &label)
{
    if (!label)
        return std::nullopt;
    const auto match = episodeLabelPattern().match(*label);
    if (!match.hasMatch())
        return std::nullopt;
    // "S02E13" gives (2, 13). The pattern limits the digits, so toInt() cannot overflow.
    return std::pair(match.captured(1).toInt(), match.captured(2).toInt());
}

QMap<QString, DownloadMeta> mergedDownloadMeta(const QList<DownloadTaskInfo> &tasks,
                                               const QMap<QString, DownloadMeta> &meta,
                                               const QMap<QString, QString> &posters,
                                               const QMap<QString, qint64> &sizes)
{
    QMap<QString, DownloadMeta> out;
    for (const DownloadTaskInfo &task : tasks) {
        const QString &id = task.taskId;
        const auto poster = posters.constFind(id);
        const auto size = sizes.constFind(id);
        const auto stored = meta.constFind(id);
        if (stored != meta.constEnd()) {
            DownloadMeta record = *stored;
            // The stored record has priority; the side maps fill in only a picture or size that it
            // lacks.
            if (!record.poster && poster != posters.constEnd())
                record.poster = *poster;
            if (!record.bytes && size != sizes.constEnd())
                record.bytes = *size;
            out.insert(id, record);
        } else if (poster != posters.constEnd() || size != sizes.constEnd()) {
            DownloadMeta record;
            if (poster != posters.constEnd())
                record.poster = *poster;
            if (size != sizes.constEnd())
                record.bytes = *size;
            out.insert(id, record);
        }
    }
    return out;
}

QList<DownloadGroup> groupDownloads(const QList<DownloadTaskInfo> &tasks, const QMap<QString, DownloadMeta> &meta)
{
    std::vector<GroupBuilder> builders;
    // Holds positions, not pointers, because the vector may move its builders when it grows.
    QHash<qint64, size_t> byContent;
    for (const DownloadTaskInfo &task : tasks) {
        const auto found = meta.constFind(task.taskId);
        const DownloadMeta *record = found == meta.constEnd() ? nullptr : &*found;
        // Without a content id there is nothing to group by, so the task stands alone. Groups keep
        // the order in which they first appear: tasks A (content 5), B (none) and C (content 5)
        // give [A, C] and then [B].
        if (!record || !record->contentId) {
            builders.emplace_back();
            builders.back().add(task, record);
            continue;
        }
        const qint64 contentId = *record->contentId;
        auto at = byContent.constFind(contentId);
        if (at == byContent.constEnd()) {
            builders.emplace_back();
            builders.back().contentId = contentId;
            at = byContent.insert(contentId, builders.size() - 1);
        }
        builders[*at].add(task, record);
    }
    QList<DownloadGroup> groups;
    groups.reserve(qsizetype(builders.size()));
    for (GroupBuilder &builder : builders)
        groups.append(builder.build());
    return groups;
}

// Makes a readable title by cutting the name before the year or, failing that, before the first
// release tag. "The.Movie.2019.1080p.mkv" becomes "The Movie 2019 1080p" and then "The Movie
// (2019)"; "Some.Show.S01E02.720p.mkv" has no year and becomes "Some Show".
QString prettyDownloadTitle(const QString &fileName)
{
    static const QRegularExpression extension(QStringLiteral(R"(\.[A-Za-z0-9]{2,4}$)"));
    static const QRegularExpression separators(QStringLiteral("[._]+"));
    static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
    static const QRegularExpression year(QStringLiteral(R"(\b(?:19|20)\d{2}\b)"));
    static const QRegularExpression noise(
        QStringLiteral(R"(\b(?:\d{3,4}p|4K|WEB[- ]?DL|WEBRip|BluRay|BRRip|HDRip|DVDRip|HDTV|x26[45]|H\.?26[45]|HEVC|AVC|AAC\d*|DDP?\d?|REMUX|PROPER|REPACK|S\d{1,2}E\d{1,3}|S\d{1,2})\b)"),
        QRegularExpression::CaseInsensitiveOption);

    QString text = fileName;
    const auto ext = extension.match(text);
    if (ext.hasMatch())
        text.remove(ext.capturedStart(), ext.capturedLength());
    text.replace(separators, QStringLiteral(" "));
    text.replace(spaces, QStringLiteral(" "));
    text = text.trimmed();
    // A name such as ".mkv" has nothing left at this point, so it is shown unchanged.
    if (text.isEmpty())
        return fileName;

    auto years = year.globalMatch(text);
    while (years.hasNext()) {
        const auto match = years.next();
        // A number at the very start is taken as part of the title: "2012 2009 1080p" gives "2012
        // (2009)".
        if (match.capturedStart() == 0)
            continue;
        const QString before = trimCut(text.left(match.capturedStart()));
        if (!before.isEmpty())
            return before + QStringLiteral(" (") + match.captured() + QLatin1Char(')');
        break; // only the first year past the start is tried
    }
    auto noises = noise.globalMatch(text);
    while (noises.hasNext()) {
        const auto match = noises.next();
        if (match.capturedStart() == 0)
            continue;
        const QString before = trimCut(text.left(match.capturedStart()));
        if (!before.isEmpty())
            return before;
        // Only brackets or dashes stood before the tag, as in "[1080p] Movie". The cleaned text is
        // then returned uncut.
        break;
    }
    return text;
}

QList<DownloadRowPlan> flattenDownloadGroups(const QList<DownloadGroup> &groups,
                                             const std::function<bool(const DownloadGroup &)> &isExpanded)
{
    QList<DownloadRowPlan> rows;
    for (int g = 0; g < groups.size(); ++g) {
        const DownloadGroup &group = groups[g];
        // A group of one gets a plain row without a header, and isExpanded is not asked about it.
        // Groups of one and three tasks give two rows when the second is closed and five when it
        // is open.
        if (group.tasks.size() == 1) {
            rows.append({DownloadRowPlan::Kind::flat, g, 0});
            continue;
        }
        // A header stands for no single task, hence the index -1.
        rows.append({DownloadRowPlan::Kind::header, g, -1});
        if (isExpanded(group))
            for (int t = 0; t < group.tasks.size(); ++t)
                rows.append({DownloadRowPlan::Kind::child, g, t});
    }
    return rows;
}

QString downloadFilePath(const DownloadTaskInfo &task)
{
    // An empty path means that the task has no file name yet. Whether the file exists is not
    // checked here.
    if (!task.filename || task.filename->isEmpty())
        return {};
    return downloadpaths::join(task.savedDir, *task.filename);
}

std::optional<LocalEpisodeRun> localEpisodeRun(const DownloadTaskInfo &task, const QList<DownloadGroup> &groups,
                                               const QMap<QString, DownloadMeta> &meta)
{
    const DownloadGroup *home = nullptr;
    for (const DownloadGroup &group : groups) {
        for (const DownloadTaskInfo &member : group.tasks)
            if (member.taskId == task.taskId) {
                home = &group;
                break;
            }
        if (home)
            break;
    }
    if (!home || !home->series)
        return std::nullopt;

    struct Entry {
        std::pair<int, int> order;
        QString taskId;
        LocalEpisode episode;
    };
    QList<Entry> entries;
    for (const DownloadTaskInfo &member : home->tasks) {
        if (member.status != DownloadStatus::complete || !member.filename || member.filename->isEmpty())
            continue;
        const auto record = meta.constFind(member.taskId);
        if (record == meta.constEnd())
            continue;
        const auto order = downloadEpisodeOrder(record->episodeLabel);
        if (!order)
            continue;
        entries.append({*order, member.taskId,
                        LocalEpisode{*record->episodeLabel, downloadFilePath(member), *member.filename}});
    }
    // Sorted again because the group itself may be in order of time, when one of its members has
    // no episode label.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    LocalEpisodeRun run;
    run.index = -1;
    for (int i = 0; i < entries.size(); ++i) {
        run.episodes.append(entries[i].episode);
        if (entries[i].taskId == task.taskId)
            run.index = i;
    }
    // The task itself was left out above, being unfinished or without a usable record or label, so
    // there is no place in the run to start from.
    if (run.index < 0)
        return std::nullopt;
    return run;
}
