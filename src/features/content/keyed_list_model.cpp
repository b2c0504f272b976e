/*
 * Serves a list of records to views and, when a new list is assigned, edits the rows it holds
 * instead of swapping them out. The field chosen as key ties old rows to new ones: departed rows
 * are removed, then each position is settled by a move, an insert or an update. If a record has no
 * key, or two share one, the model is reset instead. itemsChanged follows on either path.
 */
#include "features/content/keyed_list_model.h"

#include <QSet>

KeyedListModel::KeyedListModel(QObject *parent) : QAbstractListModel(parent) {}

void KeyedListModel::setKey(const QString &key)
{
    if (key == m_key)
        return;
    // The records stay, but KeyRole is read through m_key, so the value of any row may change at
    // once.
    beginResetModel();
    m_key = key;
    endResetModel();
    emit keyChanged();
}

QVariant KeyedListModel::keyOf(const QVariant &item) const
{
    return item.toMap().value(m_key);
}

int KeyedListModel::rowOf(const QVariant &key, int from) const
{
    for (int row = from; row < m_items.size(); ++row)
        if (keyOf(m_items.at(row)) == key)
            return row;
    return -1;
}

void KeyedListModel::setItems(const QVariantList &items)
{
    // A list that names a key twice cannot be followed row by row: it is taken whole.
    QSet<QString> seen;
    bool keyed = true;
    for (const QVariant &item : items) {
        const QVariant k = keyOf(item);
        if (!k.isValid() || k.isNull()) {
            keyed = false;
            break;
        }
        const QString text = k.toString();
        if (seen.contains(text)) {
            keyed = false;
            break;
        }
        seen.insert(text);
    }
    if (!keyed) {
        beginResetModel();
        m_items = items;
        endResetModel();
        emit itemsChanged();
        return;
    }
    // Rows whose record is gone leave first, from the bottom.
    for (int row = int(m_items.size()) - 1; row >= 0; --row) {
        if (!seen.contains(keyOf(m_items.at(row)).toString())) {
            beginRemoveRows({}, row, row);
            m_items.removeAt(row);
            endRemoveRows();
        }
    }
    // Then each place in turn: the same record stays, a record further down moves up, a new one
    // comes in.
    for (int at = 0; at < items.size(); ++at) {
        const QVariant &wanted = items.at(at);
        const QVariant k = keyOf(wanted);
        // Rows above this one are settled, so a match can only lie here or lower. With A, B, C
        // held and C, A wanted, B has already left; C then moves from row 1 to 0, and A is found
        // in place at row 1.
        const int found = rowOf(k, at);
        if (found < 0) {
            beginInsertRows({}, at, at);
            m_items.insert(at, wanted);
            endInsertRows();
            continue;
        }
        if (found != at) {
            // The target always lies above the source here, so the same number serves as Qt's
            // "insert before" row and as the final index for move().
            beginMoveRows({}, found, found, {}, at);
            m_items.move(found, at);
            endMoveRows();
        }
        if (m_items.at(at) != wanted) {
            m_items[at] = wanted;
            const QModelIndex changed = index(at);
            emit dataChanged(changed, changed, {EntryRole});
        }
    }
    emit itemsChanged();
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == EntryRole)
        return m_items.at(index.row());
    if (role == KeyRole)
        return keyOf(m_items.at(index.row()));
    return {};
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    return {{EntryRole, "entry"}, {KeyRole, "entryKey"}};
}

#include "moc_keyed_list_model.cpp"
