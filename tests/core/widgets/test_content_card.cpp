#include "support/view_rig.h"

#include "../session/session_rig.h"

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/utils/cdn.h"
#include "core/utils/settle_latch.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/poster_action_slots.h"
#include "core/widgets/poster_actions_controller.h"

#include <QCoroSignal>
#include <QTemporaryDir>

// The content card with real posters from the stand-in's CDN and poster actions over the real
// interactions store and sign-in.
class TestContentCard : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> service;
    std::unique_ptr<SessionRig> session;
    QTemporaryDir imageDir;
    TestClock imageClock;
    ImageMemoryCache memory;
    std::unique_ptr<AppImageCache> images;
    // Declared last and so destroyed first: its engine has the image cache installed, and the
    // cache in turn was built from the directory, clock and memory above it.
    ViewRig rig;

    QString poster(const QString &name) { return service->origin() + QStringLiteral("/poster/") + name + QStringLiteral(".jpg"); }

    QQuickWindow *loadCards(const QByteArray &cards)
    {
        // The cache goes into the engine before the load, since posters begin loading as soon as
        // their cards are made. The origin line comes first and lands on the root object, where
        // the cards can read it; the given text may open with root properties of its own, as taps
        // and holds do.
        AppImageCache::installAsDefault(rig.engine, images.get());
        return rig.load("property string origin: \"" + service->origin().toUtf8() + "\"\n" + cards, 560, 460);
    }
    SnackQueue *snacks() { return snackQueueFor(rig.window->contentItem()->childItems().first()); }

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandIn>();
        setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service->port()));
        images = std::make_unique<AppImageCache>(imageDir.path(), imageClock, memory);
        session = std::make_unique<SessionRig>(service->origin());
        PosterActionsController::setDefaultServices(&session->interactions, &session->auth);
    }
    void cleanupTestCase()
    {
        // The pointers into the session are withdrawn, and the window with its cards is closed,
        // before the session itself goes; another order would leave them pointing at a destroyed
        // object.
        PosterActionsController::setDefaultServices(nullptr, nullptr);
        setCdnHost({});
        rig.window.reset();
        session.reset();
    }
    void cardsShowTheirPartsAsGiven()
    {
        QVERIFY(loadCards(R"(
            Row { x: 16; y: 16; spacing: 16
                ContentCard { objectName: "plain"; cardWidth: 153.6; title: "A card without an id"
                              posterUrl: origin + "/poster/plain.jpg"; year: 2021 }
                ContentCard { objectName: "rated"; cardWidth: 153.6; title: "Rated"; ratingLabel: "7.8"
                              posterUrl: origin + "/poster/rated.jpg"; note: "New episode"; typeLabel: "TV" }
                ContentCard { objectName: "both"; cardWidth: 153.6; contentId: 42; title: "A long title that runs over two lines for sure"
                              posterUrl: origin + "/poster/both.jpg"; ratingLabel: "8.1"; year: 1999 }
            }
        )"));
        auto *plain = rig.find("plain");
        // A card without a contentId has no play button object at all, hence the null check. The
        // chips exist even when they have nothing to show and are merely hidden, hence isVisible()
        // below.
        QVERIFY(!plain->findChild<QQuickItem *>(QStringLiteral("playButton")));
        auto *year = plain->findChild<QQuickItem *>(QStringLiteral("yearChip"));
        QVERIFY(year->isVisible());
        QVERIFY(!plain->findChild<QQuickItem *>(QStringLiteral("ratingChip"))->isVisible());
        QCOMPARE(year->x(), 0.0); // no 6 px gap
        auto *posterItem = plain->findChild<QQuickItem *>(QStringLiteral("poster"));
        QCOMPARE(posterItem->width(), 153.6);
        // The height is 153.6 * 22 / 15 = 225.28, the same proportion as 120 by 176; the tolerance
        // absorbs floating-point rounding.
        QVERIFY(std::abs(posterItem->height() - 225.28) < 1e-6);

        auto *rated = rig.find("rated");
        QVERIFY(rated->findChild<QQuickItem *>(QStringLiteral("ratingChip"))->isVisible());
        QVERIFY(!rated->findChild<QQuickItem *>(QStringLiteral("yearChip"))->isVisible());
        QVERIFY(rated->findChild<QQuickItem *>(QStringLiteral("typeBadge"))->isVisible());
        QVERIFY(rated->findChild<QQuickItem *>(QStringLiteral("cardNote"))->isVisible());

        auto *both = rig.find("both");
        QVERIFY(both->findChild<QQuickItem *>(QStringLiteral("playButton")));
        QCOMPARE(both->findChild<QQuickItem *>(QStringLiteral("cardTitle"))->property("lineCount").toInt(), 2);
        // Posters arrive from the CDN and fade in.
        for (QQuickItem *card : {plain, rated, both})
            QTRY_VERIFY(card->findChild<QQuickItem *>(QStringLiteral("poster"))
                            ->findChild<QQuickItem *>()
                            ->property("ready")
                            .toBool());
        // The ready flag tells that the picture has arrived, not that its fade is over; the pause
        // lets the fade run before the window is grabbed.
        QTest::qWait(300);
        rig.grab(QStringLiteral("content_cards"));
    }

    void missingAndFailedPostersShowTheFrameGlyph()
    {
        // The slow poster's rendition waits at the CDN; the broken one points at a closed port.
        const QString slowRendition = QUrl(cdnImage(poster(QStringLiteral("slow")), 120)).path();
        // The hold is set before the cards load, and under the path for width 120, which is the
        // cardWidth below. With another width the path could differ and the request would slip
        // past the hold.
        service->hold(slowRendition);
        QVERIFY(loadCards(R"(
            Row { x: 16; y: 16; spacing: 16
                ContentCard { objectName: "empty"; cardWidth: 120; title: "No poster" }
                ContentCard { objectName: "broken"; cardWidth: 120; title: "Broken"; posterUrl: "http:" + "/" + "/127.0.0.1:1/poster/broken.jpg" }
                ContentCard { objectName: "slow"; cardWidth: 120; title: "Loading"; posterUrl: origin + "/poster/slow.jpg" }
            }
        )"));
        auto glyph = [&](const char *card) {
            return rig.find(card)->findChild<QQuickItem *>(QStringLiteral("posterFailed"))->isVisible();
        };
        QVERIFY(glyph("empty"));
        QTRY_VERIFY(glyph("broken"));
        QVERIFY(!glyph("slow"));
        rig.grab(QStringLiteral("content_card_placeholders"));
        // One released request shows that the slow card had asked for its poster and was still
        // loading when its glyph was checked.
        QCOMPARE(service->release(slowRendition), 1);
    }

    // A rounded image draws nothing while its picture loads or after it failed (the placeholder
    // beneath shows), then the picture, with or without its fade and with animations on or off;
    // the image's own opacity still applies.
    void roundedImagesShowOnlyLoadedPictures_data()
    {
        QTest::addColumn<bool>("fadeIn");
        QTest::addColumn<bool>("still");
        QTest::newRow("fading in") << true << false;
        QTest::newRow("no fade") << false << false;
        QTest::newRow("animations off") << true << true;
    }
    void roundedImagesShowOnlyLoadedPictures()
    {
        QFETCH(bool, fadeIn);
        QFETCH(bool, still);
        const MotionOff motion(still);
        // The tag makes the name unique to the row, such as rounded-fading-in. The caches outlive
        // a row, and a picture already in them would be ready without a request to hold.
        const QString name = QStringLiteral("rounded-%1").arg(QTest::currentDataTag()).replace(' ', '-');
        const QString rendition = QUrl(cdnImage(poster(name), 120)).path();
        service->hold(rendition);
        // The markers are filled by plain replacement, which changes each occurrence, so the
        // rounded and the square image get the same address.
        QVERIFY(loadCards(QByteArray(R"(
            Rectangle { x: 0; width: 120; height: 176; color: "#ff00ff"
                RoundedImage { objectName: "rounded"; anchors.fill: parent; fadeIn: %1; url: origin + "/poster/%2.jpg" } }
            RoundedImage { objectName: "plain"; radius: 0; fadeIn: false; x: 140; width: 120; height: 176; url: origin + "/poster/%2.jpg" }
            Rectangle { x: 280; width: 120; height: 176; color: "#ff00ff"
                RoundedImage { objectName: "broken"; anchors.fill: parent; url: "http:" + "/" + "/127.0.0.1:1/poster/broken.jpg" } })")
                                      .replace("%1", fadeIn ? "true" : "false")
                                      .replace("%2", name.toUtf8())));
        auto *rounded = rig.find("rounded");
        auto *broken = rig.find("broken");
        // Half-way down the 176 px, x 60, 200 and 340 are the middles of the boxes at 0, 140 and
        // 280, away from the rounded corners. Each call grabs the window anew, so it can be used
        // in a retried condition.
        const auto pixel = [&](int x) { return rig.window->grabWindow().pixelColor(x, 88); };
        const auto near = [](QColor a, QColor b, int by) {
            return qAbs(a.red() - b.red()) <= by && qAbs(a.green() - b.green()) <= by && qAbs(a.blue() - b.blue()) <= by;
        };
        const QColor magenta(0xff, 0x00, 0xff);
        QVERIFY(!rounded->property("ready").toBool());
        QCOMPARE(pixel(60), magenta);
        QTRY_VERIFY(broken->property("failed").toBool());
        QCOMPARE(pixel(340), magenta);

        // Two images share this address but a single request was held: one fetch serves them both.
        QCOMPARE(service->release(rendition), 1);
        QTRY_VERIFY(rounded->property("ready").toBool());
        // The same picture as the square one beside it (and as a plain image would show).
        QTRY_VERIFY2(near(pixel(60), pixel(200), 6) && !near(pixel(60), magenta, 40), qPrintable(pixel(60).name()));
        const QColor picture = pixel(200);
        QCOMPARE(pixel(340), magenta);

        rounded->setOpacity(0.5);
        const QColor half = pixel(60);
        // At half opacity each channel lies midway between the picture and the magenta behind it:
        // a red of 101 gives (101 + 255) / 2 = 178, a green of 100 gives 50.
        QVERIFY2(near(half, QColor((picture.red() + 255) / 2, picture.green() / 2, (picture.blue() + 255) / 2), 6),
                 qPrintable(half.name()));
    }

    void signedOutMarksAskForSignIn()
    {
        QVERIFY(loadCards(R"(ContentCard { objectName: "card"; x: 16; y: 16; cardWidth: 153.6; contentId: 7; title: "Seven" })"));
        auto *card = rig.find("card");
        auto *eye = card->findChild<QQuickItem *>(QStringLiteral("watchedButton"));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(eye));
        QTRY_COMPARE(snacks()->title(), QStringLiteral("Sign in first"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Your watchlist lives with your account."));
        QCOMPARE(snacks()->kind(), AppSnackKind::Info);
        QCOMPARE(eye->property("value").toBool(), false);
        // The sign-in check comes before the store's write, so a signed-out press must not reach
        // the service.
        QCOMPARE(service->count(QStringLiteral("/svc/api/interactions/watched")), 0);
    }

    void watchlistPopsBeforeTheAnswerAndRollsBackOnRefusal()
    {
        // Signing in and loading the interactions are finished before the card is made, so the
        // false read below is the store's answer and not a state still to load.
        QVERIFY(session->signIn(kAda));
        settle(session->interactions.load());
        QVERIFY(loadCards(R"(ContentCard { objectName: "card"; x: 16; y: 16; cardWidth: 153.6; contentId: 9001; title: "Nine thousand one" })"));
        auto *card = rig.find("card");
        auto *list = card->findChild<QQuickItem *>(QStringLiteral("watchlistButton"));
        QCOMPARE(list->property("value").toBool(), false);

        const QString path = QStringLiteral("/svc/api/interactions/watchlist");
        // With the POST held, a true value can come only from the early update, not from the
        // service's answer.
        service->hold(path, "POST");
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(list));
        QTRY_COMPARE(list->property("value").toBool(), true); // before the service answered
        QTRY_COMPARE(list->property("t").toDouble(), 1.0);
        rig.grab(QStringLiteral("content_card_in_watchlist"));
        QCOMPARE(service->release(path, "POST"), 1);
        QTRY_VERIFY(session->interactions.writesInFlight().isEmpty());
        // Checked again once the write has settled, so an answer that undid the early update would
        // show.
        QCOMPARE(list->property("value").toBool(), true);

        // Now the service refuses: the bookmark turns back and the viewer is told.
        service->script(path, {StandIn::Answer{.status = 500, .times = 3}}, "DELETE");
        // The refusal is set both for the bare path and for the one ending in the id, so the test
        // does not depend on which of them the removal uses.
        service->script(path + QStringLiteral("/9001"), {StandIn::Answer{.status = 500, .times = 3}}, "DELETE");
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(list));
        QTRY_COMPARE(snacks()->title(), QStringLiteral("That didn't save"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Check your connection and try again."));
        QCOMPARE(snacks()->kind(), AppSnackKind::Error);
        QTRY_COMPARE(list->property("value").toBool(), true);
        // The session is shared by the class, so the test leaves it signed out for those that
        // follow.
        settle(session->auth.signOut());
    }

    void playIsBusyUntilTheLaunchSettles()
    {
        int starts = 0;
        bool ended = false;
        std::function<void()> settleLaunch;
        // A gate whose signal carries nothing: a queued wait on a signal with Qt's private tag
        // (objectNameChanged) would be handed a null reference for it.
        SettleLatch gate;
        // Fills the launch slot for this scope. It is declared after the locals its lambda
        // captures by reference, so it is destroyed before they are.
        SlotScope launcher(PosterActionSlots::startStream(), [&](QQuickItem *, qint64 id, QString, QString title,
                                                                 std::function<void()> onSettled) -> QCoro::Task<void> {
            ++starts;
            // QCOMPARE leaves with a plain return when it fails, which a coroutine may not
            // contain; the lambda called on the spot gives it a function of its own to return
            // from.
            [&] { QCOMPARE(id, 5); QCOMPARE(title, QStringLiteral("Five")); }();
            settleLaunch = onSettled;
            co_await qCoro(&gate, &SettleLatch::opened);
            ended = true;
        });
        QVERIFY(loadCards(R"(ContentCard { objectName: "card"; x: 16; y: 16; cardWidth: 153.6; contentId: 5; title: "Five" })"));
        auto *play = rig.find("card")->findChild<QQuickItem *>(QStringLiteral("playButton"));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(play));
        QCOMPARE(starts, 1);
        QVERIFY(play->property("busy").toBool());
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(play));
        QCOMPARE(starts, 1);
        rig.grab(QStringLiteral("content_card_busy"));
        // The gate is still shut, so the coroutine is still waiting: the callback ends the busy
        // state, not the end of the task.
        settleLaunch();
        QVERIFY(!play->property("busy").toBool());
        gate.open();
        // The signal resumes the launch on the next turn; a gate gone before then would leave it
        // waiting for good.
        QTRY_VERIFY(ended);
    }

    void aTitleWithoutTypeDownloadsAsAFilm()
    {
        QVariantList calls;
        SlotScope sheet(PosterActionSlots::showDownloadSheet(), [&](QQuickItem *, qint64 id, bool series, QString poster,
                                                                    int runtime, QString title) -> QCoro::Task<void> {
            // Wrapped in a QVariant because appending a bare QVariantList would add its five
            // elements, and the size would count arguments instead of clicks.
            calls.append(QVariant(QVariantList{id, series, poster, runtime, title}));
            co_return;
        });
        QVERIFY(loadCards(R"(Row { x: 16; y: 16; spacing: 16
            ContentCard { objectName: "film"; cardWidth: 140; contentId: 11; title: "Film"; runtime: 96; posterUrl: "p/11" }
            ContentCard { objectName: "show"; cardWidth: 140; contentId: 12; title: "Show"; contentType: "TV" } })"));
        for (const char *name : {"film", "show"}) {
            auto *button = rig.find(name)->findChild<QQuickItem *>(QStringLiteral("downloadButton"));
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(button));
        }
        QCOMPARE(calls.size(), 2);
        // The film sets no contentType, so series is false. The extra parentheses keep the macro
        // from splitting its arguments at the commas inside the braces.
        QCOMPARE(calls[0].toList(), (QVariantList{11, false, "p/11", 96, "Film"}));
        QCOMPARE(calls[1].toList().at(1).toBool(), true);
    }

    void keysAndPointerReachThePosterButtons()
    {
        QVariantList sheets;
        SlotScope sheet(PosterActionSlots::showDownloadSheet(), [&](QQuickItem *, qint64 id, bool, QString, int,
                                                                    QString) -> QCoro::Task<void> {
            sheets.append(id);
            co_return;
        });
        QVERIFY(loadCards(R"(Row { x: 16; y: 16; spacing: 16
            ContentCard { objectName: "first"; cardWidth: 140; contentId: 21; title: "First" }
            ContentCard { objectName: "second"; cardWidth: 140; contentId: 22; title: "Second" } })"));
        QQuickWindow *window = rig.window.get();
        auto *first = rig.find("first");
        auto *second = rig.find("second");
        // Press targets are made on demand: an untouched card has none over its poster.
        const auto targets = [](QQuickItem *card) {
            // Counts visible buttons by Qt class name, which takes in derived types too and needs
            // no private Qt header.
            int n = 0;
            for (QQuickItem *item : ViewRig::descendants(card))
                n += item->inherits("QQuickAbstractButton") && item->isVisible() ? 1 : 0;
            return n;
        };
        QCOMPARE(targets(first), 0);
        QCOMPARE(targets(second), 0);
        // The keyboard meets play, watchlist, watched and download in turn, then the next card,
        // and the same stops backwards; each stop sits on its button.
        const auto focusOn = [&](QQuickItem *card, const char *button) {
            // The focus sits on a press target laid over the drawn button, which is a different
            // item, so the two are matched by their centres. Qt sets visualFocus only for focus
            // gained by keys, so a stop passes only if it also counts as keyboard focus.
            QQuickItem *focused = window->activeFocusItem();
            QQuickItem *face = card->findChild<QQuickItem *>(QString::fromLatin1(button));
            return focused && face && ViewRig::centre(focused) == ViewRig::centre(face)
                && focused->property("visualFocus").toBool();
        };
        // The tab reason makes this count as keyboard focus. The card itself is a stop of its own,
        // so the first Tab moves on to play.
        first->forceActiveFocus(Qt::TabFocusReason);
        const char *stops[] = {"playButton", "watchlistButton", "watchedButton", "downloadButton"};
        for (const char *stop : stops) {
            QTest::keyClick(window, Qt::Key_Tab);
            QVERIFY2(focusOn(first, stop), stop);
        }
        rig.grab(QStringLiteral("content_card_key_download"));
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), second);
        QTest::keyClick(window, Qt::Key_Tab);
        QVERIFY(focusOn(second, "playButton"));
        // Going back passes the second card itself, then enters the first card at its last stop,
        // download.
        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(window->activeFocusItem(), second);
        QTest::keyClick(window, Qt::Key_Backtab);
        QVERIFY(focusOn(first, "downloadButton"));
        QTRY_COMPARE(targets(second), 0); // left behind: made again when needed
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(sheets, (QVariantList{21}));
        // Download, index 3, already has the focus, so the loop visits 2, 1 and 0: watched,
        // watchlist, play.
        for (int i = 3; i-- > 0;) {
            QTest::keyClick(window, Qt::Key_Backtab);
            QVERIFY2(focusOn(first, stops[i]), stops[i]);
        }
        QTest::keyClick(window, Qt::Key_Backtab);
        QCOMPARE(window->activeFocusItem(), first);
        // Focus on the card itself does not keep its press targets; they go once the focus has
        // left the buttons.
        QTRY_COMPARE(targets(first), 0);

        // The pointer over a poster makes its targets; a click on a button lands on it.
        QTest::mouseMove(window, ViewRig::centre(second->findChild<QQuickItem *>(QStringLiteral("poster"))));
        QTRY_COMPARE(targets(second), 4);
        QTest::mouseClick(window, Qt::LeftButton, {}, ViewRig::centre(second->findChild<QQuickItem *>(QStringLiteral("downloadButton"))));
        QCOMPARE(sheets, (QVariantList{21, 22}));
        QTest::mouseMove(window, QPoint(window->width() - 4, window->height() - 4));
        QTRY_COMPARE(targets(second), 0);
    }

    void theCardIsOnePressTargetWithTheControlsKeys()
    {
        // The held card adds 100 for a tap, so a stray tap there cannot pass for one on the first
        // card: taps would read 101 instead of 1.
        QVERIFY(loadCards(R"(property int taps: 0
            property int holds: 0
            Row { x: 16; y: 16; spacing: 16
                ContentCard { objectName: "tapped"; cardWidth: 140; title: "Tapped"; year: 2001; onTap: taps++ }
                ContentCard { objectName: "held"; cardWidth: 140; title: "Held"; onTap: taps += 100; onLongPress: holds++ }
                ContentCard { objectName: "idle"; cardWidth: 140; title: "Nobody listens" } })"));
        QQuickWindow *window = rig.window.get();
        auto *tapped = rig.find("tapped");
        auto *held = rig.find("held");
        const auto taps = [&] { return window->property("taps").toInt(); };
        const auto holds = [&] { return window->property("holds").toInt(); };
        QCOMPARE(tapped->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(rig.find("idle")->cursor().shape(), Qt::ArrowCursor);

        // The pointer: the card shrinks while held and springs back; a click is a tap and leaves
        // the focus where it was; a press let go off the card is none.
        QTest::mousePress(window, Qt::LeftButton, {}, ViewRig::centre(tapped));
        QVERIFY(tapped->property("down").toBool());
        QTRY_COMPARE(tapped->scale(), 0.955);
        QTest::mouseRelease(window, Qt::LeftButton, {}, ViewRig::centre(tapped));
        QCOMPARE(taps(), 1);
        QTRY_COMPARE(tapped->scale(), 1.0);
        QVERIFY(!tapped->hasActiveFocus());
        QTest::mousePress(window, Qt::LeftButton, {}, ViewRig::centre(tapped));
        QTest::mouseMove(window, QPoint(window->width() - 4, window->height() - 4));
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(window->width() - 4, window->height() - 4));
        QCOMPARE(taps(), 1);
        QVERIFY(!tapped->property("down").toBool());

        // A long press or a secondary click is the long press where one is handled, and no tap.
        QTest::mousePress(window, Qt::LeftButton, {}, ViewRig::centre(held));
        // Waiting with the button still down lets the hold time pass; the release that follows
        // must not add a tap.
        QTRY_COMPARE(holds(), 1);
        QTest::mouseRelease(window, Qt::LeftButton, {}, ViewRig::centre(held));
        QCOMPARE(taps(), 1);
        QTest::mouseClick(window, Qt::RightButton, {}, ViewRig::centre(held));
        QCOMPARE(holds(), 2);
        QCOMPARE(taps(), 1);
        QTRY_COMPARE(held->scale(), 1.0);

        // The keyboard: the ring shows where it is; Return, Enter and Space tap; the menu key and
        // Shift+F10 are the long press.
        tapped->forceActiveFocus(Qt::TabFocusReason);
        auto *ring = tapped->findChild<QQuickItem *>(QStringLiteral("focusRing"));
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(ring->width(), tapped->width() + 8);
        rig.grab(QStringLiteral("content_card_key_card"));
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Enter);
        // Space is pressed and released separately so that the down state can be seen in between.
        // With Return and Enter it brings the one earlier tap to 1 + 3 = 4.
        QTest::keyPress(window, Qt::Key_Space);
        QVERIFY(tapped->property("down").toBool());
        QTest::keyRelease(window, Qt::Key_Space);
        QCOMPARE(taps(), 4);
        // These cards have no contentId and so no buttons to stop at: one Tab goes straight from
        // card to card.
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), held);
        QVERIFY(!ring->isVisible());
        QVERIFY(held->findChild<QQuickItem *>(QStringLiteral("focusRing"))->isVisible());
        QTest::keyClick(window, Qt::Key_Menu);
        QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
        // Two holds came from the pointer, and the menu key and Shift+F10 add one each.
        QCOMPARE(holds(), 4);
        QCOMPARE(taps(), 4);
        // A focus that comes from a click on code's behalf shows no ring.
        held->forceActiveFocus(Qt::MouseFocusReason);
        tapped->forceActiveFocus(Qt::OtherFocusReason);
        QVERIFY(!ring->isVisible());
    }
};

QUINTARO_VIEW_TEST_MAIN(TestContentCard)
#include "test_content_card.moc"
