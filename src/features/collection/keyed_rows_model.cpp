/*
 * Holds grid rows as variant maps and hands each one out whole. setRows() compares the key field
 * of the new rows with the held ones place by place, then either patches single rows or resets the
 * model, and sends the matching signals.
 */
#include "features/collection/keyed_rows_model.h"

namespace {
constexpr int kRowRole = Qt::UserRole + 1;
}

KeyedRowsModel::KeyedRowsModel(QString keyField, QObject *parent)
    : QAbstractListModel(parent), m_keyField(std::move(keyField))
{
}

int KeyedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || role != kRowRole)
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const
{
    return {{kRowRole, QByteArrayLiteral("modelData")}};
}

void KeyedRowsModel::setRows(QVariantList rows)
{
    // The length check comes first, so the loop can index both lists with one counter; two empty
    // lists count as equal and emit nothing.
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows[i].toMap().value(m_keyField) == m_rows[i].toMap().value(m_keyField);
    if (!sameKeys) {
        // Taken before the move, because m_rows is replaced below and the old length is then lost.
        const bool counted = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (counted)
            emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at, {kRowRole});
    }
}

#include "moc_keyed_rows_model.cpp"
