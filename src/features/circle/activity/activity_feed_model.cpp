#include "features/circle/activity/activity_feed_model.h"

ActivityFeedModel::ActivityFeedModel(QObject *parent) : QAbstractListModel(parent) {}

int ActivityFeedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ActivityFeedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_lines.size())
        return {};
    const QVariantMap &line = m_lines[index.row()];
    switch (role) {
    case KindRole:
        return line.value(QStringLiteral("kind"));
    case KeyRole:
        return line.value(QStringLiteral("key"));
    case LineRole:
        return line;
    default:
        return {};
    }
}

QHash<int, QByteArray> ActivityFeedModel::roleNames() const
{
    return {{KindRole, "kind"}, {KeyRole, "key"}, {LineRole, "line"}};
}

void ActivityFeedModel::setLines(QList<QVariantMap> lines)
{
    if (lines == m_lines)
        return;
    bool sameKeys = lines.size() == m_lines.size();
    for (qsizetype i = 0; sameKeys && i < lines.size(); ++i)
        sameKeys = lines[i].value(QStringLiteral("key")) == m_lines[i].value(QStringLiteral("key"));
    if (sameKeys) {
        m_lines = std::move(lines);
        if (!m_lines.isEmpty())
            emit dataChanged(index(0), index(int(m_lines.size()) - 1));
        return;
    }
    const bool countChange = lines.size() != m_lines.size();
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    if (countChange)
        emit countChanged();
}

#include "moc_activity_feed_model.cpp"
