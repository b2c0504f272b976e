#include "update_rig.h"

#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/update/update_card_state.h"
#include "core/update/update_views.h"
#include "core/widgets/app_snack_bar.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Answer = StandIn::Answer;

namespace {

// The update views loaded for real in a window with a GL scene graph, over the test's own check
// and download.
struct Screen : ViewRig {
    // The QML bodies below carry no import lines, so the modules their types come from are named
    // here.
    Screen() : ViewRig({"Quintaro.Theme", "Quintaro.Update"}) {}

    // The update views' own width, unless a test asks for another size.
    QQuickWindow *load(const QByteArray &body, int width = 420, int height = 640)
    {
        // Several checks are worked out from the default width: the card in the banner is 420 - 32
        // = 388 wide, the one in the sheet 420 - 40 = 380.
        return ViewRig::load(body, width, height);
    }

    QList<QQuickItem *> all(const char *name) const
    {
        QList<QQuickItem *> visible;
        for (QQuickItem *item : window->findChildren<QQuickItem *>(QString::fromLatin1(name)))
            if (item->isVisible())
                visible.append(item);
        return visible;
    }
    // The named item has to exist, because the result of find() is read without a null check.
    QString text(const char *name) const { return find(name)->property("text").toString(); }
    // Repeater rows are children of their column only as items.
    int bullets() const
    {
        // A hidden column counts as no bullets, even if its rows still exist, and so does a
        // missing column. Each row adds 1 or 0 from the condition.
        int count = 0;
        if (QQuickItem *column = find("updateBullets"))
            for (QQuickItem *row : column->childItems())
                count += row->objectName() == QLatin1String("updateBullet") && column->isVisible();
        return count;
    }

