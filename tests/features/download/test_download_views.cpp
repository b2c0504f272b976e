// The download count badge in the shell's sidebar and dock and the download toasts in the root
// view, at the program's size and a narrow one, with the manager running over the stand-in.

#include "features/shell/shell_scene.h"
#include "manager_rig.h"

#include "core/navigation/app_keys.h"
#include "core/theme/app_fonts.h"
#include "features/download/download_count.h"
#include "features/download/download_feedback.h"
#include "features/download/downloads_screen_count.h"

#include <QAccessible>
#include <QPointer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qint64 kViewsFileSize = 256 * 1024;

QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

// The badge of an entry that is meant to show one.
QQuickItem *activeBadgeIn(QQuickItem *entry)
{
    if (!entry)
        return nullptr;
    for (QQuickItem *badge : entry->findChildren<QQuickItem *>(QStringLiteral("DownloadCountBadge")))
        if (badge->property("active").toBool())
            return badge;
    return nullptr;
}

QString badgeText(QQuickItem *badge)
{
    const auto labels = badge ? badge->findChildren<QQuickItem *>() : QList<QQuickItem *>();
    for (QQuickItem *label : labels)
        if (label->metaObject()->indexOfProperty("text") >= 0)
            return textOf(label);
    return {};
}

// A toast of its own time, in the root view's overlay.
struct ToastRig {
    TestClock clock;
    ManualScheduler scheduler{clock};
    int screens = 0;
    int opened = 0;
    DownloadFeedback feedback{DownloadFeedback::Deps{
        scheduler, [] { return AppKeys::appRootOverlay(); }, [this] { return screens; }, [this] { ++opened; }}};

    QString title() const { return feedback.title(); }
    // Time passes; a hide that began ends on the real clock (its animation).
    void advance(qint64 ms)
    {
        scheduler.advance(ms);
        QTest::qWait(10);
    }
    bool gone() { return QTest::qWaitFor([this] { return !feedback.toast(); }, 2000); }
};

} // namespace

class TestDownloadViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<StreamRig> m_account;
    QTemporaryDir m_data;
    std::unique_ptr<ManagerRig> m_rig;
    ShellScene scene;

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        m_account = std::make_unique<StreamRig>(m_service->origin());
        QVERIFY(m_account->signIn(kAda));
        // The shell's badges and toasts hear this run's manager, not the user's downloads.
        m_rig = std::make_unique<ManagerRig>(m_data.path(), m_account->client);
        DownloadManager::setInstance(&m_rig->manager);
        DownloadManager::connectViews(m_rig->manager, DownloadCount::instance(), DownloadFeedback::instance());
        m_rig->ready();
    }
    void cleanupTestCase()
    {
        scene.unload();
        DownloadManager::setInstance(nullptr);
        m_rig.reset();
        m_account.reset();
    }
    void init() { QVERIFY(scene.load()); }
    void cleanup() { scene.unload(); }

    void theBadgeCountsDownloadsInProgress()
    {
        QQuickItem *row = scene.find(QStringLiteral("sidebarRow:Downloads"));
        QQuickItem *badge = activeBadgeIn(row);
        QVERIFY(badge);
        QTRY_VERIFY(DownloadCount::instance().badges() >= 1);
        QVERIFY(!badge->isVisible());
        QCOMPARE(badge->width(), 0.0); // no space either
        QVERIFY(!DownloadCount::instance().pollArmed());

        // One download, paused: "1".
        const StandInFile file = makeSignedFile(*m_service, kViewsFileSize, 61, QStringLiteral("paused.mkv"));
        setFileFaults(*m_service, file, Json::array({{{"throttle", 16 * 1024}}}));
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        m_rig->start(3, 1, QStringLiteral("Paused film.mkv"), kViewsFileSize);
        QTRY_VERIFY(m_rig->taskOf(QStringLiteral("Paused film.mkv")));
        QCoro::waitFor(m_rig->manager.pause(m_rig->taskOf(QStringLiteral("Paused film.mkv"))->id));
        QCoro::waitFor(DownloadCount::instance().refresh());
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badgeText(badge), QStringLiteral("1"));
        QCOMPARE(DownloadCount::instance().accessibleLabel(), QStringLiteral("1 download in progress"));
        QCOMPARE(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name),
                 QStringLiteral("1 download in progress"));
        QVERIFY(DownloadCount::instance().pollArmed()); // re-read while a badge shows a count
        const QRectF pill = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
        QVERIFY(pill.right() <= row->mapRectToScene(QRectF(0, 0, row->width(), row->height())).right());
        scene.frame(QStringLiteral("download_badge_sidebar"));

        // The narrow layout's dock counts the same.
        QVERIFY(scene.resize(800, 800));
        QQuickItem *dockBadge = activeBadgeIn(scene.find(QStringLiteral("dockItem:Downloads")));
        QVERIFY(dockBadge);
        QTRY_VERIFY(dockBadge->isVisible());
        QCOMPARE(badgeText(dockBadge), QStringLiteral("1"));
        scene.frame(QStringLiteral("download_badge_dock"));

        // A hundred waiting requests and the paused one: "99+".
        for (int i = 0; i < 100; ++i) {
            const DownloadQueue::Request request{9, 1000 + i, QStringLiteral("w%1.mkv").arg(i)};
            QCoro::waitFor(m_rig->queue.add(request));
        }
        QCoro::waitFor(DownloadCount::instance().refresh());
        QTRY_COMPARE(badgeText(dockBadge), QStringLiteral("99+"));
        QCOMPARE(DownloadCount::instance().accessibleLabel(), QStringLiteral("101 downloads in progress"));
        scene.frame(QStringLiteral("download_badge_dock_99"));

        // All gone: the badge disappears and the polling stops.
        QList<QString> ids;
        for (const DownloadTaskInfo &task : QCoro::waitFor(m_rig->manager.tasks()))
            ids.append(task.taskId);
        QCoro::waitFor(m_rig->manager.removeAll(ids));
        QCoro::waitFor(DownloadCount::instance().refresh());
        QTRY_VERIFY(!dockBadge->isVisible());
        QVERIFY(!DownloadCount::instance().pollArmed());

        // Without a badge on screen, a count above 0 arms no re-read.
        scene.unload();
        QTRY_COMPARE(DownloadCount::instance().badges(), 0);
        QCoro::waitFor(m_rig->queue.add(DownloadQueue::Request{9, 5000, QStringLiteral("x.mkv")}));
        QCoro::waitFor(DownloadCount::instance().refresh());
        QCOMPARE(DownloadCount::instance().count(), 1);
        QVERIFY(!DownloadCount::instance().pollArmed());
        QCoro::waitFor(m_rig->queue.removeAll({m_rig->queue.pending()[0].id}));
        QCoro::waitFor(DownloadCount::instance().refresh());
        QVERIFY(scene.load());
    }

    void toastsMergeWhatFollowsQuickly()
    {
        ToastRig t;
        t.feedback.started(QStringLiteral("First.mkv"));
        QVERIFY(t.feedback.toast());
        QPointer<QQuickItem> toast = t.feedback.toast();
        QCOMPARE(t.title(), QStringLiteral("Download started"));
        QCOMPARE(t.feedback.detail(), QStringLiteral("First.mkv"));
        t.advance(2'000);
        t.feedback.started(QStringLiteral("Second.mkv"));
        QCOMPARE(t.feedback.toast(), toast.data()); // the same toast, refreshed
        QCOMPARE(t.title(), QStringLiteral("2 downloads started"));
        QCOMPARE(t.feedback.detail(), QStringLiteral("Tap to see progress."));
        t.advance(2'900); // the second report restarted the 3 s
        QVERIFY(t.feedback.showing());
        const QImage frame = scene.frame(QStringLiteral("download_toast_wide"));
        QQuickItem *card = toast->property("card").value<QQuickItem *>();
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QCOMPARE(box.bottom(), 800.0 - 92);
        QCOMPARE(box.width(), 520.0);
        QCOMPARE(box.center().x(), 640.0);
        Q_UNUSED(frame);
        t.advance(100);
        QVERIFY(!t.feedback.showing());
        QVERIFY(t.gone());

        // 3.2 s after the last report the toast has gone, but the count goes on.
        t.advance(200);
        t.feedback.started(QStringLiteral("Third.mkv"));
        QCOMPARE(t.title(), QStringLiteral("3 downloads started"));
        QVERIFY(t.feedback.toast());
        // 4 s later the counts start over.
        t.advance(4'000);
        QVERIFY(t.gone());
        t.feedback.started(QStringLiteral("Fourth.mkv"));
        QCOMPARE(t.title(), QStringLiteral("Download started"));
        // A finish after a start: the finish speaks.
        t.advance(1'000);
        t.feedback.finished(QStringLiteral("Fourth.mkv"));
        QCOMPARE(t.title(), QStringLiteral("Download finished"));
        QCOMPARE(t.feedback.detail(), QStringLiteral("Fourth.mkv"));
        t.feedback.finished(QStringLiteral("Fifth.mkv"));
        QCOMPARE(t.title(), QStringLiteral("2 downloads finished"));
        QCOMPARE(t.feedback.detail(), QStringLiteral("Tap to see them."));

        // A report while the toast fades out brings it back; no second toast.
        t.advance(3'000);
        QVERIFY(!t.feedback.showing());
        toast = t.feedback.toast();
        QVERIFY(toast);
        t.feedback.started(QStringLiteral("Sixth.mkv"));
        QCOMPARE(t.feedback.toast(), toast.data());
        QVERIFY(t.feedback.showing());
        QTest::qWait(400);
        QVERIFY(toast && toast->property("shown").toReal() == 1.0);
        QCOMPARE(AppKeys::appRootOverlay()->findChildren<QQuickItem *>(QStringLiteral("downloadToast")).size(), 1);
    }

    void toastsStayQuietWhileTheDownloadsScreenIsOpen()
    {
        ToastRig t;
        t.screens = 1;
        t.feedback.started(QStringLiteral("a.mkv"));
        t.feedback.finished(QStringLiteral("a.mkv"));
        QVERIFY(!t.feedback.toast());
        QCOMPARE(t.feedback.startedCount(), 0);
        QCOMPARE(t.feedback.finishedCount(), 0);

        // A tap removes the toast and opens the list once; the counts start over.
        t.screens = 0;
        t.feedback.started(QStringLiteral("b.mkv"));
        QVERIFY(scene.resize(800, 800));
        QTest::qWait(300);
        scene.frame(QStringLiteral("download_toast_narrow"));
        QQuickItem *card = t.feedback.toast()->property("card").value<QQuickItem *>();
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QCOMPARE(box.width(), 520.0);
        QCOMPARE(box.center().x(), 400.0);
        QCOMPARE(box.bottom(), 800.0 - 92);
        // Narrower than 520 and its margins, it keeps 16 on each side.
        QVERIFY(scene.resize(480, 800));
        QTRY_COMPARE(card->width(), 480.0 - 32);
        scene.click(card);
        QCOMPARE(t.opened, 1);
        QVERIFY(t.gone());
        QCOMPARE(t.feedback.startedCount(), 0);
    }

    // A Downloads screen that is kept but not on show keeps nothing quiet: the narrow layout's
    // tab after a visit, the wide layout's page under another page.
    void aHiddenDownloadsScreenLetsToastsShow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("away");
        QTest::newRow("narrow: the tab left for Home") << 820 << 760 << "dockItem:Downloads" << "dockItem:Home";
        QTest::newRow("wide: the page under Circles") << 1280 << 800 << "sidebarRow:Downloads" << "sidebarRow:Circles";
    }
    void aHiddenDownloadsScreenLetsToastsShow()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, entry);
        QFETCH(QString, away);
        QVERIFY(scene.resize(width, height));
        DownloadFeedback &feedback = DownloadFeedback::instance();
        QTRY_VERIFY(!feedback.toast());
        scene.click(scene.find(entry));
        QTRY_VERIFY(scene.find(QStringLiteral("DownloadsScreen")));
        QPointer<QQuickItem> downloads = scene.find(QStringLiteral("DownloadsScreen"));
        QTRY_VERIFY(downloads->isVisible());
        QTRY_COMPARE(DownloadsScreenCount::instance().openCount(), 1);
        scene.click(scene.find(away));
        QTRY_VERIFY(downloads && !downloads->isVisible()); // kept, not shown
        QTRY_COMPARE(DownloadsScreenCount::instance().openCount(), 0);

        static int message = 10;
        const StandInFile file = makeSignedFile(*m_service, kViewsFileSize, 80 + message, QStringLiteral("hidden.mkv"));
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        ++message;
        m_rig->start(3, message, QStringLiteral("Hidden %1.mkv").arg(message), kViewsFileSize);
        QTRY_VERIFY(feedback.toast());
        QTRY_VERIFY(feedback.toast()->property("shown").toReal() == 1.0);
        scene.frame(QStringLiteral("download_toast_over_hidden_downloads_%1").arg(width));

        // Its tap shows the downloads again.
        scene.click(feedback.toast()->property("card").value<QQuickItem *>());
        QTRY_COMPARE(DownloadsScreenCount::instance().openCount(), 1);
        QVERIFY(!feedback.toast());
        QVERIFY(m_rig->settled());
        scene.frame(QStringLiteral("download_toast_tapped_%1").arg(width));
    }

    void aDownloadTellsItsStartAndTheToastOpensDownloads()
    {
        const StandInFile file = makeSignedFile(*m_service, kViewsFileSize, 71, QStringLiteral("tapped.mkv"));
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        m_rig->start(3, 2, QStringLiteral("Tapped film.mkv"), kViewsFileSize);
        DownloadFeedback &feedback = DownloadFeedback::instance();
        QTRY_VERIFY(feedback.toast());
        QTRY_COMPARE(feedback.title(), QStringLiteral("Download finished")); // it finished meanwhile
        QCOMPARE(feedback.detail(), QStringLiteral("Tapped film.mkv"));
        QTRY_VERIFY(feedback.toast()->property("shown").toReal() == 1.0);
        scene.frame(QStringLiteral("download_toast_finished"));

        scene.click(feedback.toast()->property("card").value<QQuickItem *>());
        QTRY_VERIFY(scene.find(QStringLiteral("DownloadsScreen")));
        QTRY_COMPARE(DownloadsScreenCount::instance().openCount(), 1);
        QVERIFY(!feedback.toast());
        scene.frame(QStringLiteral("download_toast_opened_downloads"));

        // With the Downloads screen open, the next start is not told, and the opener does nothing.
        m_service->script(kClaimRoute, {claimGiving(file.url)}, "POST");
        m_rig->start(3, 3, QStringLiteral("Again.mkv"), kViewsFileSize);
        QVERIFY(m_rig->settled());
        QVERIFY(!feedback.toast());
    }
};

#include "support/test_main.h"

QUINTARO_SHELL_TEST_MAIN(TestDownloadViews)

#include "test_download_views.moc"
