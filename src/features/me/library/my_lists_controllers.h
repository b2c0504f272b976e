#pragma once

#include "core/catalogue/own_lists_api.h"
#include "features/me/library/shared_lists_page.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ApiClient;

// An own list as its card shows it (the viewer owns it: no owner, votes or progress).
QVariantMap myListCard(const MyList &list);
// Opens the list's page as its owner; true when the list was deleted there.
QCoro::Task<bool> openOwnList(QQuickItem *context, MyList list);
// "1 list", "30 lists".
QString listsCountLabel(qint64 total);

// The library's preview of the viewer's own lists: it starts from the page the Me screen loaded,
// shows five at a time and fetches further pages of 12 when more are asked for than it holds.
class MyListsPreview : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A SharedListsPage from the Me screen, or null while the Me screen is loading.
    Q_PROPERTY(QVariant page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY pageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(int held READ held NOTIFY changed)
    Q_PROPERTY(int visible READ visibleCount NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool showButtons READ showButtons NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)

public:
    static constexpr int kStep = 5;
    static constexpr int kPage = 12;

    explicit MyListsPreview(QObject *parent = nullptr);

    void setClient(ApiClient *client) { m_client = client; }

    QVariant page() const { return m_page ? QVariant::fromValue(m_page) : QVariant(); }
    void setPage(const QVariant &page);
    void setPage(SharedListsPage page);
    bool loading() const { return !m_page; }
    bool busy() const { return m_busy; }
    QVariantList cards() const;
    int held() const { return int(m_items.size()); }
    int visibleCount() const { return m_visible; }
    double total() const { return double(m_total); }
    bool hasMore() const { return m_hasMore; }
    bool showButtons() const { return std::min<qint64>(m_visible, m_items.size()) < m_total; }
    QString caption() const { return listsCountLabel(m_total); }

    // "Show more": five more, fetching the next page first when fewer are held.
    Q_INVOKABLE void showMore();
    QCoro::Task<void> showMoreNow();
    // The shown card at index opens its page as the owner's.
    Q_INVOKABLE void open(int index);
    // "Show all": the page of every own list.
    Q_INVOKABLE void openAll();

signals:
    void pageChanged();
    void viewChanged();
    void changed();

private:
    ApiClient &client() const;
    QCoro::Task<void> more();

    ApiClient *m_client = nullptr;
    QPointer<QQuickItem> m_view;
    SharedListsPage m_page;
    QList<MyList> m_items;
    bool m_busy = false;
    qint64 m_total = 0;
    bool m_hasMore = false;
    int m_visible = kStep;
};

// The page of every own list: pages of 24 as the viewer nears the end, lists made with the
// new-list sheet put first, lists deleted on their own page dropped.
class MyListsPageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(int held READ held NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // Under the title: "" while there are none.
    Q_PROPERTY(QString countLabel READ countLabel NOTIFY changed)
    // The line shown when no list is held and nothing is loading.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

public:
    static constexpr int kPage = 24;

    explicit MyListsPageController(QObject *parent = nullptr);

    void setClient(ApiClient *client) { m_client = client; }

    QVariantList cards() const;
    const QList<MyList> &items() const { return m_items; }
    int held() const { return int(m_items.size()); }
    double total() const { return double(m_total); }
    bool hasMore() const { return m_hasMore; }
    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    QString countLabel() const { return m_total > 0 ? listsCountLabel(m_total) : QString(); }
    QString emptyText() const;

    // The next page, unless one is loading or none is left.
    Q_INVOKABLE void more();
    QCoro::Task<void> moreNow();
    // Each move of the scroll position: the next page once less than a screen is left.
    Q_INVOKABLE void scrolled(double offset, double maxExtent, double viewport);
    // "Create List": the new-list sheet; a list made there goes first.
    Q_INVOKABLE void createList();
    QCoro::Task<void> createListNow();
    Q_INVOKABLE void open(int index);
    QCoro::Task<void> openNow(int index);
    // The list was deleted on its page.
    void dropList(qint64 id);

signals:
    void viewChanged();
    void changed();

private:
    ApiClient &client() const;

    ApiClient *m_client = nullptr;
    QPointer<QQuickItem> m_view;
    QList<MyList> m_items;
    qint64 m_total = 0;
    bool m_hasMore = true;
    bool m_busy = false;
    bool m_failed = false;
};
