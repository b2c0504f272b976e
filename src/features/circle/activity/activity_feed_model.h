#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The feed's lines as its rows draw them: each line's kind ("heading" or "group"), its key and
// its values. A rebuild with as many lines updates them in place, so rows stay where they are.
class ActivityFeedModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lines come from the feed")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, KeyRole, LineRole };

    explicit ActivityFeedModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_lines.size()); }

    const QList<QVariantMap> &lines() const { return m_lines; }
    void setLines(QList<QVariantMap> lines);

signals:
    void countChanged();

private:
    QList<QVariantMap> m_lines;
};
