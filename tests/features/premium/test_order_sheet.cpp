// The order sheet on the program's root view, against the stand-in with the production client:
// a Telebirr reference refused when short and sent trimmed, the sheet closing with true at the
// poll that finds the order paid (also from the dead face), single-flight checks, a hosted
// payment confirmed on resume only while the sheet is on top, the reassurance from 180 s on, the
// payment page reopened only when it may be launched, the payee's number copied, and the answers
// of its Close buttons and of being dismissed.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/app_state_source.h"
#include "core/platform/url_opener.h"
#include "core/session/auth_service.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/premium/data/payments_api.h"
#include "features/premium/widgets/order_sheet.h"
#include "features/premium/widgets/order_sheet_controller.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/view_rig.h"

#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// What a shown sheet left behind. Three outcomes are told apart: done false means the sheet is
// still open, done true with an empty value means it was dismissed without an answer, and done
// true with a value is the answer itself.
struct Pending {
    std::optional<bool> value;
    bool done = false;
};

// Runs one sheet to its end as a coroutine. A QCoro task starts at once, so showOrderSheet has
// already been called when this returns to open(), which reads the top of the stack straight away.
// The rest runs when the sheet closes, so out has to outlive the sheet; open() passes a member for
// that reason. The value is written before done, so a test that waits for done can read the value
// directly.
QCoro::Task<void> runSheet(QQuickItem *context, bool hosted, PaymentOrder order, std::optional<TelebirrPayee> payee,
                           Pending *out)
{
    auto shown = showOrderSheet(context, hosted, std::move(order), std::move(payee));
    out->value = co_await std::move(shown);
    out->done = true;
}

// Takes the place of the system's browser: it notes the address and reports success without
// launching anything, so a test can compare what would have been opened.
struct OrderRecordingOpener final : UrlOpener {
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

} // namespace

class TestOrderSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Loaded once in initTestCase and shared by the tests, so a test that changes the window or
    // the page stack has to put it back.
    ShellScene scene;
    TestClock m_clock;
    // Holds a reference to m_clock, so m_clock has to stay declared above it. Time for the sheet's
    // polls and ticks moves when a test calls advance(), which lets three minutes pass in an
    // instant.
    ManualScheduler m_scheduler{m_clock};
    AppStateSource m_states;
    OrderRecordingOpener m_opener;
    // The running coroutine writes here through a pointer, so it may be reset for a new sheet once
    // the previous one has ended; cleanup() waits for that.
    Pending m_answer;
    // Turns null by itself when the sheet object is destroyed, which controller() and cleanup()
    // rely on.
    QPointer<QObject> m_sheet;

    // Gives null once the sheet is gone. Tests therefore read the controller while the sheet is
    // open and look at m_answer after it has closed.
    OrderSheetController *controller() const
    {
        return m_sheet ? m_sheet->property("controller").value<OrderSheetController *>() : nullptr;
    }

    // Finds a visible item by its object name. The search climbs from the content item to the
    // topmost parent first, so items placed beside the content item are found as well. An item
    // hidden through one of its parents counts as not visible, so a null result is how the tests
    // prove that something is not shown.
    QQuickItem *named(const QString &name) const
    {
        QQuickItem *top = scene.window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        for (QQuickItem *item : ViewRig::descendants(top))
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    // Compares the whole text of an item, not a part of it: a label with one more word does not
    // match. It is used for messages and labels whose object name the test does not need.
    bool showsText(const QString &text) const
    {
        QQuickItem *top = scene.window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        for (QQuickItem *item : ViewRig::descendants(top))
            if (item->isVisible() && item->property("text").toString() == text)
                return true;
        return false;
    }

    // A missing item gives a marker text instead of a null pointer, so a failed comparison prints
    // what was absent rather than crashing the test.
    QString textOf(const char *name) const
    {
        QQuickItem *item = named(QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("(not shown)");
    }

    void signIn(const TestAccount &account)
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(account.email),
                                                      QString::fromLatin1(account.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    PaymentOrder order(PayRail rail = PayRail::ethiopia)
    {
        const auto made = settle(createOrder(QStringLiteral("month"), rail, api()));
        if (!made.ok())
            qWarning("no order made");
        return made.value.value_or(PaymentOrder{});
    }

    // The account to pay to, taken from the offer as the program would. It is empty both when the
    // fetch fails and when the offer names no payee.
    std::optional<TelebirrPayee> payee()
    {
        const auto offer = settle(fetchPremiumOffer(api()));
        return offer.ok() ? offer.value->payee : std::nullopt;
    }

    // The address of one order on the service. Status checks are counted and held under it, and a
    // typed reference goes to the same address with /proof added, which is counted separately.
    QString orderPath(const PaymentOrder &o) const { return QStringLiteral("/svc/api/payments/orders/") + o.id; }

    // Changes the order on the service alone. The open sheet still holds the old status until a
    // poll or a check fetches the order again, so a test follows this with advance() or a click.
    void setStatus(const PaymentOrder &o, const char *status)
    {
        m_service->control("POST", QStringLiteral("/__control/payments/order"),
                           Json{{"id", o.id.toStdString()}, {"status", status}});
    }

    // Clears the last answer, starts the sheet and remembers it as the top object of the root
    // view. The order matters: the answer is reset before the coroutine gets its address, and the
    // top object is read after the sheet was pushed. Waiting for the title makes sure the items
    // exist before a test looks for them.
    void open(const PaymentOrder &o, std::optional<TelebirrPayee> to, bool hosted)
    {
        m_answer = {};
        runSheet(scene.shell(), hosted, o, std::move(to), &m_answer);
        m_sheet = scene.root()->topObject();
        QVERIFY(controller());
        QTRY_VERIFY(named(QStringLiteral("orderTitle")));
    }

    // Sends one key click per character to whatever has the focus, so the field has to be clicked
    // first. Characters go through Latin-1, so the text has to stay within it.
    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }

    // Passes through inactive first, so that becoming active is a real change of state even when
    // the source was active already.
    void resume()
    {
        m_states.setState(Qt::ApplicationInactive);
        m_states.setState(Qt::ApplicationActive);
    }

private slots:
    // The service's origin goes into the environment before the client is first used here, and the
    // sheet's services are replaced before a sheet is opened. The replacements point at members of
    // this object, so they have to be taken back before it goes away.
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        OrderSheetServices::replace(OrderSheetServices{&api(), &m_scheduler, &m_states, &m_opener});
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase()
    {
        OrderSheetServices::replace(std::nullopt);
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    // Starts from a clean service, an empty client cache and an empty list of opened addresses,
    // since later checks count from zero. Signing in comes last because it needs the service after
    // its reset.
    void init()
    {
        m_service->reset();
        api().clearCache();
        m_opener.opened.clear();
        signIn(kBen);
    }

    // A test that stopped halfway can leave its sheet open, so the stack is taken back to the
    // page. The wait then lets the coroutine finish or the sheet go, so that no late answer lands
    // in the next test's m_answer.
    void cleanup()
    {
        if (scene.root()->depth() > 1)
            scene.root()->popUntilPage();
        QTRY_VERIFY(m_answer.done || !m_sheet);
    }

    void telebirrReferenceIsCheckedUntilPaid()
    {
        const PaymentOrder o = order();
        open(o, payee(), false);
        QCOMPARE(textOf("orderTitle"), QStringLiteral("Finish your payment"));
        QVERIFY(textOf("orderStatusLine").startsWith(QStringLiteral("Send 300.00 ETB with Telebirr")));
        QCOMPARE(textOf("payeeNumber"), QStringLiteral("0911 234 567"));
        QVERIFY(named(QStringLiteral("referenceField")));
        scene.frame(QStringLiteral("order_sheet_telebirr"));

        // Emptied first, so that a number left on the clipboard from before cannot make the
        // comparison pass.
        QGuiApplication::clipboard()->clear();
        scene.click(named(QStringLiteral("copyNumber")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0911 234 567"));
        QTRY_VERIFY(showsText(QStringLiteral("Number copied")));

        // Three characters with blanks around them: refused, nothing sent.
        const QString proof = orderPath(o) + QStringLiteral("/proof");
        scene.click(named(QStringLiteral("referenceField")));
        typeText(QStringLiteral(" AB1 "));
        scene.click(named(QStringLiteral("submitReference")));
        QTRY_VERIFY(showsText(QStringLiteral("That reference looks too short")));
        // A count of zero means something only after requests that may have been started have had
        // time to arrive.
        QVERIFY(syncRequests(api()));
        QCOMPARE(m_service->count(proof), 0);
        QCOMPARE(controller()->face(), QStringLiteral("telebirr"));

        // Four go out trimmed; the submitted face follows.
        QTest::keyClick(scene.window.data(), Qt::Key_A, Qt::ControlModifier);
        // Select all and Backspace empty the field, so the next text stands alone in it.
        QTest::keyClick(scene.window.data(), Qt::Key_Backspace);
        typeText(QStringLiteral("  CDL7  "));
        scene.click(named(QStringLiteral("submitReference")));
        QTRY_COMPARE(controller()->face(), QStringLiteral("submitted"));
        QCOMPARE(m_service->count(proof), 1);
        // The whole body is compared, so an extra field would fail too. Eight characters were
        // typed and the four without the blanks are sent.
        QVERIFY(m_service->log(proof).last().json() == (Json{{"reference", "CDL7"}}));
        QTRY_VERIFY(!controller()->submitting());
        QCOMPARE(textOf("orderTitle"), QStringLiteral("Waiting for confirmation"));
        QCOMPARE(textOf("orderStatusLine"),
                 QStringLiteral("We're checking your payment now. This usually takes under a minute."));
        scene.frame(QStringLiteral("order_sheet_submitted"));

        // Paid on the service: the next poll closes the sheet with true.
        setStatus(o, "paid");
        // The change on the service must not close the sheet by itself; the poll one line further
        // on does.
        QVERIFY(!m_answer.done);
        m_scheduler.advance(OrderSheetController::kPollMs);
        QTRY_VERIFY(m_answer.done);
        // An empty optional equals neither true nor false, so this also fails when the sheet
        // closed without an answer.
        QVERIFY(m_answer.value == true);
    }

    // Opened without a payee, the sheet leaves out the account card but still takes a reference.
    // The POST is answered with 502, after which the face and the typed text have to be as they
    // were, so the viewer can try again without retyping.
    void failedSubmitKeepsTheReference()
    {
        const PaymentOrder o = order();
        open(o, std::nullopt, false);
        QVERIFY(!named(QStringLiteral("payeeCard")));
        m_service->script(orderPath(o) + QStringLiteral("/proof"), {StandIn::Answer{.status = 502}}, "POST");
        scene.click(named(QStringLiteral("referenceField")));
        typeText(QStringLiteral("CDL7XK"));
        scene.click(named(QStringLiteral("submitReference")));
        QTRY_VERIFY(showsText(QStringLiteral("Couldn't submit that reference")));
        QTRY_VERIFY(!controller()->submitting());
        QCOMPARE(controller()->face(), QStringLiteral("telebirr"));
        QCOMPARE(named(QStringLiteral("referenceField"))->property("text").toString(), QStringLiteral("CDL7XK"));
        // Dragged or tapped away: no answer.
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(m_answer.done);
        // Tests that the optional is empty; an answer of false, as the Close buttons give, would
        // fail here.
        QVERIFY(!m_answer.value);
    }

    void checksAreSingleFlight()
    {
        const PaymentOrder o = order();
        setStatus(o, "verifying");
        // The order made above still carries its first status, and the sheet picks its opening
        // face from the order it is given, so the changed one is fetched anew.
        const PaymentOrder verifying = *settle(fetchOrder(o.id, api())).value;
        open(verifying, payee(), false);
        QCOMPARE(controller()->face(), QStringLiteral("submitted"));
        QCOMPARE(textOf("orderTitle"), QStringLiteral("Waiting for confirmation"));

        const QString path = orderPath(o);
        // Fetching the order above already used this address, so the checks are counted from here
        // instead of from zero.
        const int before = m_service->count(path);
        // Keeps the answer back, so the first check stays under way while the second click and the
        // poll tick try to start another.
        m_service->hold(path, "GET");
        scene.click(named(QStringLiteral("checkAgain")));
        QTRY_COMPARE(m_service->count(path), before + 1);
        scene.click(named(QStringLiteral("checkAgain")));
        m_scheduler.advance(OrderSheetController::kPollMs); // a poll tick meanwhile is skipped too
        QVERIFY(syncRequests(api()));
        QCOMPARE(m_service->count(path), before + 1);
        QVERIFY(controller()->refreshing());
        // The number released is the number that was waiting: exactly one check reached the
        // service.
        QCOMPARE(m_service->release(path, "GET"), 1);
        QTRY_VERIFY(!controller()->refreshing());
        // Neither paid nor dead, and not confirming: the viewer is told.
        QTRY_VERIFY(showsText(QStringLiteral("Not confirmed yet")));

        scene.click(named(QStringLiteral("closeSubmitted")));
        QTRY_VERIFY(m_answer.done);
        QVERIFY(m_answer.value == false);
    }

    // Polling goes on after the order is seen as expired. The first interval brings the dead face,
    // the second finds the order paid and closes the sheet with true, so a late payment is not
    // lost.
    void deadFaceStillClosesWhenPaid()
    {
        const PaymentOrder o = order();
        open(o, payee(), false);
        setStatus(o, "expired");
        m_scheduler.advance(OrderSheetController::kPollMs);
        QTRY_COMPARE(controller()->face(), QStringLiteral("dead"));
        QCOMPARE(textOf("orderTitle"), QStringLiteral("This order has expired"));
        QCOMPARE(textOf("orderStatusLine"), QStringLiteral("Nothing was charged. Start again whenever you like."));
        QVERIFY(named(QStringLiteral("closeDead")));
        scene.frame(QStringLiteral("order_sheet_dead"));
        setStatus(o, "paid");
        m_scheduler.advance(OrderSheetController::kPollMs);
        QTRY_VERIFY(m_answer.done);
        QVERIFY(m_answer.value == true);
    }

    void hostedConfirmsOnResumeWhileOnTop()
    {
        // A message of an earlier test is gone first: this one must not show any.
        QTRY_VERIFY_WITH_TIMEOUT(!showsText(QStringLiteral("Not confirmed yet")), 15000);
        // The rail is switched on before the order is made, because the order is created on it.
        m_service->control("POST", QStringLiteral("/__control/payments/rails"), Json{{"india", true}});
        const PaymentOrder o = order(PayRail::india);
        QVERIFY(o.redirectUrl && o.redirectUrl->startsWith(QStringLiteral("https://")));
        open(o, payee(), true);
        QCOMPARE(controller()->face(), QStringLiteral("hosted"));
        QCOMPARE(textOf("orderTitle"), QStringLiteral("Waiting for confirmation"));
        QVERIFY(showsText(QStringLiteral("I've paid — check now")));
        QVERIFY(named(QStringLiteral("reopenPage"))->property("live").toBool());
        const QString path = orderPath(o);

        // Something opened above the sheet: a resume does nothing.
        QVERIFY(scene.pushPageWithField());
        resume();
        QVERIFY(syncRequests(api()));
        QCOMPARE(m_service->count(path), 0);
        QVERIFY(!controller()->confirming());
        scene.root()->pop();
        QCOMPARE(scene.root()->topObject(), m_sheet.data());

        // Back on top: confirming starts with a check at once.
        resume();
        // Read without waiting: confirming is set within the resume itself, while the check it
        // starts arrives a little later.
        QVERIFY(controller()->confirming());
        QTRY_COMPARE(m_service->count(path), 1);
        QTRY_VERIFY(!controller()->refreshing());
        QVERIFY(!showsText(QStringLiteral("Not confirmed yet")));
        QCOMPARE(textOf("orderStatusLine"), QStringLiteral("Confirming your payment — this can take up to 3 minutes."));
        QCOMPARE(textOf("checkingLabel"), QStringLiteral("Checking — 0:00"));

        // Walks up to the limit from below: after 179 ticks there is no reassurance, and one more
        // tick makes 180, shown as 3:00, with the support item appearing.
        m_scheduler.advance(179 * OrderSheetController::kTickMs);
        QCOMPARE(controller()->elapsed(), 179);
        QVERIFY(!controller()->reassure());
        QVERIFY(!named(QStringLiteral("orderSupport")));
        m_scheduler.advance(OrderSheetController::kTickMs);
        QCOMPARE(textOf("checkingLabel"), QStringLiteral("Checking — 3:00"));
        QTRY_VERIFY(named(QStringLiteral("orderSupport")));
        QVERIFY(showsText(QStringLiteral("Taking longer than usual? Your payment is safe.")));
        // "Check again now" does not restart the count, nor shows "Not confirmed yet".
        QTRY_VERIFY(!controller()->refreshing());
        scene.click(named(QStringLiteral("hostedCheck")));
        QTRY_VERIFY(!controller()->refreshing());
        QCOMPARE(controller()->elapsed(), 180);
        QVERIFY(!showsText(QStringLiteral("Not confirmed yet")));
        scene.frame(QStringLiteral("order_sheet_hosted_confirming"));

        scene.click(named(QStringLiteral("reopenPage")));
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first(), QUrl(*o.redirectUrl));

        // Dead: the ticker stops, the count keeps its value.
        setStatus(o, "failed");
        m_scheduler.advance(OrderSheetController::kPollMs);
        QTRY_COMPARE(controller()->face(), QStringLiteral("dead"));
        QVERIFY(!controller()->confirming());
        // Read after the dead face appeared, since the poll interval just advanced may have added
        // to the count before the ticker stopped.
        const int elapsed = controller()->elapsed();
        m_scheduler.advance(10 * OrderSheetController::kTickMs);
        QCOMPARE(controller()->elapsed(), elapsed);
        resume(); // a dead order is not confirmed
        QVERIFY(!controller()->confirming());
        scene.click(named(QStringLiteral("closeDead")));
        QTRY_VERIFY(m_answer.done);
        QVERIFY(m_answer.value == false);
    }

    // Two addresses that exist but may not be launched, and an order with no address at all.
    void reopenOnlyForLaunchablePages_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::newRow("http") << QByteArray("http");
        QTest::newRow("javascript") << QByteArray("javascript");
        QTest::newRow("none") << QByteArray("none");
    }

    // The kind of address is set on the service before the order is made, as it comes with the
    // order. For http and javascript the order does carry an address, so it is canReopen() that
    // refuses it; for none there is nothing to open. In each case the button stays visible but not
    // live, and clicking it opens nothing.
    void reopenOnlyForLaunchablePages()
    {
        QFETCH(QByteArray, form);
        m_service->control("POST", QStringLiteral("/__control/payments/rails"), Json{{"world", true}});
        m_service->control("POST", QStringLiteral("/__control/payments/redirect"), Json{{"form", form.toStdString()}});
        const PaymentOrder o = order(PayRail::world);
        QCOMPARE(o.redirectUrl.has_value(), form != "none");
        open(o, std::nullopt, true);
        QVERIFY(!controller()->canReopen());
        QVERIFY(!named(QStringLiteral("reopenPage"))->property("live").toBool());
        scene.click(named(QStringLiteral("reopenPage")));
        QVERIFY(m_opener.opened.isEmpty());
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(m_answer.done);
        QVERIFY(!m_answer.value);
    }

    // Resized before the sheet opens, so it is laid out for 640 px from the start, and set back at
    // the end because the window is shared.
    void narrowWindow()
    {
        QVERIFY(scene.resize(640, 800));
        const PaymentOrder o = order();
        open(o, payee(), false);
        QVERIFY(named(QStringLiteral("payeeCard")));
        scene.frame(QStringLiteral("order_sheet_narrow"));
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(m_answer.done);
        QVERIFY(scene.resize(1280, 800));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestOrderSheet)

#include "test_order_sheet.moc"
