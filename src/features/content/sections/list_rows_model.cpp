/*
 * Serves the sheet's lists as rows, joining each list with membership, count and busy state kept
 * beside it by list id. The setters change that state and then call refresh, so views read the new
 * value when the signal arrives. Keeping the state apart leaves the fetched MyList records
 * untouched.
 */
#include "features/content/sections/list_rows_model.h"

int ListRowsModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_lists.size());
}

QVariant ListRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lists.size())
        return {};
    const MyList &l = m_lists.at(index.row());
    switch (role) {
    case IdRole: return l.id;
    case NameRole: return l.name;
    // The kept count wins over the fetched one, as it follows additions and removals.
    case CountTextRole: return countText(m_counts.value(l.id, l.itemCount));
    case MemberRole: return m_memberOf.contains(l.id);
    case BusyRole: return m_busy.contains(l.id);
    case PrivateRole: return l.isPrivate();
    case LastRole: return index.row() == m_lists.size() - 1;
    default: return {};
    }
}

QHash<int, QByteArray> ListRowsModel::roleNames() const
{
    return {{IdRole, "listId"}, {NameRole, "name"}, {CountTextRole, "countText"}, {MemberRole, "member"},
            {BusyRole, "busy"}, {PrivateRole, "isPrivate"}, {LastRole, "last"}};
}

// Busy marks are left alone, so a toggle still in flight keeps its list blocked across a reload.
void ListRowsModel::reset(const QList<MyList> &lists, const QSet<qint64> &memberOf)
{
    beginResetModel();
    m_lists = lists;
    m_memberOf = memberOf;
    m_counts.clear();
    for (const MyList &l : lists)
        m_counts.insert(l.id, l.itemCount);
    endResetModel();
}

void ListRowsModel::append(const MyList &list)
{
    const int row = int(m_lists.size());
    beginInsertRows({}, row, row);
    m_lists.append(list);
    endInsertRows();
    if (row > 0) // the row before is no longer the last
        emit dataChanged(index(row - 1), index(row - 1), {LastRole});
}

// The pointer leads into m_lists and holds only until the next reset or append; null means the id
// has no row.
const MyList *ListRowsModel::list(qint64 id) const
{
    for (const MyList &l : m_lists)
        if (l.id == id)
            return &l;
    return nullptr;
}

void ListRowsModel::setBusy(qint64 id, bool busy)
{
    if (busy)
        m_busy.insert(id);
    else
        m_busy.remove(id);
    refresh(id);
}

void ListRowsModel::setMember(qint64 id, bool member)
{
    if (member)
        m_memberOf.insert(id);
    else
        m_memberOf.remove(id);
    refresh(id);
}

void ListRowsModel::setCount(qint64 id, qint64 count)
{
    m_counts.insert(id, count);
    refresh(id);
}

QString ListRowsModel::countText(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// Signals with no role list, which tells views that all roles of the row may have changed. An id
// without a row signals nothing.
void ListRowsModel::refresh(qint64 id)
{
    for (int row = 0; row < m_lists.size(); ++row)
        if (m_lists.at(row).id == id)
            emit dataChanged(index(row), index(row));
}

#include "moc_list_rows_model.cpp"
