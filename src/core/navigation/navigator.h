#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariant>

#include <vector>

// The routes of one navigation stack: the pages of a NavigatorStack (a StackView) and the
// sheets, dialogs and menus opened over them. Knowing both is what lets callers "pop until the
// top route is a page", let a page refuse to pop, and await the result a route was popped with.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *stack READ stack WRITE setStack NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(int pageDepth READ pageDepth NOTIFY depthChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY depthChanged)
    Q_PROPERTY(bool topIsPage READ topIsPage NOTIFY depthChanged)

public:
    enum class Kind { Page, Popup };
    Q_ENUM(Kind)
    // How a page comes in and goes out. Expand fades the page over a page below that stays
    // still, for cards that fly between the two.
    enum class Transition { Standard, Expand };
    Q_ENUM(Transition)
    // Where a page's own transition is; pages of an expand route learn it through a
    // `routeStatus` property when they declare one.
    enum class RouteStatus { Forward, Completed, Reverse, Dismissed };
    Q_ENUM(RouteStatus)

    explicit Navigator(QObject *parent = nullptr);
    // Closes the menus and dialogs still tracked here.
    ~Navigator() override;

    QQuickItem *stack() const { return m_stack; }
    void setStack(QQuickItem *stack);

    int depth() const { return int(m_routes.size()); }
    int pageDepth() const;
    bool canPop() const { return m_routes.size() > 1; }
    bool topIsPage() const { return !m_routes.empty() && m_routes.back().kind == Kind::Page; }

    // Pushes a page (a Component, a URL or an item) with initial properties; the id names the
    // route in routePopped.
    Q_INVOKABLE int push(const QVariant &page, const QVariantMap &properties = {}, bool animated = true,
                         Navigator::Transition transition = Transition::Standard);
    // Pushes a page item made ahead, outside any window, and owns it from here on as the stack
    // owns the pages it makes: it takes the stack's size and follows it, and goes once the stack
    // lets it go. -1 (and the page gone) when it could not be pushed.
    int pushReady(QQuickItem *page);
    // Puts a page in place of the top page: the old route is popped (its awaiters hear no result)
    // and the new one takes its place, so going back skips the replaced page. Refused (-1) when
    // the top route is not a page or the page cannot be built.
    Q_INVOKABLE int replace(const QVariant &page, const QVariantMap &properties = {}, bool animated = true);
    // The transition a route was pushed with; Standard for popups and unknown ids.
    Q_INVOKABLE Navigator::Transition transitionOf(int routeId) const;
    // The page object of a route, or null.
    Q_INVOKABLE QObject *objectOf(int routeId) const;
    // The route id of a page object, or -1.
    Q_INVOKABLE int routeIdOf(QObject *page) const;
    // The route id of the page that holds item (the page itself, or a page wrapping it, such as
    // a CappedColumn), or -1.
    Q_INVOKABLE int routeIdHolding(QQuickItem *item) const;
    // Tracks an opened Popup, or an overlay layer of the app's own (a menu, a dialog: an item
    // with closed(value) and dismiss()), as a route: closing it pops the route with its result,
    // and popping the route (Esc, back, popUntilPage) closes it.
    Q_INVOKABLE int showPopup(QObject *popup);

    // Asks the top route to pop: a page may refuse through its PopGuard.
    // Returns whether it popped.
    Q_INVOKABLE bool maybePop(const QVariant &result = {});
    // Pops without asking (the toolkit's popUntil does not consult guards either).
    Q_INVOKABLE void pop(const QVariant &result = {});
    // Closes every popup above the top page, those of the navigators nested in its pages first.
    Q_INVOKABLE void popUntilPage();
    // Pops until only the first route remains.
    Q_INVOKABLE void popUntilFirst();
    // The result of the route id once it is popped; null when it was popped without one.
    QCoro::Task<QVariant> result(int routeId);

    // Whether the route is still on this navigator.
    Q_INVOKABLE bool hasRoute(int routeId) const;
    Q_INVOKABLE int topRouteId() const { return m_routes.empty() ? -1 : m_routes.back().id; }
    Q_INVOKABLE QObject *topObject() const;

    // The navigator an item lives under: the nearest NavigatorStack ancestor's.
    Q_INVOKABLE static Navigator *of(QQuickItem *item);
    // The outermost navigator an item lives under: the root one, where dialogs and overlays go.
    Q_INVOKABLE static Navigator *rootOf(QQuickItem *item);

signals:
    void stackChanged();
    void depthChanged();
    void routePushed(int routeId, Navigator::Kind kind);
    void routePopped(int routeId, const QVariant &result);
    // A page refused to pop; guards may react (the shell's back bridge pops the inner stack).
    void popRefused(int routeId);
    // An expand route's page started or finished coming in or going out.
    void routeStatusChanged(QObject *page, Navigator::RouteStatus status);

private:
    struct Route {
        int id;
        Kind kind;
        QPointer<QObject> object;
        Transition transition = Transition::Standard;
    };
    struct Moving {
        QPointer<QObject> page;
        RouteStatus status;
    };

    void adoptInitialPages();
    static void closePopup(QObject *popup);
    std::vector<Navigator *> nestedNavigators() const;
    void removeRoute(int id, const QVariant &result);
    void popTop(const QVariant &result);
    bool guardAllows(QObject *page) const;
    void setStatus(QObject *page, RouteStatus status);
    Q_SLOT void onStackBusyChanged();

    QPointer<QQuickItem> m_stack;
    std::vector<Route> m_routes;
    int m_nextId = 1;
    // Expand pages whose transition runs: they settle when the stack is no longer busy.
    std::vector<Moving> m_moving;
};
