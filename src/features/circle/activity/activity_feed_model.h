#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The feed's lines as its rows draw them: each line's kind ("heading" or "group"), its key and
// its values. A feed holds hundreds of lines while a view draws a dozen, so a line's values are
// made the first time something reads them, from what the feed was when it last set its lines.
// A rebuild with the same keys keeps the rows where they are and tells only the lines already
// read whose values changed.
class ActivityFeedModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lines come from the feed")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, KeyRole, LineRole };
    // The values of the line at an index.
    using LineMaker = std::function<QVariantMap(int)>;

    explicit ActivityFeedModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_keys.size()); }

    // Every line's values (made now where they were not yet).
    QList<QVariantMap> lines() const;
    QVariantMap line(int index) const;
    // The lines' keys and which of them are day headings, in order, and what makes their values.
    void setLines(QStringList keys, QList<bool> headings, LineMaker make);

signals:
    void countChanged();

private:
    QStringList m_keys;
    QList<bool> m_headings;
    LineMaker m_make;
    mutable QList<std::optional<QVariantMap>> m_made;
};