    // Changes laid out before a check reads positions and sizes.
    void settle() { (void)QQuickTest::qWaitForPolish(window.get()); }
    void tap(QQuickItem *item)
    {
        // The press goes to the item's centre, so an item 100 by 44 is hit at its own (50, 22).
        // The point is taken from the present geometry; after a change that moves things, call
        // settle() first or the click may land elsewhere.
        QTest::mouseClick(window.get(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
};

// Takes the info by value, so the caller's own copy keeps its notes.
UpdateInfo noted(UpdateInfo info, const QStringList &points)
{
    info.notesList = points;
    return info;
}

// One point more than the four a folded card shows, which is what makes the "Show 1 more change"
// link appear.
const QStringList kFivePoints{"Downloads resume after a restart.", "Subtitles follow the language you chose last.",
                              "The player recovers faster from a stall.", "Search remembers your last ten queries.",
                              "Posters load sharper on large screens."};

} // namespace

// The update banner, card and sheet as a viewer sees them: faces for every download stage, the
// folded notes, the strip of a background download, the messages, skipping, "Later" and the
// sheet.
class TestUpdateViews : public QObject
{
    Q_OBJECT

    StandIn service{StandIn::Options{.tls = true}};
    const QByteArray installer = fakeInstaller();
    // Made anew for each test, so a skipped build or a finished download can't reach the next one.
    std::unique_ptr<UpdateRig> rig;
    std::unique_ptr<Screen> screen;
    MotionOff motionOff; // frames show the settled state; the timings are the controls' own

    // The bars touch the banner from above and below, so the room it takes shows as the gap
    // between them, and no gap is left at height 0.
    static constexpr char kBanner[] = R"(
        Column { objectName: "page"; width: parent.width; y: 24
            Rectangle { width: parent.width; height: 40; color: AppColors.card }
            UpdateBanner { width: parent.width }
            Rectangle { width: parent.width; height: 40; color: AppColors.card } })";

    // Has no banner, so a card found on this page can only be the one in the sheet.
    static constexpr char kPage[] = "Item { objectName: \"page\"; anchors.fill: parent }";

    UpdateInfo offer(qint64 code = 2600, bool rightDigest = true)
    {
        const Served served = serveInstaller(service, installer, code);
        return noted(infoFor(code, served.url, rightDigest ? served.sha256 : sha256Of("other")), kFivePoints);
    }
    static QString sha256Of(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    // This settle() waits for the asynchronous call to end. screen->settle() is a different one
    // that waits for the layout, and a test that measures after a reveal needs both.
    void reveal(const UpdateInfo &info) { settle(rig->check.reveal(info)); }
    QQuickItem *banner() const { return screen->find("updateBanner"); }
    // Looked up through the banner, so it works only in tests that have loaded kBanner.
    SnackQueue *snacks() const { return snackQueueFor(banner()); }

private slots:
    void init()
    {
        service.reset();
        rig = std::make_unique<UpdateRig>(service);
        // The instances must be in place before a test loads its QML, since the views work over
        // this check and this download.
        UpdateCheck::setInstance(&rig->check);
        UpdateDownload::setInstance(&rig->download);
        screen = std::make_unique<Screen>();
    }
    void cleanup()
    {
        // The window goes first, while the check and download its items show are still alive.
        // Resetting the rig then cancels a running download and waits for it to stop.
        screen.reset();
        rig.reset();
        UpdateCheck::setInstance(nullptr);
        UpdateDownload::setInstance(nullptr);
    }

    void bytesReadForPeople_data()
    {
        // The rows sit at the edges of the units: 1023 stays in bytes and 1024 becomes 1.0 KB. One
        // decimal is shown for small values, as in 13107200 / 1048576 = 12.5, and none from 100
        // on, as in 102400 / 1024 = 100.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("512") << qint64(512) << "512 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("102400") << qint64(102'400) << "100 KB";
        QTest::newRow("13107200") << qint64(13'107'200) << "12.5 MB";
        // Starting with a qint64 keeps the whole product in 64 bits; 2 * 1024 * 1024 * 1024 is
        // 2^31, one more than a 32-bit int holds.
        QTest::newRow("2 GiB") << qint64(2) * 1024 * 1024 * 1024 << "2.0 GB";
        // TB is the last unit, so the number simply grows: 5 * 1024 of them make 5120.
        QTest::newRow("past the last unit") << qint64(5) * 1024 * 1024 * 1024 * 1024 * 1024 << "5120 TB";
    }
    void bytesReadForPeople()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(byteSizeLabel(bytes), text);
    }

    void withoutAnOfferTheBannerTakesNoRoom()
    {
        QVERIFY(screen->load(kBanner));
        QCOMPARE(banner()->height(), 0.0);
        // The card isn't merely hidden without an offer; there is no such item at all.
        QCOMPARE(screen->find("updateCard"), nullptr);
    }

    void theOfferFoldsLongNotes()
    {
        QVERIFY(screen->load(kBanner));
        reveal(offer());
        screen->settle();
        QQuickItem *card = screen->find("updateCard");
        QVERIFY(card);
        // The card keeps 16 px free on each side, hence the 32 taken off the width in the next
        // check.
        QCOMPARE(card->mapToItem(banner(), QPointF()).x(), 16.0);
        QCOMPARE(card->width(), 420.0 - 32);
        QCOMPARE(banner()->height(), card->height());
        QCOMPARE(screen->text("updateTitle"), QStringLiteral("Update available"));
        // The right half is put together from the offer, its name, a plus sign and its code; the
        // left half is the running build.
        QCOMPARE(screen->text("updateVersionLine"), QStringLiteral("1.9.9+2555  \u2192  2.0.0+2600"));
        QCOMPARE(screen->find("updateBadge")->property("color").value<QColor>(),
                 AppColors::alpha(AppColors::instance().accent(), 0.12));
        // Five notes were offered and four are shown, so the link speaks of one change.
        QCOMPARE(screen->bullets(), 4);
        QQuickItem *more = screen->find("updateMoreLink");
        QVERIFY(more->isVisible());
        QCOMPARE(card->findChild<UpdateCardState *>()->moreLabel(), QStringLiteral("Show 1 more change"));
        QVERIFY(more->height() >= 44);
        QCOMPARE(card->findChild<UpdateCardState *>()->primaryLabel(), QStringLiteral("Download"));
        QCOMPARE(card->findChild<UpdateCardState *>()->secondaryLabel(), QStringLiteral("Skip this version"));
        QQuickItem *primary = screen->find("updatePrimary");
        // The link sits 4 px above the buttons.
        QCOMPARE(primary->mapToItem(card, QPointF()).y() - (more->mapToItem(card, QPointF()).y() + more->height()), 4.0);
        QCOMPARE(primary->height(), 44.0);
        // The gap is the left edge of the second button minus the right edge of the first, both in
        // the card's coordinates.
        QCOMPARE(screen->find("updateSecondary")->mapToItem(card, QPointF()).x()
                     - (primary->mapToItem(card, QPointF()).x() + primary->width()),
                 10.0);
        screen->grab(QStringLiteral("update_banner_offer"));

        screen->tap(more);
        screen->settle();
        QCOMPARE(screen->bullets(), 5);
        // The link is hidden rather than destroyed after its tap, so the pointer taken earlier can
        // still be read.
        QVERIFY(!more->isVisible());
        QCOMPARE(banner()->height(), card->height());
        screen->grab(QStringLiteral("update_banner_offer_expanded"));

        // Another build starts folded again.
        reveal(offer(2601));
        screen->settle();
        QCOMPARE(screen->bullets(), 4);
        QCOMPARE(screen->text("updateVersionLine"), QStringLiteral("1.9.9+2555  \u2192  2.0.0+2601"));
    }

    void withoutNotesTheButtonsFollowTheHead()
    {
        QVERIFY(screen->load(kBanner));
        // Keeps the address, digest and code, and drops what the card can do without: the notes
        // and the version name.
        UpdateInfo bare = offer();
        bare.notesList.clear();
        bare.latestVersionName.clear();
        reveal(bare);
        screen->settle();
        QQuickItem *card = screen->find("updateCard");
        QCOMPARE(screen->bullets(), 0);
        QVERIFY(!screen->find("updateMoreLink")->isVisible());
        QQuickItem *head = screen->find("updateHead");
        const double headBottom = head->mapToItem(card, QPointF(0, head->height())).y();
        // The hidden notes and link must leave no space behind, so the buttons start 14 px under
        // the head.
        QCOMPARE(screen->find("updatePrimary")->mapToItem(card, QPointF()).y() - headBottom, 14.0);
        // Without a name the line falls back to the word "build" and the code, instead of
        // "2.0.0+2600".
        QCOMPARE(screen->text("updateVersionLine"), QStringLiteral("1.9.9+2555  \u2192  build 2600"));
        screen->grab(QStringLiteral("update_banner_offer_bare"));
    }

    void theCardFollowsTheDownload()
    {
        QVERIFY(screen->load(kBanner));
        const UpdateInfo info = offer();
        reveal(info);
        // Looked up once and used to the end of the test, so the card item has to stay the same
        // one through every later offer and stage.
        auto *card = screen->find("updateCard")->findChild<UpdateCardState *>();

        // Running with a known size: the bar fills, sizes and share show.
        const QByteArray big(200 * 1024, 'x');
        const Served bigServed = serveInstaller(service, big, 2605);
        // The throttle keeps the transfer going long enough to look at the running card and cancel
        // it.
        service.script(QUrl(bigServed.url).path(), {Answer{.body = big, .throttle = 40'000}});
        const UpdateInfo bigInfo = noted(infoFor(2605, bigServed.url, bigServed.sha256), kFivePoints);
        reveal(bigInfo);
        screen->tap(screen->find("updatePrimary"));
        // The total is known only once the answer has begun, so the test waits for it: 200 * 1024
        // = 204800 bytes, which the card writes as 200 KB.
        QTRY_COMPARE(rig->download.state().total, 200 * 1024);
        screen->settle();
        QCOMPARE(card->face(), UpdateCardState::Downloading);
        QCOMPARE(screen->text("updateTitle"), QStringLiteral("Downloading update"));
        QCOMPARE(screen->text("updateSizes"), QStringLiteral("0 B of 200 KB"));
        QCOMPARE(screen->text("updatePercent"), QStringLiteral("0%"));
        QVERIFY(screen->find("updateProgressBar")->isVisible());
        QVERIFY(screen->find("updateProgressBar")->property("determinate").toBool());
        QCOMPARE(card->primaryLabel(), QStringLiteral("Download in background"));
        QCOMPARE(card->secondaryLabel(), QStringLiteral("Cancel"));
        // The notes make way for the progress while a download runs.
        QCOMPARE(screen->bullets(), 0);
        screen->grab(QStringLiteral("update_card_running"));
        screen->tap(screen->find("updateSecondary"));
        // Cancelling brings back a default state with no stage or sizes left over, and the card
        // returns to the offer for the same build.
        QTRY_COMPARE(rig->download.state(), UpdateDownloadState{});
        QCOMPARE(card->face(), UpdateCardState::Offer);

        // Running without a size: the bar moves without a value, no share.
        service.hold(QUrl(bigServed.url).path());
        auto held = rig->download.start(bigInfo);
        // The first request was the cancelled download, this is the second. It has arrived but is
        // held, so no size is known yet.
        QTRY_COMPARE(service.count(QUrl(bigServed.url).path()), 2);
        screen->settle();
        QCOMPARE(screen->text("updateSizes"), QStringLiteral("0 B"));
        QVERIFY(!screen->find("updatePercent")->isVisible());
        QVERIFY(!screen->find("updateProgressBar")->property("determinate").toBool());
        screen->grab(QStringLiteral("update_card_running_unsized"));
        // Cancelled before the hold is released, so the answer doesn't turn into a real transfer.
        // Only then can the pending call be waited for.
        rig->download.cancel();
        service.release(QUrl(bigServed.url).path());
        settle(std::move(held));

        // Ready: the size it finished with.
        reveal(info);
        // Returns when the download has ended, so the stage can be compared straight away without
        // a retrying check.
        rig->downloadNow(info);
        screen->settle();
        QCOMPARE(card->face(), UpdateCardState::Ready);
        QCOMPARE(screen->text("updateTitle"), QStringLiteral("Ready to install"));
        QCOMPARE(screen->text("updateMessage"),
                 QStringLiteral("The download finished \u2014 %1.").arg(byteSizeLabel(installer.size())));
        QCOMPARE(card->primaryLabel(), QStringLiteral("Install"));
        QCOMPARE(card->secondaryLabel(), QStringLiteral("Later"));
        // Finished in the foreground: no message.
        QCOMPARE(snacks()->phase(), SnackQueue::Hidden);
        screen->grab(QStringLiteral("update_card_ready"));

        // Failed: in the danger colour.
        const UpdateInfo broken = offer(2602, false);
        reveal(broken);
        rig->downloadNow(broken);
        screen->settle();
        QCOMPARE(card->face(), UpdateCardState::Failed);
        QCOMPARE(screen->text("updateTitle"), QStringLiteral("Download failed"));
        QCOMPARE(screen->text("updateMessage"),
                 QStringLiteral("The download stopped before it finished. Nothing was installed."));
        QCOMPARE(screen->find("updateBadge")->property("color").value<QColor>(),
                 AppColors::alpha(AppColors::instance().danger(), 0.12));
        QCOMPARE(card->primaryLabel(), QStringLiteral("Try again"));
        QCOMPARE(card->secondaryLabel(), QStringLiteral("Skip this version"));
        screen->grab(QStringLiteral("update_card_failed"));
        screen->tap(screen->find("updatePrimary")); // "Try again": the same digest fails the same way
        QTRY_COMPARE(rig->download.state().stage, UpdateStage::Failed);
        // The stage is Failed both before and after the tap, so it can't prove a second attempt.
        // The count does: one request from downloadNow(), one from "Try again".
        QCOMPARE(service.count(QStringLiteral("/app/download/quintaro-setup-2602.exe")), 2);
    }

    void aReadyDownloadOfAnotherBuildShowsTheOffer()
    {
        const UpdateInfo info = offer();
        rig->downloadNow(info);
        // A card state works without a window, so this test loads no QML.
        UpdateCardState card(rig->download, rig->check);
        card.setInfo(info);
        QCOMPARE(card.face(), UpdateCardState::Ready);
        card.setInfo(offer(2601));
        // The finished download of build 2600 is still there; the card ignores it because its own
        // build is now 2601.
        QCOMPARE(card.face(), UpdateCardState::Offer);
        QCOMPARE(card.title(), QStringLiteral("Update available"));
    }

    void aBackgroundDownloadShowsTheStripAndSaysHowItEnded()
    {
        // The installer inherits the environment of this process, so the log path has to be set
        // before the snack's tap starts it.
        rig->routeInstallerLog();
        QVERIFY(screen->load(kBanner));
        // The test installer, made long by a comment at its end.
        const QByteArray big = installer + "\n# " + QByteArray(200 * 1024, 'y') + '\n';
        const Served served = serveInstaller(service, big);
        // The scripted answer sends the same bytes that were served before, so their digest still
        // matches the offer and the download can end as Ready.
        service.script(QUrl(served.url).path(), {Answer{.body = big, .throttle = 50'000}});
        const UpdateInfo info = infoFor(2600, served.url, served.sha256);
        reveal(info);
        // Started in the background, so the banner shows the strip from the beginning and the card
        // only after a tap.
        auto running = rig->download.start(info, true);
        QTRY_COMPARE(rig->download.state().total, big.size());
        screen->settle();
        QQuickItem *strip = screen->find("updateStrip");
        QVERIFY(strip && strip->isVisible());
        QCOMPARE(strip->height(), 44.0);
        // The strip replaces the card, so the banner shrinks to the strip's 44 px.
        QCOMPARE(banner()->height(), 44.0);
        QCOMPARE(screen->text("updateStripPercent"), QStringLiteral("0%"));
        QCOMPARE(strip->property("label").toString(), QStringLiteral("Downloading update, 0 per cent. Show the update card."));
        screen->grab(QStringLiteral("update_banner_strip"));

        // A tap brings the card back; the download runs on.
        screen->tap(strip);
        screen->settle();
        QVERIFY(!rig->download.state().minimised);
        QVERIFY(screen->find("updateCard")->isVisible());
        // Back to the background (the card's own button) and through to the end.
        QCOMPARE(rig->download.state().stage, UpdateStage::Running);
        // While a download runs, the first button reads "Download in background", so this tap
        // minimises it again.
        screen->tap(screen->find("updatePrimary"));
        QVERIFY(rig->download.state().minimised);
        settle(std::move(running));
        QCOMPARE(rig->download.state().stage, UpdateStage::Ready);
        // The message comes because the download ended while minimised; one that ends with its
        // card in view leaves the queue hidden.
        QCOMPARE(snacks()->title(), QStringLiteral("Update ready to install"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Tap to install it."));
        QCOMPARE(snacks()->kind(), AppSnackKind::Success);
        screen->grab(QStringLiteral("update_snack_ready"));
        // Its tap installs, relaunching the program afterwards.
        QTRY_COMPARE(snacks()->phase(), SnackQueue::Shown);
        snacks()->tap();
        // The installer is a separate process, so its log turns up some time after the tap.
        QTRY_VERIFY(QFileInfo::exists(rig->installerLog()));
        QCOMPARE(rig->installerArguments().size(), 5);
    }

    void aFailedBackgroundDownloadOffersAnotherTry()
    {
        QVERIFY(screen->load(kBanner));
        const UpdateInfo broken = offer(2600, false);
        reveal(broken);
        // A background download with the wrong digest; the call returns after the failure, so the
        // next lines need no waiting.
        rig->downloadNow(broken, true);
        QCOMPARE(rig->download.state().stage, UpdateStage::Failed);
        QCOMPARE(snacks()->title(), QStringLiteral("Update didn't download"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Tap to try again."));
        QCOMPARE(snacks()->kind(), AppSnackKind::Error);
        screen->grab(QStringLiteral("update_snack_failed"));
        QTRY_COMPARE(snacks()->phase(), SnackQueue::Shown);
        snacks()->tap();
        // The second request is awaited before the stage, which still reads Failed from the first
        // attempt and would pass at once.
        QTRY_COMPARE(service.count(QStringLiteral("/app/download/quintaro-setup-2600.exe")), 2);
        QTRY_COMPARE(rig->download.state().stage, UpdateStage::Failed);
    }

    void skipAndLaterHideTheBanner()
    {
        QVERIFY(screen->load(kBanner));
        reveal(offer());
        screen->settle();
        screen->tap(screen->find("updateSecondary")); // "Skip this version"
        QCOMPARE(snacks()->title(), QStringLiteral("Skipped this version"));
        QCOMPARE(snacks()->detail(), QStringLiteral("You won't be asked about this build again."));
        QCOMPARE(snacks()->kind(), AppSnackKind::Info);
        // The offer goes a moment after the tap, so the check is retried; the "Later" part below
        // finds it gone immediately.
        QTRY_VERIFY(!rig->check.hasOffer());
        QVERIFY(*settle(rig->check.isSkipped(2600)).value);
        screen->settle();
        QCOMPARE(banner()->height(), 0.0);
        screen->grab(QStringLiteral("update_banner_skipped"));

        // "Later" hides a ready build for this run only; nothing is remembered.
        const UpdateInfo info = offer(2601);
        // A build with another code, because 2600 has just been skipped for good.
        reveal(info);
        rig->downloadNow(info);
        screen->settle();
        QCOMPARE(screen->find("updateCard")->findChild<UpdateCardState *>()->face(), UpdateCardState::Ready);
        // The same button as before, but on a ready card it reads "Later".
        screen->tap(screen->find("updateSecondary"));
        QVERIFY(!rig->check.hasOffer());
        QVERIFY(!*settle(rig->check.isSkipped(2601)).value);
        screen->settle();
        QCOMPARE(banner()->height(), 0.0);
    }

    void theSheetHoldsTheCardAndClosesWhenItIsDone()
    {
        QVERIFY(screen->load(kPage, 420, 640));
        const UpdateInfo info = offer();
        // A background download shows its progress in the sheet.
        rig->download.minimise();
        // The sheet gets its info directly, without a reveal. The returned call stays pending
        // while the sheet is open and is waited for after the skip.
        auto shown = showUpdateSheet(screen->find("page"), info);
        QVERIFY(!rig->download.state().minimised);
        QObject *sheet = nullptr;
        // Searched as a plain QObject and retried until it exists. The inner parentheses make the
        // assignment itself the tested value.
        QTRY_VERIFY((sheet = screen->window->findChild<QObject *>(QStringLiteral("updateSheet"))));
        // Positions are measured only after the sheet has finished opening, as it may still be
        // moving before that.
        QTRY_VERIFY(sheet->property("opened").toBool());
        screen->settle();
        QQuickItem *card = screen->find("updateCard");
        QVERIFY(card);
        QCOMPARE(card->property("inBanner").toBool(), false);
        QQuickItem *handle = screen->find("updateSheetHandle");
        QCOMPARE(handle->width(), 38.0);
        QCOMPARE(handle->height(), 4.0);
        // The sheet sits on the bottom edge and is as tall as what it holds.
        const double bottom = card->mapToScene(QPointF(0, card->height())).y();
        // The card ends at 616 in a window 640 high, which leaves 24 px under it. Rounding absorbs
        // a fraction from the mapping.
        QCOMPARE(qRound(bottom), 640 - 24);
        QCOMPARE(card->width(), 420.0 - 40);
        screen->grab(QStringLiteral("update_sheet_offer"));

        screen->tap(screen->find("updateSecondary")); // "Skip this version" closes the sheet
        settle(std::move(shown));
        // The sheet object may outlive the end of the call for a moment, so its removal is
        // awaited.
        QTRY_COMPARE(screen->window->findChild<QObject *>(QStringLiteral("updateSheet")), nullptr);
        QCOMPARE(snackQueueFor(screen->find("page"))->title(), QStringLiteral("Skipped this version"));
        QVERIFY(*settle(rig->check.isSkipped(2600)).value);
    }
};

// Qt Test runs every private slot as a test, apart from init(), cleanup() and the _data slot. As
// the class is defined in a .cpp file, its moc output has to be included after it.
QUINTARO_VIEW_TEST_MAIN(TestUpdateViews)

#include "test_update_views.moc"
