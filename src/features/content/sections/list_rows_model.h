#pragma once

#include "core/catalogue/own_lists_api.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>

// The rows of the "Add to List" sheet: the viewer's lists with the sheet's membership, counts
// and busy marks.
class ListRowsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, CountTextRole, MemberRole, BusyRole, PrivateRole, LastRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(const QList<MyList> &lists, const QSet<qint64> &memberOf);
    void append(const MyList &list);
    const MyList *list(qint64 id) const;
    // The sheet's state of one list; each change refreshes its row.
    bool member(qint64 id) const { return m_memberOf.contains(id); }
    bool busy(qint64 id) const { return m_busy.contains(id); }
    void setBusy(qint64 id, bool busy);
    void setMember(qint64 id, bool member);
    qint64 count(qint64 id, qint64 fallback) const { return m_counts.value(id, fallback); }
    void setCount(qint64 id, qint64 count);
    bool anyMember() const { return !m_memberOf.isEmpty(); }

    // "1 item", "0 items", "2 items".
    static QString countText(qint64 count);

private:
    void refresh(qint64 id);

    QList<MyList> m_lists;
    QSet<qint64> m_memberOf;
    QHash<qint64, qint64> m_counts;
    QSet<qint64> m_busy;
};
