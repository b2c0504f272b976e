// The sign-in page as a viewer uses it: loaded for real on a navigator, typed into and clicked,
// against the stand-in's accounts; frames are saved for a person to look at.

#include "sign_in_rig.h"

#include "support/view_rig.h"

#include "features/auth/login_controller.h"

#include "core/navigation/navigator.h"
#include "core/theme/motion.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr char kSignInPath[] = "/svc/api/auth/sign-in/email";
constexpr char kLoginProbePath[] = "/svc/api/auth-helper/mobile-callback";

// Qt 6.4 types a whole text only into widgets: one key at a time into a window.
void typeInto(QWindow *window, const QString &text)
{
    // Keys go to the window, which hands them to whichever item has focus, so a field must be
    // focused first. toLatin1() gives 0 for a character outside Latin-1, so keep test text within
    // that range.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

// One window with a navigator whose home page is empty, and the sign-in page pushed on it.
struct LoginView {
    // Declared first because engine and window below are references into it, and members are
    // initialised in declaration order.
    ViewRig rig;
    QQmlEngine &engine = rig.engine;
    std::unique_ptr<QQuickWindow> &window = rig.window;
    Navigator *navigator = nullptr;
    // Turns null by itself when the navigator destroys the page. find() relies on that, and one
    // test waits for it to know the page is really gone.
    QPointer<QQuickItem> page;
    // A plain pointer to an object found beneath the page, so it is valid no longer than the page
    // is. Check page before using it after anything that may close the route.
    LoginController *controller = nullptr;
    // Set by open() from the push; compared with the first argument of routePopped to tell which
    // route closed.
    int routeId = -1;

    // The parameter hides the member of the same name: in here rig is the sign-in side (auth,
    // google), while engine and window still reach the ViewRig. The page keeps pointers into the
    // SignInRig, so tests declare that rig before the view, which makes the view go first on
    // destruction.
    bool open(SignInRig &rig, int width = 900, int height = 900)
    {
        QQmlComponent component(&engine);
        // The page is wrapped in a Component property rather than created inside the window, so
        // the navigator makes the instance when it is pushed. The size is spliced in as text: 420
        // and 760 give "Window { width: 420; height: 760; …".
        component.setData("import QtQuick\nimport QtQuick.Window\nimport Quintaro.Navigation\nimport Quintaro.Auth\n"
                          "Window { width: " + QByteArray::number(width) + "; height: " + QByteArray::number(height)
                              + "; visible: true; color: \"#0E0E0D\"\n"
                                "  property Component loginPage: Component { LoginScreen {} }\n"
                                "  NavigatorStack { objectName: \"stack\"; anchors.fill: parent;"
                                "    initialItem: Item {} }\n}\n",
                          QUrl(QStringLiteral("qrc:/test/LoginView.qml")));
        // create() returns null when the QML does not compile, and the cast gives null for a root
        // that is no window; both end in the branch below, which prints the component's errors.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        // Clicks, focus and frame grabs need a window that is really on screen, so nothing is
        // pushed before it is exposed.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        auto *stack = window->findChild<QQuickItem *>(QStringLiteral("stack"));
        navigator = stack ? Navigator::of(stack) : nullptr;
        if (!navigator) {
            qWarning() << "no navigator";
            return false;
        }
        // topObject() is read straight after the push, so the page has to exist by the time push()
        // returns; otherwise open() fails just below.
        routeId = navigator->push(window->property("loginPage"), {}, false);
        page = qobject_cast<QQuickItem *>(navigator->topObject());
        if (!page) {
            qWarning() << "the sign-in page was not pushed";
            return false;
        }
        controller = page->findChild<LoginController *>(QStringLiteral("loginController"));
        if (!controller) {
            qWarning() << "the sign-in page has no controller";
            return false;
        }
        // The page is created by QML without its services, so they are handed over here, before
        // any test can press a button.
        controller->setServices(&rig.auth, rig.google.get());
        settleFrames();
        return true;
    }

    // Null when the page has been destroyed as well as when no item has that name.
    QQuickItem *find(const char *name) const
    {
        return page ? page->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }
    // Looks up the row first because both fields name their inner editor "input"; a search from
    // the page could return the wrong one.
    QQuickItem *input(const char *field) const
    {
        QQuickItem *row = find(field);
        return row ? row->findChild<QQuickItem *>(QStringLiteral("input")) : nullptr;
    }
    // A missing item reads as an empty string, the same as an item with no text, so waiting for a
    // non-empty text works whether or not the item is there yet.
    QString text(const char *name) const
    {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    // The click is sent to the window at the item's centre, so Qt Quick decides who receives it. A
    // disabled or covered button therefore behaves as it would for a viewer.
    void click(QQuickItem *item) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, ViewRig::centre(item)); }
    // The click gives the field the focus that typeInto() depends on. Existing text is not cleared
    // first.
    void type(const char *field, const QString &text)
    {
        click(input(field));
        typeInto(window.get(), text);
    }
    // Leaves the focus in the password field; the keyboard test counts its Tab steps from there.
    void fillIn(const QString &email, const QString &password)
    {
        type("emailField", email);
        type("passwordField", password);
    }

    // Layouts place their items during polish, so positions are dependable after this. The result
    // is dropped: a timeout here does not fail the test by itself.
    void settleFrames() { (void)QQuickTest::qWaitForPolish(window.get()); }
    QImage grab(const QString &name) { return rig.grab(QStringLiteral("login_") + name); }
};

