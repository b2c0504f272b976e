#pragma once

#include "features/collection/collection_view.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The visible titles of a collection screen in the form its one list view draws: a row per
// title (rows form), or a row per line of the grid holding that line's tiles (grid form, with
// columns above 0). A new set of titles or another form resets the rows; a change of marks only
// re-reads the watched roles, so cards and rows are not rebuilt when a title is marked.
class CollectionTitlesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a collection screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int columns READ columns NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ContentIdRole,
        TitleRole,
        PosterUrlRole,
        BackdropUrlRole,
        ContentTypeRole,
        RatingLabelRole,
        YearRole,
        NoteRole,
        TypeLabelRole,
        RuntimeRole,
        PlotRole,
        VotesRole,
        WatchedRole,
        PositionRole,
        TilesRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The number of titles (not of rows).
    int count() const { return int(m_titles.size()); }
    int columns() const { return m_columns; }
    const QList<CollectionEntry> &titles() const { return m_titles; }
    void setWatchedTest(WatchedTest test) { m_isWatched = std::move(test); }
    // columns 0: rows form.
    void show(const QList<CollectionEntry> &titles, int columns);
    void marksChanged();

signals:
    void countChanged();

private:
    QVariantMap tileOf(qsizetype at) const;
    bool watched(const ApiContent &title) const { return m_isWatched && m_isWatched(title); }

    QList<CollectionEntry> m_titles;
    int m_columns = 0;
    WatchedTest m_isWatched;
};
