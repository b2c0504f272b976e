/*
 * Serves feed lines to a view and makes a line's values when they are first read. setLines()
 * supplies keys, heading flags and a maker; line() calls the maker and stores the result in
 * m_made, which runs parallel to the keys. Unchanged keys and flags update rows in place, while a
 * difference resets the model.
 */
#include "features/circle/activity/activity_feed_model.h"

ActivityFeedModel::ActivityFeedModel(QObject *parent) : QAbstractListModel(parent) {}

int ActivityFeedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
}

QVariantMap ActivityFeedModel::line(int index) const
{
    if (index < 0 || index >= m_keys.size())
        return {};
    // An empty slot means not made yet. The reference is held while the maker runs, so the maker
    // must not call setLines().
    std::optional<QVariantMap> &made = m_made[index];
    if (!made)
        made = m_make ? m_make(index) : QVariantMap();
    return *made;
}

QList<QVariantMap> ActivityFeedModel::lines() const
{
    QList<QVariantMap> out;
    out.reserve(m_keys.size());
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        out << line(int(i));
    return out;
}

QVariant ActivityFeedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_keys.size())
        return {};
    // Kind and key come straight from the lists; asking for the line's values is what makes them.
    switch (role) {
    case KindRole:
        return m_headings[index.row()] ? QStringLiteral("heading") : QStringLiteral("group");
    case KeyRole:
        return m_keys[index.row()];
    case LineRole:
        return line(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> ActivityFeedModel::roleNames() const
{
    return {{KindRole, "kind"}, {KeyRole, "key"}, {LineRole, "line"}};
}

void ActivityFeedModel::setLines(QStringList keys, QList<bool> headings, LineMaker make)
{
    if (keys == m_keys && headings == m_headings) {
        m_make = std::move(make);
        // Lines nobody has read are made when they are; those read are made again now, and only
        // the ones that changed are told.
        for (qsizetype i = 0; i < m_made.size(); ++i) {
            if (!m_made[i])
                continue;
            QVariantMap fresh = m_make(int(i));
            if (fresh == *m_made[i])
                continue;
            // Stored before the signal, so a view that reads back at once gets the new values.
            m_made[i] = std::move(fresh);
            emit dataChanged(index(int(i)), index(int(i)), {LineRole});
        }
        return;
    }
    // Compared before the new keys are moved in.
    const bool countChange = keys.size() != m_keys.size();
    beginResetModel();
    m_keys = std::move(keys);
    m_headings = std::move(headings);
    m_make = std::move(make);
    // Empties all slots, since the old values belong to other rows.
    m_made = QList<std::optional<QVariantMap>>(m_keys.size());
    endResetModel();
    if (countChange)
        emit countChanged();
}

#include "moc_activity_feed_model.cpp"
