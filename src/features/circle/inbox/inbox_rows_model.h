#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One line of the inbox: the Activity row, a circle or direct chat, a person found by the
// search, or the "PEOPLE" heading. Every line is one fixed height.
struct InboxRow
{
    enum class Kind { Activity, Circle, Person, Heading };

    Kind kind = Kind::Circle;
    QString title;
    bool brandTitle = false;
    QString subtitle;
    QString trailing;
    qint64 unread = 0;
    QString image;
    QString letter;
    qint64 circleId = 0;
    QString userId;

    // The badge text: nothing at 0, the count up to 99, then "99+".
    static QString badgeFor(qint64 unread);
};

class InboxRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from the inbox")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr double kRowHeight = 66;

    enum Role {
        KindRole = Qt::UserRole + 1,
        TitleRole,
        BrandTitleRole,
        SubtitleRole,
        TrailingRole,
        UnreadRole,
        BadgeRole,
        ImageRole,
        LetterRole,
        CircleIdRole,
    };

    explicit InboxRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    const QList<InboxRow> &rows() const { return m_rows; }
    const InboxRow *at(int index) const;
    // Replaces the rows; a list equal to the shown one changes nothing.
    void setRows(QList<InboxRow> rows);

signals:
    void countChanged();

private:
    QList<InboxRow> m_rows;
};
