#pragma once

#include "features/collection/list_item.h"

#include <QHash>
#include <QObject>
#include <QQuickItem>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ApiClient;
class QJSEngine;
class QQmlEngine;

// The list views' helpers: initials, and the openers of the list page and the new-list sheet.
class ListCardKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ListCardKit *create(QQmlEngine *, QJSEngine *);

    // The first character of the trimmed text in capitals, "?" for none.
    Q_INVOKABLE static QString initialOf(const QString &text);
    // A card of the public index: opens the list's page as a visitor.
    Q_INVOKABLE static void openFromIndex(QQuickItem *context, const QVariantMap &item);

private:
    ListCardKit() = default;
};

// The Collections tab until its own index lands: the public lists of every type, most voted
// first, as cards with their owner rows, votes applied at once and taken back when refused, and
// a button that makes a new list.
class PublicListsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // "loading", "failed" or "ready".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)

public:
    explicit PublicListsController(QObject *parent = nullptr);

    void setClient(ApiClient *client) { m_client = client; }

    QString phase() const { return m_phase; }
    QVariantList items() const;
    QList<ListItem> listItems() const;

    Q_INVOKABLE void load();
    QCoro::Task<void> loadNow();
    Q_INVOKABLE void vote(qint64 listId, int value);
    QCoro::Task<void> voteNow(qint64 listId, int value);
    Q_INVOKABLE void newList();
    QCoro::Task<void> newListNow();

signals:
    void changed();
    void viewChanged();

private:
    ApiClient &client() const;
    ListItem resolve(const ListItem &item) const;

    ApiClient *m_client = nullptr;
    QPointer<QQuickItem> m_view;
    QString m_phase = QStringLiteral("loading");
    QList<ListItem> m_items;
    QHash<qint64, ListItem> m_overrides;
    int m_generation = 0;
};
