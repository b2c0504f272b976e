#include "support/view_rig.h"

#include "../../core/session/session_rig.h"

#include "core/images/app_image_cache.h"
#include "core/images/image_memory_cache.h"
#include "core/utils/cdn.h"
#include "core/utils/owned_slot.h"
#include "core/utils/settle_latch.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/opener_slots.h"
#include "core/widgets/poster_action_slots.h"
#include "core/widgets/poster_actions_controller.h"
#include "core/widgets/snack_queue.h"

#include <QAccessible>
#include <QCoroSignal>
#include <QTemporaryDir>
#include <QUrlQuery>

// Title rows as a viewer uses them: what a row shows, the tap that opens the title, and the four
// actions over the real interactions store against the stand-in and the player's and downloads'
// slots.
class TestContentListRow : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> service;
    std::unique_ptr<SessionRig> session;
    // The directory, clock and memory cache are declared before images, which is built from them.
    // Members are destroyed in reverse order, so images goes before the three it uses, and rig,
    // declared last, goes before all of them.
    QTemporaryDir imageDir;
    TestClock imageClock;
    ImageMemoryCache memory;
    std::unique_ptr<AppImageCache> images;
    ViewRig rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Collection"}};

    // Puts the given rows in a column 32 narrower than the window, so the default 720 leaves rows
    // 688 wide. Callers wrap the call in QVERIFY so that a window that failed to load ends the
    // case before anything is looked up in it.
    QQuickWindow *load(const QByteArray &rows, int width = 720)
    {
        // The cache goes onto the engine before the QML loads, since rows ask for their posters as
        // soon as they are created.
        AppImageCache::installAsDefault(rig.engine, images.get());
        return rig.load("property string origin: \"" + service->origin().toUtf8() + "\"\n"
                        "Column { x: 16; y: 8; width: parent.width - 32\n" + rows + "\n}",
                        width, 720);
    }
    // Builds one row named "row" whose title follows from its id, so id 42 gives "Title 42". The
    // text in more is added to the same object, and since QML rejects a property set twice, it
    // must not repeat contentId, title, year, typeLabel, width or objectName.
    QQuickWindow *loadOne(qint64 id, const QByteArray &more = {})
    {
        return load("ContentListRow { objectName: \"row\"; width: parent.width; contentId: " + QByteArray::number(id)
                    + "; title: \"Title " + QByteArray::number(id) + "\"; year: 2001; typeLabel: \"Movie\"\n" + more
                    + " }");
    }
    // Finds the queue through the window's first content child, so a window has to be loaded
    // before this is called.
    SnackQueue *snacks() { return snackQueueFor(rig.window->contentItem()->childItems().first()); }
    // Looks for an item by objectName inside one named row, which keeps rows apart when several
    // are loaded and each has its own "rowMeta" or "rowTitle". It returns the first match, or null
    // when the row or the item is missing.
    QQuickItem *in(const char *parent, const char *name)
    {
        QQuickItem *root = rig.find(parent);
        if (!root)
            return nullptr;
        for (QQuickItem *i : ViewRig::descendants(root))
            if (i->objectName() == QLatin1String(name))
                return i;
        return nullptr;
    }
    // Sends the click to the window at the item's centre, so it takes the same path as a viewer's
    // click. A failed QVERIFY marks the case as failed but returns only from this helper, and the
    // caller's next line still runs.
    void click(QQuickItem *item)
    {
        QVERIFY(item && item->isVisible());
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(item));
    }
    // An item without an accessible interface gives an empty name, so a comparison fails with a
    // readable message instead of crashing.
    QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
    // False can mean either unchecked or no accessible interface at all, so it is only good for
    // asserting true.
    bool accessibleChecked(QQuickItem *item)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        return accessible && accessible->state().checked;
    }
    void signIn()
    {
        QVERIFY(session->signIn(kAda));
        settle(session->interactions.load());
        // The store may already be loading on its own for this sign-in.
        QTRY_VERIFY(session->interactions.isLoaded());
    }

