/*
 * Checks three platform services with their outer edges replaced: the WebView2 probe, the file
 * chooser lock and the support link. Probes and choosers are passed in as coroutines that the test
 * controls, errors land in a list through a reporter, and links end in a registered handler or a
 * refusing opener. A QCoro task starts running when it is called, so counters can be checked
 * before QCoro::waitFor turns the event loop to finish it.
 */
#include "core/platform/file_pick.h"
#include "core/platform/support_channel.h"
#include "core/platform/url_opener.h"
#include "core/platform/web_view2.h"
#include "failure_code.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QCoroTimer>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

struct Report {
    QString error;
    QString context;
    int severity = 0;
};

struct Reports {
    QList<Report> list;
    // The returned function keeps a pointer to this object, so a Reports has to outlive the
    // service it is given to. The tests declare it first for that reason.
    PlatformErrorReporter sink()
    {
        return [this](const QString &e, const QString &c, int s) { list.append({e, c, s}); };
    }
};

// A chooser on screen until the test answers it.
class Chooser : public QObject
{
    Q_OBJECT

public:
    int opened = 0;

    // Each call counts itself before it suspends, so `opened` is right as soon as the call
    // returns. An empty path means the viewer cancelled and becomes nullopt.
    auto picker()
    {
        return [this]() -> QCoro::Task<std::optional<QString>> {
            ++opened;
            const QString answer = co_await qCoro(this, &Chooser::answered);
            if (answer.isEmpty())
                co_return std::nullopt;
            co_return answer;
        };
    }

    // Reaches only pickers that are already waiting; an answer given before a chooser is open is
    // lost.
    void answer(const QString &path) { emit answered(path); }

signals:
    void answered(const QString &path);
};

// Registered with QDesktopServices for "https" and "tg": the system opener's real road, ending
// here instead of in a browser.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Has to stay a slot under this name, because QDesktopServices looks the handler up by the
    // name given to setUrlHandler.
    void open(const QUrl &url) { opened << url; }
};

class RefusingOpener final : public UrlOpener
{
public:
    bool openExternal(const QUrl &) override { return false; }
};

} // namespace

class TestPlatformProbes : public QObject
{
    Q_OBJECT

private slots:
    void webViewProbedOnceForConcurrentCallers()
    {
        Reports reports;
        int probes = 0;
        WebView2 webView(
            [&]() -> QCoro::Task<std::optional<QString>> {
                ++probes;
                QTimer delay;
                // Keeps the first probe pending long enough for the second caller to arrive while
                // it is still running.
                delay.start(50ms);
                co_await delay;
                co_return std::nullopt; // no runtime, whatever this machine has
            },
            reports.sink());
        // known() is an optional, so this checks that nothing is known yet, which is different
        // from a known false.
        QVERIFY(!webView.known());

        auto first = webView.available();
        auto second = webView.available();
        // Neither task has been awaited, yet the probe has already started, once: the second
        // caller joined it.
        QCOMPARE(probes, 1);
        const bool a = QCoro::waitFor(std::move(first));
        const bool b = QCoro::waitFor(std::move(second));
        QVERIFY(!a);
        QVERIFY(!b);
        QCOMPARE(webView.known(), std::optional(false));
        // One missing runtime gives one report, however many callers were waiting for the answer.
        QCOMPARE(reports.list.size(), 1);
        QCOMPARE(reports.list[0].error, QStringLiteral("the Edge WebView2 runtime is not installed on this machine; the "
                                                       "trailer goes to the browser instead of the hero"));
        QCOMPARE(reports.list[0].context, QStringLiteral("WebView2"));
        QCOMPARE(reports.list[0].severity, 13);

        QVERIFY(!QCoro::waitFor(webView.available())); // stored: no new probe, no new report
        QCOMPARE(probes, 1);
        QCOMPARE(reports.list.size(), 1);
    }