// With animations off the spinners hold still as three-quarter rings, which a still frame shows.
void grabStill(LoginView &view, const QString &name)
{
    // Motion is one shared instance, so the switch must be turned back or later tests would run
    // without animations. It is set to false outright, not to its earlier value.
    Motion::instance().setAnimationsOff(true);
    view.grab(name);
    Motion::instance().setAnimationsOff(false);
}

class TestLoginScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

    // Needs m_service, so it can be called from initTestCase() onwards but not earlier. The
    // service-down test skips it and builds a rig on a closed origin instead.
    std::unique_ptr<SignInRig> rig()
    {
        auto made = std::make_unique<SignInRig>(m_service->origin());
        made->acceptReturnsAt(*m_service);
        return made;
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // Qt Test runs this before each test function. The tests compare request counts with absolute
    // numbers such as 0 and 1, so requests left over from an earlier test would break them.
    void init() { m_service->reset(); }

    void looksAsDrawn()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        QCOMPARE(view.text("title"), QStringLiteral("Sign in"));
        QCOMPARE(view.text("googleLabel"), QStringLiteral("Continue with Google"));
        QCOMPARE(view.text("footer"),
                 QStringLiteral("No account yet? Sign up on quintaro.app — the app uses the same login."));
        QVERIFY(!view.find("errorRow")->isVisible());

        // Centred, at most 576 wide, 24 from the top; the rows at their heights and gaps.
        QQuickItem *email = view.find("emailField");
        QQuickItem *password = view.find("passwordField");
        QQuickItem *signIn = view.find("signInButton");
        QQuickItem *google = view.find("googleButton");
        QQuickItem *back = view.find("backButton");
        // Scene coordinates let rows with different parents be compared. In the 900-wide window
        // the column starts at (900 - 576) / 2 = 162.
        const QRectF emailBox = email->mapRectToScene(QRectF(0, 0, email->width(), email->height()));
        QCOMPARE(emailBox.width(), 576.0);
        QCOMPARE(emailBox.left(), (900 - 576) / 2.0);
        QCOMPARE(email->height(), 52.0);
        QCOMPARE(back->mapToScene(QPointF(0, 0)), QPointF((900 - 576) / 2.0, 24));
        QCOMPARE(back->width(), 40.0);
        QCOMPARE(password->mapToScene(QPointF(0, 0)).y(), emailBox.bottom() + 12);
        // The point (0, 52) is the password row's bottom edge, taking the row as 52 high. With the
        // e-mail row ending at B, the password starts at B + 12, ends at B + 64, and the button
        // starts at B + 88.
        QCOMPARE(signIn->mapToScene(QPointF(0, 0)).y(), password->mapToScene(QPointF(0, 52)).y() + 24);
        QCOMPARE(signIn->height(), 52.0);
        QCOMPARE(google->height(), 52.0);

        // The password is hidden until the eye is pressed.
        QQuickItem *passwordInput = view.input("passwordField");
        view.type("passwordField", QStringLiteral("secret"));
        QCOMPARE(passwordInput->property("echoMode").toInt(), 2); // TextInput.Password
        view.grab(QStringLiteral("idle"));
        view.click(view.find("visibilityToggle"));
        // 0 is TextInput.Normal, the text in the clear.
        QCOMPARE(passwordInput->property("echoMode").toInt(), 0);
        view.grab(QStringLiteral("password_shown"));

        // A narrow window keeps 24 on each side.
        LoginView narrow;
        // A second window on the same sign-in rig; it has its own engine, navigator and page, so
        // the first view is not disturbed.
        QVERIFY(narrow.open(*r, 420, 760));
        // 420 - 48 = 372, below the 576 limit, so here the margins set the width.
        QCOMPARE(narrow.find("emailField")->width(), 420.0 - 48);
        narrow.grab(QStringLiteral("narrow"));
    }

    void emptyFieldsAskForBoth()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        // Three spaces must count as no e-mail, even though the password is filled in.
        view.fillIn(QStringLiteral("   "), QStringLiteral("x"));
        view.click(view.find("signInButton"));
        // Compared without polling: the message has to be there as soon as the click is handled,
        // because no request is involved.
        QCOMPARE(view.text("errorText"), QStringLiteral("Enter your email and password."));
        QVERIFY(view.find("errorRow")->isVisible());
        QCOMPARE(m_service->count(QString::fromLatin1(kSignInPath)), 0);
        view.grab(QStringLiteral("error_empty"));
    }

    void wrongPasswordKeepsTheFields()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        view.type("emailField", QString::fromLatin1(kAda.email));
        // Leading spaces are part of what was typed.
        view.type("passwordField", QStringLiteral("  ") + QString::fromLatin1(kAda.password));
        view.click(view.find("signInButton"));
        // The refusal comes back over a connection, so this polls while events run. Once the
        // message shows, busy must already be over.
        QTRY_COMPARE(view.text("errorText"), QStringLiteral("That email and password do not match."));
        QVERIFY(!view.controller->busy());
        QCOMPARE(view.input("emailField")->property("text").toString(), QString::fromLatin1(kAda.email));
        QVERIFY(view.input("emailField")->isEnabled());
        QVERIFY(view.input("passwordField")->isEnabled());
        const auto sent = m_service->log(QString::fromLatin1(kSignInPath));
        QCOMPARE(sent.size(), 1);
        // The wrong password is the right one with two spaces in front. Finding the spaces in the
        // request body shows the refusal came from sending them, not from some other mistake.
        QCOMPARE(QString::fromStdString(sent[0].json()["password"].get<std::string>()),
                 QStringLiteral("  ") + QString::fromLatin1(kAda.password));
        QVERIFY(view.page);
        view.grab(QStringLiteral("error_wrong_password"));
    }

    void rightPasswordClosesThePageWithTrue()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        // The navigator exists only after open(), and the spy must be in place before the action
        // that closes the page.
        QSignalSpy popped(view.navigator, &Navigator::routePopped);
        // Spaces around the address are dropped, unlike those in a password: the request logged
        // below must carry the bare address.
        view.type("emailField", QStringLiteral("  ") + QString::fromLatin1(kAda.email) + QStringLiteral(" "));
        // Enter in the e-mail field moves on; Enter in the password field signs in.
        QTest::keyClick(view.window.get(), Qt::Key_Return);
        QVERIFY(view.input("passwordField")->hasActiveFocus());
        typeInto(view.window.get(), QString::fromLatin1(kAda.password));
        QTest::keyClick(view.window.get(), Qt::Key_Return);
        QTRY_COMPARE(popped.count(), 1);
        // routePopped carries the route's id first and its result second; true is how the page
        // reports a completed sign-in.
        QCOMPARE(popped[0][0].toInt(), view.routeId);
        QCOMPARE(popped[0][1], QVariant(true));
        QVERIFY(r->auth.user());
        QCOMPARE(r->auth.user()->id, QStringLiteral("u-ada"));
        const auto sent = m_service->log(QString::fromLatin1(kSignInPath));
        QCOMPARE(QString::fromStdString(sent[0].json()["email"].get<std::string>()), QString::fromLatin1(kAda.email));
    }

    void serviceDownShowsTheFailure()
    {
        SignInRig r(closedOrigin());
        LoginView view;
        QVERIFY(view.open(r));
        view.fillIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        view.click(view.find("signInButton"));
        // Longer than QTRY's default five seconds, to leave the client time to give up on a
        // connection that nobody answers.
        QTRY_VERIFY_WITH_TIMEOUT(!view.text("errorText").isEmpty(), 15000);
        // The client's own words for it, never an address.
        const QString shown = view.text("errorText");
        QVERIFY2(shown.startsWith(QStringLiteral("Network error")), qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("127.0.0.1")));
        QVERIFY(!view.controller->busy());
        QTest::qWait(200); // the button's fill back from its busy shade
        view.grab(QStringLiteral("error_service_down"));
    }

    void busyWhileSigningIn()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        QSignalSpy popped(view.navigator, &Navigator::routePopped);
        // Must come before the click. The answer then waits for release(), which keeps the page
        // busy for as long as the checks need.
        m_service->hold(QString::fromLatin1(kSignInPath));
        view.fillIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        view.click(view.find("signInButton"));
        // The count reaches 1 when the request arrives, not when it is answered, so from here on
        // the page is known to be mid-request.
        QTRY_COMPARE(m_service->count(QString::fromLatin1(kSignInPath)), 1);
        QVERIFY(view.controller->busy());
        QCOMPARE(view.text("googleLabel"), QStringLiteral("Signing you in…"));
        QVERIFY(!view.find("googleButton")->isEnabled());
        QVERIFY(!view.find("signInButton")->isEnabled());
        QVERIFY(!view.input("emailField")->isEnabled());
        QVERIFY(!view.input("passwordField")->isEnabled());
        grabStill(view, QStringLiteral("busy"));

        // Neither button answers while busy.
        view.click(view.find("googleButton"));
        view.click(view.find("signInButton"));
        // That nothing happens cannot be polled for, so a stray request gets 100 ms to arrive
        // before the counts are read.
        QTest::qWait(100);
        QCOMPARE(m_service->count(QString::fromLatin1(kLoginProbePath)), 0);
        QCOMPARE(m_service->count(QString::fromLatin1(kSignInPath)), 1);

        // The returned 1 is the number of held requests let go, which again shows that the extra
        // clicks sent none.
        QCOMPARE(m_service->release(QString::fromLatin1(kSignInPath)), 1);
        QTRY_COMPARE(popped.count(), 1);
        QCOMPARE(popped[0][1], QVariant(true));
    }

    void leavingWhileTheRequestRunsShowsNothing()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        QSignalSpy popped(view.navigator, &Navigator::routePopped);
        m_service->hold(QString::fromLatin1(kSignInPath));
        // A wrong password on purpose: the late answer is a refusal, the kind that would put up an
        // error if the page were still there to take it.
        view.fillIn(QString::fromLatin1(kAda.email), QStringLiteral("wrong"));
        view.click(view.find("signInButton"));
        QTRY_COMPARE(m_service->count(QString::fromLatin1(kSignInPath)), 1);
        view.click(view.find("backButton"));
        QTRY_COMPARE(popped.count(), 1);
        // An invalid QVariant means the page was left without a result, in contrast to true after
        // a sign-in.
        QCOMPARE(popped[0][1], QVariant());
        // Waits until the page is destroyed, not merely popped, so that the answer released next
        // finds no page at all.
        QTRY_VERIFY(!view.page);
        QCOMPARE(m_service->release(QString::fromLatin1(kSignInPath)), 1);
        // Gives the late answer time to be handled; a second pop or a change of depth would show
        // up in the checks below. Depth 1 is the empty home page alone.
        QTest::qWait(300);
        QCOMPARE(popped.count(), 1);
        QCOMPARE(view.navigator->pageDepth(), 1);
    }

    void googleThroughTheBrowserClosesThePage()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        QSignalSpy popped(view.navigator, &Navigator::routePopped);
        // With follow off the browser notes the address without visiting it, which holds the
        // sign-in at the point where a person would be in the browser.
        r->browser.follow = false;
        view.click(view.find("googleButton"));
        QTRY_COMPARE(r->browser.opened.size(), 1);
        QVERIFY(view.controller->busy());
        QCOMPARE(view.text("googleLabel"), QStringLiteral("Signing you in…"));
        grabStill(view, QStringLiteral("busy_google"));
        // The browser comes back.
        r->browser.follow = true;
        // Opens the noted address again, this time followed, which completes the sign-in and
        // closes the page.
        r->browser.open(r->browser.opened.first());
        QTRY_COMPARE(popped.count(), 1);
        QCOMPARE(popped[0][1], QVariant(true));
        QCOMPARE(r->auth.user()->id, QStringLiteral("u-ada"));
        QVERIFY(r->browser.body.contains("You're signed in"));
    }

    // Something was opened over the page while the browser had it: the Google sign-in leaves
    // what lies above alone, and the page is ready again when it comes back to it.
    void googleSuccessUnderAnotherPageEndsBusy()
    {
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        QSignalSpy popped(view.navigator, &Navigator::routePopped);
        r->browser.follow = false;
        view.click(view.find("googleButton"));
        QTRY_COMPARE(r->browser.opened.size(), 1);
        QVERIFY(view.controller->busy());
        QQmlComponent over(&view.engine);
        over.setData("import QtQuick\nRectangle { color: \"#203040\" }", QUrl());
        // A positive id shows that the push succeeded. The component is declared after the view,
        // so it is destroyed before the view's engine.
        QVERIFY(view.navigator->push(QVariant::fromValue(&over), {}, false) > 0);
        r->browser.follow = true;
        r->browser.open(r->browser.opened.first());
        QTRY_VERIFY(!view.controller->busy());
        QCOMPARE(r->auth.user()->id, QStringLiteral("u-ada"));
        // No pop at all: neither the page on top nor the sign-in page under it was closed, though
        // the user is signed in.
        QCOMPARE(popped.count(), 0);
        QVERIFY(view.page);
        QCOMPARE(view.controller->errorText(), QString());
    }

    void googleFailureShowsItsMessage()
    {
        // Refusing the probe makes the Google attempt fail. The script is in place before the
        // click that sets it off.
        m_service->script(QString::fromLatin1(kLoginProbePath), {Answer{.status = 404, .times = 2}});
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        view.click(view.find("googleButton"));
        QTRY_VERIFY(!view.text("errorText").isEmpty());
        QCOMPARE(view.text("errorText"),
                 QStringLiteral("Google sign-in couldn't finish on this device. Use your email and password — or "
                                "create one at quintaro.app."));
        QVERIFY(!view.controller->busy());
        QCOMPARE(view.text("googleLabel"), QStringLiteral("Continue with Google"));
        QVERIFY(view.page);
        view.grab(QStringLiteral("error_google"));

        // The next attempt clears the message first.
        view.click(view.find("googleButton"));
        // Read straight after the click without polling: busy is set and the old message cleared
        // while the click is handled, before the second refusal can arrive and bring the message
        // back.
        QVERIFY(view.controller->busy());
        QCOMPARE(view.text("errorText"), QString());
        QVERIFY(!view.find("errorRow")->isVisible());
        QTRY_VERIFY(!view.controller->busy());
        QVERIFY(!view.text("errorText").isEmpty());
    }
    // Tab walks the page top to bottom and Shift+Tab walks back; Space, Return and Enter press
    // the focused button; the theme's ring shows only where the keyboard put the focus.
    void keyboardReachesEveryButtonInOrder()
    {
        m_service->script(QString::fromLatin1(kLoginProbePath), {Answer{.status = 404, .times = 2}});
        auto r = rig();
        LoginView view;
        QVERIFY(view.open(*r));
        QWindow *window = view.window.get();
        QQuickItem *back = view.find("backButton");
        QQuickItem *toggle = view.find("visibilityToggle");
        QQuickItem *signIn = view.find("signInButton");
        QQuickItem *google = view.find("googleButton");
        QQuickItem *passwordInput = view.input("passwordField");
        // Looks at direct children only, so a ring belonging to a control nested deeper is not
        // mistaken for the button's own.
        auto ring = [](QQuickItem *button) {
            return button->findChild<QQuickItem *>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
        };
        // Assistive tools must see these as buttons, so the role is checked through Qt's
        // accessibility interface and not on the QML item.
        for (QQuickItem *button : {back, toggle, signIn, google}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Button);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(signIn)->text(QAccessible::Name), QStringLiteral("Sign in"));

        // A click presses the eye without taking the focus from the field, so no ring.
        view.fillIn(QString::fromLatin1(kAda.email), QStringLiteral("not the password"));
        view.click(toggle);
        QCOMPARE(passwordInput->property("echoMode").toInt(), 0);
        // The second click hides the password again, the state the Space and Enter steps further
        // down start from.
        view.click(toggle);
        QVERIFY(passwordInput->hasActiveFocus());
        QVERIFY(!ring(toggle)->isVisible());

        // The expected Tab order, top to bottom. Focus is in the password field, index 2, so two
        // Shift+Tabs bring it to index 0, the back button.
        const QList<QQuickItem *> order = {back, view.input("emailField"), passwordInput, toggle, signIn, google};
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        // The first stop is checked without a key press because focus is already there; five Tabs
        // then reach the Google button.
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (i > 0)
                QTest::keyClick(window, Qt::Key_Tab);
            QVERIFY2(order[i]->hasActiveFocus(), qPrintable(QStringLiteral("Tab stop %1").arg(i)));
        }
        // Starts at size - 2, which is 4, since focus already rests on the last stop, 5; each
        // press moves back one, down to the back button.
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(order[i]->hasActiveFocus(), qPrintable(QStringLiteral("Shift+Tab stop %1").arg(i)));
        }
        QVERIFY(ring(back)->isVisible());

        // The eye: Space, then the keypad's Enter.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        // Three Tabs from the back button pass the e-mail and password fields and land on the eye.
        QVERIFY(toggle->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(passwordInput->property("echoMode").toInt(), 0);
        // Qt::Key_Enter is the keypad key and Qt::Key_Return the main one; they are separate
        // codes, so both are tried in this test.
        QTest::keyClick(window, Qt::Key_Enter);
        QCOMPARE(passwordInput->property("echoMode").toInt(), 2);

        // Sign in with Return.
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(signIn->hasActiveFocus());
        QVERIFY(ring(signIn)->isVisible());
        QVERIFY(!ring(back)->isVisible());
        view.settleFrames();
        view.grab(QStringLiteral("focus_sign_in"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(view.text("errorText"), QStringLiteral("That email and password do not match."));
        QCOMPARE(m_service->count(QString::fromLatin1(kSignInPath)), 1);

        // Google with Space: the stand-in refuses the probe, and the page says so.
        google->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        // The message from the refused password may still be showing, so the wait is for the
        // Google wording and not for any text.
        QTRY_VERIFY(view.text("errorText").startsWith(QStringLiteral("Google sign-in couldn't finish")));

        // Back with Space leaves the page.
        QSignalSpy popped(view.navigator, &Navigator::routePopped);
        back->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_COMPARE(popped.count(), 1);
    }
};

QUINTARO_VIEW_TEST_MAIN(TestLoginScreen)

#include "test_login_screen.moc"