private slots:
    void initTestCase()
    {
        service = std::make_unique<StandIn>();
        setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service->port()));
        images = std::make_unique<AppImageCache>(imageDir.path(), imageClock, memory);
        session = std::make_unique<SessionRig>(service->origin());
        // The controller is handed pointers to members of session, so these defaults must not
        // outlive it.
        PosterActionsController::setDefaultServices(&session->interactions, &session->auth);
    }
    void init()
    {
        // Every case starts signed out from the stand-in's own marks.
        if (session->auth.isSignedIn())
            session->signOut();
        // The reset comes after the sign-out, so anything signing out sends is not counted against
        // the next case.
        service->reset();
    }
    void cleanupTestCase()
    {
        // The order matters: first the pointers into session are cleared, then the window goes
        // with the rows that act on the store, and only then session itself.
        PosterActionsController::setDefaultServices(nullptr, nullptr);
        setCdnHost({});
        rig.window.reset();
        session.reset();
    }

    void rowsShowTheirParts()
    {
        // The four rows differ in what they leave out, and the checks below turn on those gaps:
        // film has nearly everything, bare has no year, runtime, note, plot or rating, numbered
        // has a position and can be removed, and noId has no content id.
        QVERIFY(load(R"(
            ContentListRow { objectName: "film"; width: parent.width; contentId: 7; title: "A film of 2019"
                             posterUrl: origin + "/poster/film.jpg"; year: 2019; runtime: 132; typeLabel: "Movie"
                             ratingLabel: "7.4"; votes: 12500; note: "New season"
                             plot: "A plot long enough to need more than one line when the row is narrow, so it wraps and then stops at two lines with an ellipsis at the end of the second one." }
            ContentListRow { objectName: "bare"; width: parent.width; contentId: 8; title: "Neither year nor runtime"
                             typeLabel: "Anime"; votes: 900 }
            ContentListRow { objectName: "numbered"; width: parent.width; contentId: 9; title: "Numbered"; position: 3
                             posterUrl: origin + "/poster/numbered.jpg"; ratingLabel: "8"; votes: 12500; typeLabel: "TV Show"
                             removable: true }
            ContentListRow { objectName: "noId"; width: parent.width; title: "Without an id"; typeLabel: "Movie" }
        )"));
        // A runtime of 132 minutes reads as 2h 12m (2 × 60 + 12) and the type label is put in
        // capitals. With neither year nor runtime the type stands alone, without a leftover
        // separator.
        QCOMPARE(in("film", "rowMeta")->property("text").toString(), QString::fromUtf8("2019  ·  2h 12m  ·  MOVIE"));
        QCOMPARE(in("bare", "rowMeta")->property("text").toString(), QStringLiteral("ANIME"));
        QVERIFY(in("film", "rowNote")->isVisible());
        QVERIFY(!in("bare", "rowNote")->isVisible() && !in("bare", "rowPlot")->isVisible());
        QCOMPARE(in("film", "rowPlot")->property("lineCount").toInt(), 2);
        // Votes beside a rating, never without one, never on a numbered row.
        QVERIFY(in("film", "rowVotes")->isVisible());
        // 12500 votes are 12.5 thousand, which rounds up to 13k.
        QCOMPARE(in("film", "rowVotes")->property("text").toString(), QStringLiteral("13k"));
        QVERIFY(!in("bare", "rowRating")->isVisible());
        QVERIFY(in("numbered", "rowRating")->isVisible());
        // This row has a rating and the same 12500 votes as film, so missing data cannot be what
        // hides them.
        QVERIFY(!in("numbered", "rowVotes")->isVisible());
        QVERIFY(in("numbered", "rowPosition")->isVisible());
        QVERIFY(!in("film", "rowPosition")->isVisible());
        // The removal badge only where the row can be removed.
        QVERIFY(in("numbered", "rowRemoveBadge")->isVisible());
        QCOMPARE(accessibleName(in("numbered", "rowRemoveBadge")), QStringLiteral("Remove from list"));
        QVERIFY(!in("film", "rowRemoveBadge")->isVisible());
        // No actions without an id.
        QVERIFY(in("film", "rowActions")->isVisible());
        QVERIFY(!in("noId", "rowActions")->isVisible());
        // The poster is 64 wide at 15:22 and comes from the 320 rendition.
        QCOMPARE(in("film", "rowPoster")->width(), 64.0);
        // The ratio 15:22 is 0.6818…, so the height is 64 / 0.6818… ≈ 93.87. It is not a whole
        // number, hence the tolerance instead of an exact comparison.
        QVERIFY(qAbs(in("film", "rowPoster")->height() - 64 / 0.6818181818181818) < 1e-6);
        // The picture loads asynchronously, so the case waits for it before reading the source and
        // grabbing the window.
        QTRY_VERIFY(in("film", "rowPosterImage")->property("ready").toBool());
        const QUrl source = in("film", "rowPosterImage")->findChild<QQuickItem *>()->property("source").toUrl();
        // The source URL carries its cache key in the query as URL-safe base64. Decoded, the key
        // ends in the rendition's size, which shows what was asked for without measuring the
        // picture.
        const QByteArray key = QByteArray::fromBase64(QUrlQuery(source).queryItemValue(QStringLiteral("key")).toLatin1(),
                                                      QByteArray::Base64UrlEncoding);
        QVERIFY2(key.endsWith("@320"), key.constData());
        rig.grab(QStringLiteral("content_list_rows"));
    }

    void tapsOpenTheTitleOutsideTheButtons()
    {
        QList<QVariantList> opened;
        // The lambda writes into opened by reference, so opened is declared first and outlives the
        // scope that holds the lambda.
        SlotScope opener(OpenerSlots::openTitle(), [&](QQuickItem *, std::optional<qint64> id,
                                                       std::optional<QString> title, std::optional<QString> backdrop) {
            // A missing id or backdrop is stored as an invalid QVariant, which keeps "not given"
            // apart from 0 or an empty string in the comparisons below. A missing title becomes an
            // empty string.
            opened.append({id ? QVariant(*id) : QVariant(), title.value_or(QString()), backdrop ? QVariant(*backdrop) : QVariant()});
        });
        QVERIFY(load(R"(
            ContentListRow { objectName: "withId"; width: parent.width; contentId: 31; title: "Thirty-one"
                             backdropUrl: "https:" + "/" + "/cdn.example/b/31.jpg"; typeLabel: "Movie" }
            ContentListRow { objectName: "noId"; width: parent.width; title: "No id"; typeLabel: "Movie" }
        )"));
        click(in("withId", "rowTitle"));
        click(in("noId", "rowTitle"));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], (QVariantList{31, QStringLiteral("Thirty-one"), QStringLiteral("https://cdn.example/b/31.jpg")}));
        // A row without an id can still be opened: the opener gets the title and no id.
        QCOMPARE(opened[1], (QVariantList{QVariant(), QStringLiteral("No id"), QVariant()}));
        // A button acts on its own and opens nothing.
        SlotScope sheet(PosterActionSlots::showDownloadSheet(),
                        [](QQuickItem *, qint64, bool, QString, int, QString) -> QCoro::Task<void> { co_return; });
        click(in("withId", "rowDownloadTap"));
        QCOMPARE(opened.size(), 2);
    }

    void signedOutMarksAskForSignIn()
    {
        QVERIFY(loadOne(104));
        QQuickItem *watched = in("row", "rowWatchedTap");
        QCOMPARE(accessibleName(watched), QStringLiteral("Mark as watched"));
        click(watched);
        QTRY_COMPARE(snacks()->title(), QStringLiteral("Sign in first"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Your watchlist lives with your account."));
        QCOMPARE(snacks()->kind(), AppSnackKind::Info);
        QCOMPARE(in("row", "rowWatched")->property("active").toBool(), false);
        // That nothing was sent can only be checked after syncRequests. Looking at the log right
        // after the click could miss a request still on its way.
        QVERIFY(syncRequests(session->client));
        QCOMPARE(service->log(QStringLiteral("/svc/api/interactions/")).size(), 0);
    }

    void watchingATitleTakesItOffTheWatchlistInOneStep()
    {
        signIn();
        QVERIFY(session->interactions.has(Interaction::watchlist, 101)); // the stand-in's own mark
        QVERIFY(loadOne(101));
        QQuickItem *watched = in("row", "rowWatched");
        QQuickItem *list = in("row", "rowWatchlist");
        QCOMPARE(list->property("active").toBool(), true);
        QCOMPARE(accessibleName(in("row", "rowWatchlistTap")), QStringLiteral("Remove from watchlist"));
        QVERIFY(accessibleChecked(in("row", "rowWatchlistTap")));
        // Every change the store announces shows both marks moved together.
        QList<QPair<bool, bool>> seen;
        // Records the pair (watched, on the watchlist) at each announcement, so a passing
        // half-changed state is caught even if the end state is right.
        connect(&session->interactions, &InteractionsStore::changed, this, [&] {
            seen.append({watched->property("active").toBool(), list->property("active").toBool()});
        });
        click(in("row", "rowWatchedTap"));
        QTRY_COMPARE(watched->property("active").toBool(), true);
        QCOMPARE(list->property("active").toBool(), false);
        QVERIFY(!seen.isEmpty());
        // The row starts as (false, true). Had the store moved one mark at a time, the first pair
        // would be (true, true) or (false, false); only a joint change gives (true, false) at
        // once.
        QCOMPARE(seen.front(), qMakePair(true, false));
        QCOMPARE(accessibleName(in("row", "rowWatchedTap")), QStringLiteral("Watched"));
        QCOMPARE(accessibleName(in("row", "rowWatchlistTap")), QStringLiteral("Add to watchlist"));
        // Waits for the write to finish so that it does not run on into the next case's sign-out
        // and reset.
        QTRY_VERIFY(session->interactions.writesInFlight().isEmpty());
        // The lambda refers to locals of this case while its context object, the test itself,
        // lives on. Without the disconnect, a later change would reach variables that no longer
        // exist.
        disconnect(&session->interactions, &InteractionsStore::changed, this, nullptr);
        rig.grab(QStringLiteral("content_list_row_watched"));
    }

    void aRefusedMarkTurnsBackWithAMessage()
    {
        signIn();
        QVERIFY(loadOne(150));
        const QString path = QStringLiteral("/svc/api/interactions/watchlist");
        // The error is scripted three times because a 500 is retried. With fewer, a retry could
        // succeed and the mark would never turn back.
        service->script(path, {StandIn::Answer{.status = 500, .times = 3}}, "POST");
        // Holding the answer leaves time to see the mark set before the service has replied;
        // without it the failure could arrive first.
        service->hold(path, "POST");
        click(in("row", "rowWatchlistTap"));
        QTRY_COMPARE(in("row", "rowWatchlist")->property("active").toBool(), true); // before the answer
        // The mark shows before the request has reached the service: a loaded machine may take longer.
        QTRY_COMPARE(service->count(path), 1);
        // The released count of 1 confirms that exactly one request was waiting.
        QCOMPARE(service->release(path, "POST"), 1);
        QTRY_COMPARE(snacks()->title(), QStringLiteral("That didn't save"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Check your connection and try again."));
        QCOMPARE(snacks()->kind(), AppSnackKind::Error);
        QTRY_COMPARE(in("row", "rowWatchlist")->property("active").toBool(), false);
        QVERIFY(!session->interactions.has(Interaction::watchlist, 150));
    }

    // Follows two overlapping launches: the first starts and settles, the second starts, the first
    // returns, the second returns. The busy state has to belong to the latest launch, because a
    // plain flag cleared on every return would go out while the second is still running.
    void streamIsOneLaunchAtATime()
    {
        int starts = 0;
        int ends = 0;
        QList<std::function<void()>> settles;
        SettleLatch firstGate;
        SettleLatch secondGate;
        SlotScope launcher(PosterActionSlots::startStream(), [&](QQuickItem *, qint64 id, QString poster, QString title,
                                                                 std::function<void()> onSettled) -> QCoro::Task<void> {
            // The launch number is copied before the coroutine suspends, since starts will have
            // moved on to 2 by the time the first launch resumes.
            const int launch = ++starts;
            // A failing QCOMPARE expands to a plain return, which a coroutine may not contain, so
            // the checks sit in an ordinary lambda called on the spot.
            [&] {
                QCOMPARE(id, 42);
                QCOMPARE(title, QStringLiteral("Title 42"));
                QCOMPARE(poster, QStringLiteral("p/42"));
            }();
            settles.append(onSettled);
            SettleLatch &gate = launch == 1 ? firstGate : secondGate;
            // The signal is awaited only while the gate is closed. Once opened has been emitted,
            // waiting for it would never end.
            if (!gate.isOpen())
                co_await qCoro(&gate, &SettleLatch::opened);
            ++ends;
        });
        QVERIFY(loadOne(42, "posterUrl: \"p/42\""));
        QQuickItem *stream = in("row", "rowStream");
        QCOMPARE(accessibleName(in("row", "rowStreamTap")), QStringLiteral("Stream"));
        click(in("row", "rowStreamTap"));
        // Compared without waiting: the launcher has to be called during the click itself.
        QCOMPARE(starts, 1);
        QVERIFY(stream->property("busy").toBool());
        QVERIFY(in("row", "rowActionSpinner")->isVisible());
        // A second tap while the launcher decides starts nothing.
        click(in("row", "rowStreamTap"));
        QCOMPARE(starts, 1);
        rig.grab(QStringLiteral("content_list_row_busy"));
        // Settled: the button is free again before the launch returns, and starts a new one.
        settles[0]();
        QVERIFY(!stream->property("busy").toBool());
        click(in("row", "rowStreamTap"));
        QCOMPARE(starts, 2);
        QVERIFY(stream->property("busy").toBool());
        // The first launch returning leaves the second one's spinner alone.
        firstGate.open();
        QTRY_COMPARE(ends, 1);
        QVERIFY(stream->property("busy").toBool());
        // The second ends without settling: its return frees the button.
        secondGate.open();
        QTRY_COMPARE(ends, 2);
        QTRY_VERIFY(!stream->property("busy").toBool());
    }

    // The launcher's coroutine and its settle callback both outlast the row that started them.
    // Using either after the window is gone must do no harm.
    void aLaunchOutlivesItsRow()
    {
        std::function<void()> settle;
        SettleLatch gate;
        bool ended = false;
        SlotScope launcher(PosterActionSlots::startStream(), [&](QQuickItem *, qint64, QString, QString,
                                                                 std::function<void()> onSettled) -> QCoro::Task<void> {
            settle = onSettled;
            co_await qCoro(&gate, &SettleLatch::opened);
            ended = true;
        });
        QVERIFY(loadOne(43));
        click(in("row", "rowStreamTap"));
        // An empty std::function tests false, so this confirms the launcher ran before the window
        // is taken away.
        QVERIFY(settle);
        rig.window.reset(); // the page goes away while the launcher decides
        settle();
        gate.open();
        // Waits for the coroutine to finish while gate and ended, which it uses by reference,
        // still exist.
        QTRY_VERIFY(ended);
    }

    // Each line pairs a content type with the series flag the sheet should receive; only MOVIE
    // gives false.
    void downloadHandsTheTitleToTheSheet_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("series");
        QTest::newRow("film") << "MOVIE" << false;
        QTest::newRow("series") << "SERIES" << true;
        QTest::newRow("anime counts as series") << "ANIME" << true;
        QTest::newRow("Asian counts as series") << "ASIAN" << true;
    }
    void downloadHandsTheTitleToTheSheet()
    {
        QFETCH(QString, type);
        QVariantList call;
        SlotScope sheet(PosterActionSlots::showDownloadSheet(), [&](QQuickItem *, qint64 id, bool series, QString poster,
                                                                    int runtime, QString title) -> QCoro::Task<void> {
            call = {id, series, poster, runtime, title};
            co_return;
        });
        // The row's typeLabel stays "Movie" for every type here, so a true flag can only come from
        // contentType.
        QVERIFY(loadOne(77, "contentType: \"" + type.toUtf8() + "\"; posterUrl: \"p/77\"; runtime: 96"));
        QCOMPARE(accessibleName(in("row", "rowDownloadTap")), QStringLiteral("Download"));
        click(in("row", "rowDownloadTap"));
        QFETCH(bool, series);
        // For ANIME the sheet gets {77, true, "p/77", 96, "Title 77"}. QVariant compares numbers
        // by value, so the qint64 id equals the int 77 written here.
        QCOMPARE(call, (QVariantList{77, series, QStringLiteral("p/77"), 96, QStringLiteral("Title 77")}));
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output has to be included after it.
QUINTARO_VIEW_TEST_MAIN(TestContentListRow)
#include "test_content_list_row.moc"
