#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The rows of an index grid as one role, "modelData". A new set of rows with the same keys in the
// same order changes only the rows that differ, so a vote or a save redraws its card and keeps
// every delegate (and the scroll position); any other change resets the rows.
class KeyedRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the index controllers")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit KeyedRowsModel(QString keyField, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QVariantList &rows() const { return m_rows; }
    void setRows(QVariantList rows);

signals:
    void countChanged();

private:
    QString m_keyField;
    QVariantList m_rows;
};
