#pragma once

#include "features/search/search_result.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// The rows of the current search answer, in the answer's order, with the one flag a row keeps of
// its own: a stream start is running from it.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the search controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        TypeLabelRole,
        YearRole,
        RatingRole,
        PlotRole,
        PosterUrlRole,
        ContentIdRole,
        IsFranchiseRole,
        StreamingRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<SearchResult> &rows() const { return m_rows; }
    const SearchResult *at(int row) const;

    void setRows(const QList<SearchResult> &rows);
    bool isStreaming(int row) const { return m_streaming.contains(row); }
    void setStreaming(int row, bool streaming);

signals:
    void countChanged();

private:
    QList<SearchResult> m_rows;
    QSet<int> m_streaming;
};
