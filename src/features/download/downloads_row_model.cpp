/*
 * Serves the Downloads rows to QML and turns each new list into remove, move, insert and change
 * signals, so the view is not reset. apply() first drops the rows whose key is gone, then walks
 * the wanted list from the top, placing one row per step. A row that stays passes through
 * update(), which compares its old and new values and names only the roles that differ. Rows are
 * matched by key alone, so the keys of one list have to be unique.
 */
#include "features/download/downloads_row_model.h"

#include <QHash>
#include <QSet>

QVariant DownloadsRowModel::data(const QModelIndex &index, int role) const
{
    // A view can ask with an index that outlived a removal; isValid() does not catch that, so the
    // row is also checked against the current size.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const DownloadsRow &r = m_rows[index.row()];
    switch (role) {
    case KindRole:
        // The kind goes out as text, so a delegate compares it with a name instead of an enum
        // number.
        return r.kind == DownloadsRow::Kind::header ? QStringLiteral("header")
               : r.kind == DownloadsRow::Kind::child ? QStringLiteral("child")
                                                     : QStringLiteral("flat");
    case KeyRole: return r.key;
    case TaskIdRole: return r.taskId;
    case GroupKeyRole: return r.groupKey;
    case TitleRole: return r.title;
    case SubtitleRole: return r.subtitle;
    case PosterRole: return r.poster;
    case EpisodeMarkRole: return r.episodeMark;
    case StatusRole: return r.status;
    case ProgressRole: return r.progress;
    case StatusTextRole: return r.statusText;
    case SizeTextRole: return r.sizeText;
    case SpeedTextRole: return r.speedText;
    case TimeLeftTextRole: return r.timeLeftText;
    case DoneRole: return r.done;
    case TroubledRole: return r.troubled;
    case RunningRole: return r.running;
    case SelectedRole: return r.selected;
    case CanRevealRole: return r.canReveal;
    case CountTextRole: return r.countText;
    case PercentTextRole: return r.percentText;
    case ExpandedRole: return r.expanded;
    // Derived from the kind and not stored in the row, so changedRoles() has to report it whenever
    // the kind changes.
    case InGroupRole: return r.kind == DownloadsRow::Kind::child;
    default: return {};
    }
}

// Delegates reach a role by the name given here, and a role left out cannot be bound. The key goes
// out as "rowKey".
QHash<int, QByteArray> DownloadsRowModel::roleNames() const
{
    return {{KindRole, "kind"},
            {KeyRole, "rowKey"},
            {TaskIdRole, "taskId"},
            {GroupKeyRole, "groupKey"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {PosterRole, "poster"},
            {EpisodeMarkRole, "episodeMark"},
            {StatusRole, "status"},
            {ProgressRole, "progress"},
            {StatusTextRole, "statusText"},
            {SizeTextRole, "sizeText"},
            {SpeedTextRole, "speedText"},
            {TimeLeftTextRole, "timeLeftText"},
            {DoneRole, "done"},
            {TroubledRole, "troubled"},
            {RunningRole, "running"},
            {SelectedRole, "selected"},
            {CanRevealRole, "canReveal"},
            {CountTextRole, "countText"},
            {PercentTextRole, "percentText"},
            {ExpandedRole, "expanded"},
            {InGroupRole, "inGroup"}};
}

// A linear search from the top; -1 when no row has the key.
int DownloadsRowModel::indexOf(const QString &key) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key)
            return i;
    return -1;
}

namespace {

// The roles whose values differ between two states of one row. A moving download changes a few
// texts and its percentage; naming only those keeps every other binding of the row's delegate
// from being evaluated again.
QList<int> changedRoles(const DownloadsRow &a, const DownloadsRow &b)
{
    using R = DownloadsRowModel;
    QList<int> roles;
    const auto check = [&roles](bool differs, int role) {
        if (differs)
            roles.append(role);
    };
    check(a.kind != b.kind, R::KindRole);
    check(a.kind != b.kind, R::InGroupRole);
    check(a.key != b.key, R::KeyRole);
    check(a.taskId != b.taskId, R::TaskIdRole);
    check(a.groupKey != b.groupKey, R::GroupKeyRole);
    check(a.title != b.title, R::TitleRole);
    check(a.subtitle != b.subtitle, R::SubtitleRole);
    check(a.poster != b.poster, R::PosterRole);
    check(a.episodeMark != b.episodeMark, R::EpisodeMarkRole);
    check(a.status != b.status, R::StatusRole);
    check(a.progress != b.progress, R::ProgressRole);
    check(a.statusText != b.statusText, R::StatusTextRole);
    check(a.sizeText != b.sizeText, R::SizeTextRole);
    check(a.speedText != b.speedText, R::SpeedTextRole);
    check(a.timeLeftText != b.timeLeftText, R::TimeLeftTextRole);
    check(a.done != b.done, R::DoneRole);
    check(a.troubled != b.troubled, R::TroubledRole);
    check(a.running != b.running, R::RunningRole);
    check(a.selected != b.selected, R::SelectedRole);
    check(a.canReveal != b.canReveal, R::CanRevealRole);
    check(a.countText != b.countText, R::CountTextRole);
    check(a.percentText != b.percentText, R::PercentTextRole);
    check(a.expanded != b.expanded, R::ExpandedRole);
    return roles;
}

} // namespace

void DownloadsRowModel::update(int row, const DownloadsRow &value)
{
    // An equal value ends here, so repeating the same state sends no signal and does not raise the
    // changed count.
    if (row < 0 || row >= m_rows.size() || m_rows[row] == value)
        return;
    // A value no role above names yet goes out as a change of the whole row (no roles).
    const QList<int> roles = changedRoles(m_rows[row], value);
    // Stored after the comparison, which needs the old value, and before the signal, because a
    // view reads data() again while handling it.
    m_rows[row] = value;
    ++m_changed;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, roles);
}

// With A B C D shown and D B E wanted, C and A are removed, D moves ahead of B, B is only
// compared, and E is inserted: four structural steps.
void DownloadsRowModel::apply(const QList<DownloadsRow> &rows)
{
    QSet<QString> wanted;
    wanted.reserve(rows.size());
    for (const DownloadsRow &row : rows)
        wanted.insert(row.key);

    // Gone rows leave first, in runs from the end so the indexes ahead stay right.
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (wanted.contains(m_rows[i].key)) {
            --i;
            continue;
        }
        // Walks back over neighbouring gone rows so the run leaves in one signal and counts as one
        // structural step.
        int first = i;
        while (first > 0 && !wanted.contains(m_rows[first - 1].key))
            --first;
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        ++m_structural;
        i = first - 1;
    }

    // After step i the first i + 1 rows match the wanted ones. With unique keys nothing is left
    // over behind the last step, because rows nobody wants left above.
    for (int i = 0; i < rows.size(); ++i) {
        const DownloadsRow &row = rows[i];
        if (i < m_rows.size() && m_rows[i].key == row.key) {
            update(i, row);
            continue;
        }
        // Rows before i are already in place, so the search starts behind it.
        int from = -1;
        for (int j = i + 1; j < m_rows.size(); ++j)
            if (m_rows[j].key == row.key) {
                from = j;
                break;
            }
        if (from >= 0) {
            // The row always moves up (from > i), where Qt's destination, the row to land in front
            // of, equals the index QList::move() takes. A move down would need a destination one
            // higher.
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
            ++m_structural;
            // A moved row still holds its old values, so they are compared once the move has
            // ended; an inserted row arrives with its new ones.
            update(i, row);
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, row);
            endInsertRows();
            ++m_structural;
        }
    }
}

#include "moc_downloads_row_model.cpp"
