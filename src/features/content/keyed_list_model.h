#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A list of records (maps) for a Repeater, kept in step with a new list in place: a record whose
// key is still there keeps its row (and so its view, with an open reply thread, a typed reply or
// a revealed spoiler), changed records are updated, others come and go. Each row offers the
// record as "entry".
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    // The record field that names a record; "id" unless told.
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY itemsChanged)

public:
    enum Role { EntryRole = Qt::UserRole + 1, KeyRole };

    explicit KeyedListModel(QObject *parent = nullptr);

    QVariantList items() const { return m_items; }
    void setItems(const QVariantList &items);
    QString key() const { return m_key; }
    void setKey(const QString &key);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void itemsChanged();
    void keyChanged();

private:
    QVariant keyOf(const QVariant &item) const;
    int rowOf(const QVariant &key, int from) const;

    QVariantList m_items;
    QString m_key = QStringLiteral("id");
};