    // "none" and "throw" are markers that the probe below acts on; other outcomes are returned as
    // the version text. An empty version counts as no runtime, just like none at all.
    void webViewAnswers_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("reported");
        QTest::newRow("a version") << "120.0.6099.272" << true << 0;
        QTest::newRow("an empty version") << "" << false << 1;
        QTest::newRow("none") << "none" << false << 1;
        QTest::newRow("the probe fails") << "throw" << false << 1;
    }

    void webViewAnswers()
    {
        QFETCH(QString, outcome);
        QFETCH(bool, available);
        QFETCH(int, reported);
        Reports reports;
        WebView2 webView(
            [outcome]() -> QCoro::Task<std::optional<QString>> {
                // Thrown inside a coroutine, so the exception surfaces where the service awaits
                // the probe. It has to become a stored false there, or the waitFor below would
                // throw.
                if (outcome == QLatin1String("throw"))
                    throw std::runtime_error("no component");
                if (outcome == QLatin1String("none"))
                    co_return std::nullopt;
                co_return outcome;
            },
            reports.sink());
        QCOMPARE(QCoro::waitFor(webView.available()), available);
        QCOMPARE(webView.known(), std::optional(available));
        QCOMPARE(reports.list.size(), reported);
    }

    void oneChooserAtATime()
    {
        Reports reports;
        FilePick pick(FilePick::kGuard, reports.sink());
        Chooser chooser;

        auto first = pick.once(chooser.picker());
        QVERIFY(pick.busy());
        // While a chooser is open, a further request ends with nullopt without calling its picker,
        // which the unchanged count of 1 confirms.
        QCOMPARE(QCoro::waitFor(pick.once(chooser.picker())), std::nullopt); // at once, no chooser
        QCOMPARE(chooser.opened, 1);

        chooser.answer("/home/viewer/film.srt");
        QCOMPARE(QCoro::waitFor(std::move(first)), std::optional<QString>("/home/viewer/film.srt"));
        QVERIFY(!pick.busy());

        auto next = pick.once(chooser.picker());
        QCOMPARE(chooser.opened, 2);
        chooser.answer({}); // cancelled
        QCOMPARE(QCoro::waitFor(std::move(next)), std::nullopt);
        QVERIFY(!pick.busy());
        // Neither a cancelled chooser nor a turned-away request counts as an error.
        QVERIFY(reports.list.isEmpty());
    }

    void anUnansweredChooserExpires()
    {
        Reports reports;
        // A guard of 100 ms in place of kGuard, so that the expiry happens within the test.
        FilePick pick(100ms, reports.sink());
        Chooser stuck, fresh;

        auto late = pick.once(stuck.picker());
        // The guard gives up the lock only. The picker's task goes on waiting, so its caller can
        // still be answered later.
        QTRY_VERIFY(!pick.busy());
        QCOMPARE(reports.list.size(), 1);
        QCOMPARE(reports.list[0].error,
                 QStringLiteral("file_pick_lock_expired: a chooser did not answer within 10 minutes"));
        QCOMPARE(reports.list[0].context, QStringLiteral("file_pick"));
        QCOMPARE(reports.list[0].severity, 17);

        auto newer = pick.once(fresh.picker());
        QCOMPARE(fresh.opened, 1);
        // The expired chooser answers late: its caller gets the answer, the newer chooser keeps
        // the lock.
        stuck.answer("/late/file");
        QCOMPARE(QCoro::waitFor(std::move(late)), std::optional<QString>("/late/file"));
        // The expired pick must release only a lock of its own. If finishing cleared the lock
        // outright, a third chooser could open beside the newer one.
        QVERIFY(pick.busy());
        QCOMPARE(QCoro::waitFor(pick.once(fresh.picker())), std::nullopt);

        fresh.answer("/fresh/file");
        QCOMPARE(QCoro::waitFor(std::move(newer)), std::optional<QString>("/fresh/file"));
        QVERIFY(!pick.busy());
        // 150 ms outlasts the 100 ms guard, so a timer left running would have fired by now.
        QTest::qWait(150); // the newer chooser's guard was stopped: no second report
        QCOMPARE(reports.list.size(), 1);
    }

    void platformRefusals()
    {
        FilePick pick;
        const auto refuse = [](const char *code) {
            return [code]() -> QCoro::Task<std::optional<QString>> {
                throw PlatformException(QString::fromLatin1(code), "refused");
                // Never reached, but it makes the lambda a coroutine. Without it the exception
                // would leave the call itself instead of travelling in the task.
                co_return std::nullopt;
            };
        };
        // "already_active" is treated like a chooser that is already open and gives nullopt, while
        // other codes such as "no_window" go on to the caller. Both ways release the lock.
        QCOMPARE(QCoro::waitFor(pick.once(refuse("already_active"))), std::nullopt);
        QVERIFY(!pick.busy());
        QCOMPARE(QCoro::waitFor(failureCode(pick.once(refuse("no_window")))), QStringLiteral("no_window"));
        QVERIFY(!pick.busy());
    }

    void supportLinks()
    {
        LinkCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        QDesktopServices::setUrlHandler("tg", &catcher, "open");
        const QUrl fallback("https://t.me/default_support");
        // The fallback is the link that opens until remember() has accepted another one.
        SupportChannel channel(SystemUrlOpener::instance(), "windows", fallback.toString());
        QVERIFY(channel.offeredHere());

        QVERIFY(channel.open());
        channel.remember("http://support.example.com/chat"); // not https: ignored
        channel.remember("https:no-host");                   // no host: ignored
        QVERIFY(channel.open());
        channel.remember("tg://resolve?domain=quintaro_help");
        QVERIFY(channel.open());
        // Refused, and the link remembered before stays in place; it does not fall back to the
        // default.
        channel.remember("javascript:alert(1)");
        QVERIFY(channel.open());
        // Four opens, four links: the fallback before and after the two refused http and https
        // values, then the tg link before and after the refused javascript one.
        QCOMPARE(catcher.opened,
                 QList<QUrl>({fallback, fallback, QUrl("tg://resolve?domain=quintaro_help"),
                              QUrl("tg://resolve?domain=quintaro_help")}));

        // Handlers are registered for the whole process and the catcher is a local, so they are
        // taken out before it goes.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("tg");
    }

    void supportLinkRefusals()
    {
        LinkCatcher catcher;
        // With a handler in place, a link that got through by mistake would be recorded here
        // instead of opening a browser.
        QDesktopServices::setUrlHandler("http", &catcher, "open");
        SupportChannel misconfigured(SystemUrlOpener::instance(), "windows", "http://support.example.com");
        QVERIFY(!misconfigured.open()); // never handed to the opener
        QVERIFY(catcher.opened.isEmpty());
        QDesktopServices::unsetUrlHandler("http");

        RefusingOpener refusing;
        SupportChannel channel(refusing, "windows", "https://t.me/default_support");
        QVERIFY(!channel.open()); // the desktop's refusal reaches the caller

        // The platform name alone decides this: the same link and opener are offered on "windows"
        // but not on "tv".
        SupportChannel onTv(refusing, "tv", "https://t.me/default_support");
        QVERIFY(!onTv.offeredHere());
    }
};

QUINTARO_TEST_MAIN(TestPlatformProbes)
#include "test_platform_probes.moc"
