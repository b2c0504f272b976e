#pragma once

#include "core/catalogue/api_content.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The titles of one rail as its cards read them. A new list that only extends the held one adds
// its tail rows, so cards already built and the rail's offset stay where they are.
class TitleListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a home section")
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
        MeanRatingRole,
        ImageRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_titles.size()); }
    const QList<ApiContent> &titles() const { return m_titles; }
    // A row's "image": the backdrop when the title has one, even an empty one; else the poster.
    QString imageAt(int row) const;
    void setTitles(const QList<ApiContent> &titles);

signals:
    void countChanged();
    // The titles are no longer the same ids in the same order.
    void idsChanged();

private:
    QList<ApiContent> m_titles;
};
