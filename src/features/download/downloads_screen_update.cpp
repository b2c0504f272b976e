#include "features/download/downloads_screen.h"

#include <QHash>
#include <QSet>

#include <algorithm>

// How a read that holds the same rows as the list reaches it: by updating the rows whose values
// moved, never by making the rows again.

bool DownloadsScreenController::updateInPlace(QList<DownloadTaskInfo> &tasks, QMap<QString, DownloadMeta> &meta)
{
    // Only values moved (a percentage, a status, a size) when the titles hold the same downloads
    // in the same order and fold the same way: the rows stay, and those of the titles whose
    // downloads changed are updated where they are.
    QList<DownloadGroup> groups = groupDownloads(tasks, meta);
    if (groups.size() != m_groups.size())
        return false;
    QSet<QString> changed;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const DownloadGroup &now = groups[g];
        const DownloadGroup &was = m_groups[g];
        if (now.contentId != was.contentId || now.key() != was.key() || now.tasks.size() != was.tasks.size()
            || (now.tasks.size() > 1 && isExpanded(now) != isExpanded(was)))
            return false;
        for (qsizetype t = 0; t < now.tasks.size(); ++t) {
            const DownloadTaskInfo &task = now.tasks[t];
            if (task.taskId != was.tasks[t].taskId)
                return false;
            const DownloadMeta *before = metaOf(task.taskId);
            const auto after = meta.constFind(task.taskId);
            const bool sameMeta = after == meta.constEnd() ? !before : before && *before == *after;
            if (!(task == was.tasks[t]) || !sameMeta)
                changed.insert(task.taskId);
        }
    }
    m_tasks = std::move(tasks);
    m_meta = std::move(meta);
    m_groups = std::move(groups);
    refreshRowsOf(changed);
    return true;
}

bool DownloadsScreenController::updateValuesInPlace(QList<DownloadTaskInfo> &tasks)
{
    // The same ids in the same order over the same records make the same titles with the same
    // members; what a member's own values decide is checked here: its place among the title's
    // downloads (creation time), the title's name (file name) and whether the title unfolds (how
    // many members are unfinished).
    QHash<QString, qsizetype> changed;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const DownloadTaskInfo &now = tasks[i];
        const DownloadTaskInfo &was = m_tasks[i];
        if (now == was)
            continue;
        if (now.timeCreated != was.timeCreated || now.filename != was.filename)
            return false;
        changed.insert(now.taskId, i);
    }
    QList<DownloadGroup> groups = m_groups;
    QSet<int> touched;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        const auto g = m_groupOfTask.constFind(it.key());
        if (g == m_groupOfTask.constEnd())
            return false;
        DownloadGroup &group = groups[*g];
        const auto member = std::find_if(group.tasks.begin(), group.tasks.end(),
                                         [&](const DownloadTaskInfo &task) { return task.taskId == it.key(); });
        if (member == group.tasks.end())
            return false;
        *member = tasks[it.value()];
        touched.insert(*g);
    }
    for (const int g : std::as_const(touched)) {
        DownloadGroup &group = groups[g];
        group.unfinished = int(std::count_if(group.tasks.cbegin(), group.tasks.cend(), [](const DownloadTaskInfo &task) {
            return task.status != DownloadStatus::complete;
        }));
        if (group.tasks.size() > 1 && isExpanded(group) != isExpanded(m_groups[g]))
            return false;
    }
    m_tasks = std::move(tasks);
    m_groups = std::move(groups);
    const QList<QString> ids = changed.keys();
    refreshRowsOf(QSet<QString>(ids.cbegin(), ids.cend()));
    return true;
}
