#pragma once

#include "core/catalogue/api_content.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The titles a "see all" page shows, with what its cells need beyond the card: whether the
// viewer has watched the title, whether it came with the rail (and so may fly) and the list
// row's meta line. Marks change by data change, so cells are not rebuilt when one flips.
class SeeAllModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a see-all page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ContentIdRole = Qt::UserRole + 1,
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
        MetaRole,
        WatchedRole,
        SeededRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_titles.size()); }
    const QList<ApiContent> &titles() const { return m_titles; }
    void setWatchedTest(std::function<bool(const ApiContent &)> test) { m_isWatched = std::move(test); }
    void setSeeded(QSet<qint64> ids) { m_seeded = std::move(ids); }
    // A different list resets the cells; the same list only re-reads the marks.
    void setTitles(const QList<ApiContent> &titles);
    void marksChanged();

signals:
    void countChanged();

private:
    QList<ApiContent> m_titles;
    QSet<qint64> m_seeded;
    std::function<bool(const ApiContent &)> m_isWatched;
};

// The list row's meta line: the year, the runtime, the type label in capitals, joined by
// "  ·  ", each only when it has a value.
QString seeAllMetaLine(const ApiContent &title);
