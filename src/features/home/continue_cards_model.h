#pragma once

#include "core/session/continue_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class ContinueWatching;

// The cards of the continue-watching rail: one per entry of the local resume list, newest
// first, rebuilt whenever the list changes.
class ContinueCardsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the continue-watching section")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, ProgressRole, RemainingRole, ImageRole, ContentIdRole };

    explicit ContinueCardsModel(ContinueWatching &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const ContinueEntry *at(int row) const;

    // Card width for the page width: 62 % of it, at most 320; the rail is a 16:9 still and 46 px
    // of title line high.
    static double cardWidth(double pageWidth);
    static double railHeight(double pageWidth);

signals:
    void countChanged();

private:
    void refresh();

    ContinueWatching &m_store;
    QList<ContinueEntry> m_entries;
};
