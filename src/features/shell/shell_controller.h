#pragma once

#include "core/navigation/navigator.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <set>

#include <QQuickItem>

class PreparedPage;
class QuietMoment;
class ShellKeys;
class ShellLinkRouter;

// The shell's tabs, in the order of its tab stack.
namespace DockTab {
Q_NAMESPACE
QML_ELEMENT
enum Value { Home, Downloads, Collection, Me };
Q_ENUM_NS(Value)
} // namespace DockTab

// The state of the shell and what it does: which tabs exist and which is showing, the sidebar's
// rows, which of them is selected and its collapsed state, the library pages in the wide layout,
// and the hooks through which the download part and deep links reach the shell (its keys and
// linked titles have their own classes). AppShell lays it out.
class ShellController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The shell's own view: its context for the overlay and linked titles.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
    // The inner navigator of the wide layout; null while narrow.
    Q_PROPERTY(Navigator *innerNavigator READ innerNavigator WRITE setInnerNavigator NOTIFY innerNavigatorChanged)
    // Library pages by key ("browse", "circles", "downloads", "signin"): the screens' components, or
    // their files' addresses.
    Q_PROPERTY(QVariantMap libraryScreens READ libraryScreens WRITE setLibraryScreens NOTIFY libraryScreensChanged)
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(int visitedTabs READ visitedTabs NOTIFY visitedTabsChanged)
    Q_PROPERTY(QString libraryKey READ libraryKey NOTIFY libraryKeyChanged)
    Q_PROPERTY(bool railCollapsed READ railCollapsed NOTIFY railCollapsedChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY searchOpenChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QVariantList dockItems READ dockItems CONSTANT)
    // The sidebar's rows by group ("search", "tabs", "library"): id, label, mark, group.
    Q_PROPERTY(QVariantList sidebarRows READ sidebarRows CONSTANT)
    // The id of the sidebar row that shows as selected ("account" for the footer); empty: none.
    Q_PROPERTY(QString selectedRow READ selectedRow NOTIFY selectedRowChanged)

public:
    static constexpr char kRailCollapsedKey[] = "qn:shell:railCollapsed:v1";
    static constexpr int kLibraryMaxWidth = 1100;

    explicit ShellController(QObject *parent = nullptr);
    ~ShellController() override;

    void classBegin() override {}
    void componentComplete() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    bool wide() const { return m_wide; }
    void setWide(bool wide);
    Navigator *innerNavigator() const { return m_inner; }
    void setInnerNavigator(Navigator *navigator);
    QVariantMap libraryScreens() const { return m_libraryScreens; }
    void setLibraryScreens(const QVariantMap &screens);

    int selectedTab() const { return m_selectedTab; }
    int visitedTabs() const { return m_visited; }
    QString libraryKey() const { return m_libraryKey; }
    bool railCollapsed() const { return m_railCollapsed; }
    bool searchOpen() const { return m_searchOpen; }
    int depth() const { return m_depth; }
    QVariantList dockItems() const;
    QVariantList sidebarRows() const;
    QString selectedRow() const;

    Q_INVOKABLE bool isVisited(int tab) const { return m_visited & (1 << tab); }
    Q_INVOKABLE void go(int tab);
    Q_INVOKABLE void openLibrary(const QString &key);
    Q_INVOKABLE void toggleRail();
    Q_INVOKABLE void openDownloadsTab();
    Q_INVOKABLE void openLinkedTitle(qint64 id);
    // What a sidebar row does when tapped.
    Q_INVOKABLE void activateRow(const QString &id);
    // The account footer: Me when someone is signed in, else the sign-in page.
    Q_INVOKABLE void openAccount();
    // Opens the search overlay from view (a row of the sidebar or the dock) without waiting.
    Q_INVOKABLE void openSearch(QQuickItem *from);
    Q_INVOKABLE void desktopEscape();
    QCoro::Task<void> desktopSearch();
    // The platform's back action: pops the root navigator's top page, or, over the shell alone,
    // the inner navigator's.
    Q_INVOKABLE void platformBack();

    Navigator *rootNavigator() const;
    // The inbox's screen made ahead and not opened yet, or null (for tests).
    QQuickItem *preparedInboxScreen() const;

signals:
    void viewChanged();
    void wideChanged();
    void innerNavigatorChanged();
    void libraryScreensChanged();
    void selectedTabChanged();
    void visitedTabsChanged();
    void libraryKeyChanged();
    void railCollapsedChanged();
    void searchOpenChanged();
    void depthChanged();
    void selectedRowChanged();

private:
    void applyLayout();
    void attachInner(Navigator *navigator);
    void setLibraryKey(const QString &key);
    void setSearchOpen(bool open);
    void bumpDepth(int delta);
    // The inbox's page is made ahead in a quiet moment while someone is signed in, for the inner
    // navigator (wide) or the root one (narrow), so that "Circles" only pushes it.
    void prepareInboxWhenQuiet();
    void dropPreparedInbox();
    // The route of the inbox made ahead for navigator, pushed and started; -1 when there is none.
    int openPreparedInbox(Navigator *navigator);
    QCoro::Task<void> restoreRail();
    QCoro::Task<void> writeRail(bool collapsed);

    std::unique_ptr<ShellKeys> m_keys;
    ShellLinkRouter *m_links = nullptr;
    QPointer<QQuickItem> m_view;
    bool m_complete = false;
    bool m_wide = false;
    QPointer<Navigator> m_inner;
    QList<QMetaObject::Connection> m_innerConnections;
    QVariantMap m_libraryScreens;

    int m_selectedTab = DockTab::Home;
    int m_visited = 1 << DockTab::Home;
    QString m_libraryKey;
    std::set<int> m_libraryRoutes;
    QuietMoment *m_quiet = nullptr;
    std::unique_ptr<PreparedPage> m_inboxAhead;
    bool m_railCollapsed = false;
    bool m_searchOpen = false;

    int m_depth = 0;
    int m_pendingDepth = 0;
    bool m_depthScheduled = false;
};
