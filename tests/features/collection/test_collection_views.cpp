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

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTemporaryDir>

// The collection views as a viewer uses them: the filter toolbar under a spy on what it sends,
// the watch-status bar, and title rows whose actions go to the real interactions store against
// the stand-in and to the player's and downloads' slots.
class TestCollectionViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> service;
    // Owns the interactions store and the sign-in service that the poster actions are pointed at,
    // so those default pointers must be cleared before it is destroyed.
    std::unique_ptr<SessionRig> session;
    QTemporaryDir imageDir;
    TestClock imageClock;
    ImageMemoryCache memory;
    // Built from the folder, clock and memory cache declared above it. Members are destroyed in
    // reverse order, so the cache goes before the things it uses.
    std::unique_ptr<AppImageCache> images;
    // Declared last and so destroyed first: its QML engine is given a plain pointer to the image
    // cache and must not outlive it.
    ViewRig rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Collection"}};

    QQuickWindow *load(const QByteArray &body, int width = 720, int height = 760)
    {
        // Installed before any QML is loaded, so the images of the first frame already go through
        // the test's cache.
        AppImageCache::installAsDefault(rig.engine, images.get());
        return rig.load("property string origin: \"" + service->origin().toUtf8() + "\"\n" + body, width, height);
    }
    SnackQueue *snacks() { return snackQueueFor(rig.window->contentItem()->childItems().first()); }
    // Sends a mouse event through the window at the item's centre, so whatever lies on top there
    // receives it, as with a real click. Items outside the window cannot be reached this way.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(item));
    }
    // Returns the first match below the named parent, hidden ones included, so tests can check
    // that something is not shown. It gives null when either the parent or the item is missing.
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
    // The last state the toolbar sent. Before the first pick it is null in QML and arrives here as
    // an empty map.
    QVariantMap sent() { return rig.find("owner")->property("last").toMap(); }
    int sentCount() { return rig.find("owner")->property("sent").toInt(); }
    QList<QQuickItem *> menuRows()
    {
        // Menu rows have no object name to search for, so they are recognised by a property they
        // carry. The search starts at the window's content item because an open menu is not a
        // child of the toolbar.
        QList<QQuickItem *> out;
        for (QQuickItem *i : ViewRig::descendants(rig.window->contentItem()))
            if (i->property("badgeRevision").isValid() && i->isVisible())
                out << i;
        return out;
    }

    // A toolbar whose owner keeps every sent state and shows the toolbar again with it; `dim` gives
    // the browse page's form (both panels open, extra genres dimmed).
    QQuickWindow *loadToolbar(const QByteArray &start = "CollectionFilterKit.defaults()", bool dim = false,
                              int width = 720)
    {
        // The owner stores the state before it raises the counter, so a test that waits for
        // sentCount() then reads the matching state. Assigning bar.filters replaces the starting
        // value for good. The dim form also turns the two buttons off, which leaves both panels
        // showing.
        return load("Item { id: owner; objectName: \"owner\"; anchors.fill: parent\n"
                    "  property var last: null; property int sent: 0\n"
                    "  Flickable { anchors.fill: parent; contentHeight: bar.implicitHeight + 32\n"
                    "  CollectionToolbar { id: bar; objectName: \"bar\"; x: 16; y: 16; width: owner.width - 32\n"
                    "    filters: " + start + "\n"
                    "    dimExtraGenres: " + (dim ? "true" : "false") + "; showButtons: " + (dim ? "false" : "true") + "\n"
                    "    genreNames: [\"Action\", \"Comedy\", \"Drama\", \"Horror\", \"Romance\", \"Thriller\", \"War\",\n"
                    "                 \"Western\", \"Documentary\", \"Family\", \"Fantasy\", \"History\", \"Music\",\n"
                    "                 \"Mystery\", \"Science Fiction\", \"Animation\", \"Crime\", \"Adventure\"]\n"
                    "    onPicked: (f) => { owner.last = f; owner.sent++; bar.filters = f } } } }",
                    width, 900);
    }

private slots:
    void initTestCase()
    {
        // Comes first because the CDN host and the session are built from its port and address.
        service = std::make_unique<StandIn>();
        setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service->port()));
        images = std::make_unique<AppImageCache>(imageDir.path(), imageClock, memory);
        session = std::make_unique<SessionRig>(service->origin());
        // These defaults are static pointers into the session; cleanupTestCase() takes them back
        // before the session goes.
        PosterActionsController::setDefaultServices(&session->interactions, &session->auth);
    }
    void cleanupTestCase()
    {
        // First the pointers into the session are cleared, then the window is closed, and only
        // then is the session destroyed, so no view is left holding a service that is gone.
        PosterActionsController::setDefaultServices(nullptr, nullptr);
        setCdnHost({});
        rig.window.reset();
        session.reset();
    }

    // ---- the toolbar

    void theButtonsOpenOnePanelAtATime()
    {
        QVERIFY(loadToolbar());
        QVERIFY(in("bar", "toolbarFilter")->isVisible());
        QVERIFY(in("bar", "toolbarSort")->isVisible());
        // With the default state there is nothing to clear, count or list, so the clear control,
        // the badge and the chips all stay hidden.
        QVERIFY(!in("bar", "toolbarClear")->isVisible());
        QVERIFY(!in("toolbarFilter", "toolbarBadge")->isVisible());
        QVERIFY(!in("bar", "toolbarChips")->isVisible());
        QVERIFY(!in("bar", "filterPanel")->isVisible() && !in("bar", "sortPanel")->isVisible());
        rig.grab(QStringLiteral("toolbar_closed"));

        click(in("bar", "toolbarFilter"));
        QTRY_VERIFY(in("bar", "filterPanel")->isVisible());
        QCOMPARE(in("bar", "toolbarFilter")->property("active").toBool(), true);
        click(in("bar", "toolbarSort"));
        QTRY_VERIFY(in("bar", "sortPanel")->isVisible());
        QVERIFY(!in("bar", "filterPanel")->isVisible());
        QCOMPARE(in("bar", "toolbarFilter")->property("active").toBool(), false);
        QVERIFY(!in("bar", "orderTrack")->isVisible()); // "Default": no direction to choose

        // "Rating" from "Default" keeps the direction downwards; the panel stays open.
        click(in("bar", "sortName_Rating"));
        QTRY_COMPARE(sentCount(), 1);
        // The sort and the direction arrive in one sent state: the counter rises once for the
        // click, not once for each value.
        QCOMPARE(sent().value("sort").toString(), QStringLiteral("Rating"));
        QCOMPARE(sent().value("order").toString(), QStringLiteral("desc"));
        QTRY_COMPARE(in("bar", "toolbarSort")->property("label").toString(), QStringLiteral("Rating"));
        QVERIFY(in("bar", "sortPanel")->isVisible());
        QVERIFY(in("bar", "activeChip_sort")->isVisible());
        QCOMPARE(in("bar", "activeChip_sort")->property("label").toString(), QString::fromUtf8("Rating ↓"));
        QVERIFY(in("bar", "orderTrack")->isVisible());
        QCOMPARE(in("bar", "sortOrder_desc")->property("current").toBool(), true);
        QVERIFY(in("bar", "toolbarClear")->isVisible()); // sorted counts for the clear control
        rig.grab(QStringLiteral("toolbar_sort_open"));

        click(in("bar", "sortOrder_asc"));
        QTRY_COMPARE(sent().value("order").toString(), QStringLiteral("asc"));
        QTRY_COMPARE(in("bar", "activeChip_sort")->property("label").toString(), QString::fromUtf8("Rating ↑"));
        // "Default" hides the track and leaves the direction.
        click(in("bar", "sortName_Default"));
        QTRY_COMPARE(sent().value("sort").toString(), QStringLiteral("Default"));
        // The direction stays "asc" although "Default" makes no use of it, and such a leftover
        // direction alone does not bring up a chip.
        QCOMPARE(sent().value("order").toString(), QStringLiteral("asc"));
        QTRY_VERIFY(!in("bar", "orderTrack")->isVisible());
        QVERIFY(!in("bar", "toolbarChips")->isVisible());

        // The clear control brings the direction back down as well.
        click(in("bar", "sortName_Year"));
        QTRY_VERIFY(in("bar", "toolbarClear")->isVisible());
        click(in("bar", "toolbarClear"));
        QTRY_COMPARE(sent().value("sort").toString(), QStringLiteral("Default"));
        // Here the direction had been left at "asc", so "desc" shows that clearing restores the
        // whole default state, not just the sort name.
        QCOMPARE(sent().value("order").toString(), QStringLiteral("desc"));
        QTRY_VERIFY(!in("bar", "toolbarClear")->isVisible());
    }

    void filterChoicesAndTheirChips()
    {
        QVERIFY(loadToolbar());
        click(in("bar", "toolbarFilter"));
        QTRY_VERIFY(in("bar", "filterPanel")->isVisible());
        click(in("bar", "filterType_Movie"));
        QTRY_COMPARE(sent().value("type").toString(), QStringLiteral("Movie"));
        click(in("bar", "filterGenre_Drama"));
        QTRY_COMPARE(sent().value("genres").toStringList(), QStringList{QStringLiteral("Drama")});
        click(in("bar", "filterRating_7"));
        QTRY_COMPARE(sent().value("minRating").toInt(), 7);
        click(in("bar", "maxVotes_10000"));
        QTRY_COMPARE(sent().value("maxVotes").toInt(), 10000);
        QTRY_VERIFY(in("bar", "activeChip_maxVotes"));
        QCOMPARE(in("bar", "activeChip_maxVotes")->property("label").toString(), QStringLiteral("max 10K+ votes"));
        QCOMPARE(in("toolbarFilter", "toolbarBadge")->isVisible(), true);
        // Four choices are counted: the type, one genre, the lowest rating and the upper vote
        // bound.
        QCOMPARE(in("bar", "toolbarFilter")->property("badge").toString(), QStringLiteral("4"));
        QVERIFY(in("bar", "filterPanel")->isVisible()); // open through every new state
        rig.grab(QStringLiteral("toolbar_filter_open"));

        // A chip takes its own filter away and nothing else.
        click(in("bar", "activeChip_genre:Drama"));
        // The chip for a genre carries the genre's name in its object name. Taking away the only
        // genre leaves an empty list, while type and rating must come through unchanged.
        QTRY_COMPARE(sent().value("genres").toStringList(), QStringList{});
        QCOMPARE(sent().value("type").toString(), QStringLiteral("Movie"));
        QCOMPARE(sent().value("minRating").toInt(), 7);
    }

    void typedVoteBounds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("chip");
        QTest::newRow("a number") << "2500" << 2500 << true;
        // Text that is no number still sends a state, with the bound set to 0, which removes the
        // chip of the earlier bound.
        QTest::newRow("not a number sends 0") << "abc" << 0 << false;
        // The negative value is sent as typed, yet the chip disappears, so a chip depends on a
        // positive bound and not merely on one that differs from 0.
        QTest::newRow("negative is no bound") << "-5" << -5 << false;
        // Not rounded or cut to 1: the whole text is refused and 0 is sent.
        QTest::newRow("a fraction is not whole") << "1.5" << 0 << false;
    }
    void typedVoteBounds()
    {
        QFETCH(QString, typed);
        // Starts with a bound of 1000, so the chip is present at first and its disappearance is a
        // real change.
        QVERIFY(loadToolbar("CollectionFilterKit.copyWith(CollectionFilterKit.defaults(), { minVotes: 1000 })"));
        click(in("bar", "toolbarFilter"));
        QTRY_VERIFY(in("bar", "filterPanel")->isVisible());
        QQuickItem *field = in("bar", "minVotesField");
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const QChar ch : typed)
            QTest::keyClick(rig.window.get(), ch.toLatin1());
        QTest::keyClick(rig.window.get(), Qt::Key_Return);
        // Exactly one state after Return, so the single key presses must not have sent any.
        QTRY_COMPARE(sentCount(), 1);
        QTEST(sent().value("minVotes").toInt(), "value");
        QFETCH(bool, chip);
        // A missing chip and a hidden one both count as no chip, since the view may do either.
        QTRY_COMPARE(in("bar", "activeChip_minVotes") != nullptr && in("bar", "activeChip_minVotes")->isVisible(), chip);
        // For "abc" the state holds 0 but the field still reads "abc"; the state handed back must
        // not overwrite what was typed.
        QCOMPARE(field->property("text").toString(), typed); // the field keeps its own text
    }

    void yearMenus()
    {
        QVERIFY(loadToolbar("CollectionFilterKit.copyWith(CollectionFilterKit.defaults(), { yearFrom: 1990, yearTo: 1999 })"));
        QCOMPARE(in("bar", "activeChip_years")->property("label").toString(), QString::fromUtf8("1990–1999"));
        click(in("bar", "toolbarFilter"));
        QTRY_VERIFY(in("bar", "filterPanel")->isVisible());
        // "Any" on the left clears the lower bound only.
        click(in("bar", "yearFrom"));
        QTRY_VERIFY(!menuRows().isEmpty());
        QTRY_VERIFY(in("bar", "yearFrom")->property("menuOpen").toBool());
        QList<QQuickItem *> rows = menuRows();
        QCOMPARE(rows.front()->property("label").toString(), QStringLiteral("Any"));
        QCOMPARE(rows.at(1)->property("label").toString(), QStringLiteral("2026"));
        rig.grab(QStringLiteral("toolbar_year_menu"));
        click(rows.front());
        QTRY_COMPARE(sentCount(), 1);
        // No bound is stored as null and not as 0, so an open side cannot be mistaken for a year.
        QVERIFY(sent().value("yearFrom").isNull());
        QCOMPARE(sent().value("yearTo").toInt(), 1999);
        // With only the upper bound left, the chip changes from the range to the "Until" form.
        QTRY_COMPARE(in("bar", "activeChip_years")->property("label").toString(), QStringLiteral("Until 1999"));
        // The first menu has to be closed before the second is opened, or its rows would be taken
        // for those of the next one.
        QTRY_VERIFY(!in("bar", "yearFrom")->property("menuOpen").toBool());
        // A dismissed menu sends nothing.
        click(in("bar", "yearTo"));
        QTRY_VERIFY(!menuRows().isEmpty());
        QTest::keyClick(rig.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(menuRows().isEmpty());
        QTRY_VERIFY(!in("bar", "yearTo")->property("menuOpen").toBool());
        // Still the one state from the pick of "Any"; Escape must not add another.
        QCOMPARE(sentCount(), 1);
    }

    void genresAfterTheThirdAreDimmedWhereAsked()
    {
        QVERIFY(loadToolbar("CollectionFilterKit.copyWith(CollectionFilterKit.defaults(), "
                            "{ genres: [\"War\", \"Drama\", \"Action\", \"Comedy\"] })",
                            true, 420));
        // The order of choosing decides, not the order of the list. War, Drama and Action are the
        // first three, so Comedy is the fourth and is dimmed, though it comes before Drama and War
        // in genreNames.
        QTRY_COMPARE(in("bar", "filterGenre_Comedy")->property("dimmed").toBool(), true);
        QCOMPARE(in("bar", "filterGenre_Action")->property("dimmed").toBool(), false);
        // Dimmed does not mean dropped: the genre is still part of the chosen state.
        QCOMPARE(in("bar", "filterGenre_Comedy")->property("selected").toBool(), true);
        // The box scrolls past its 132 px.
        QCOMPARE(in("bar", "genreBox")->height(), 132.0);
        QVERIFY(in("bar", "genreBox")->property("contentHeight").toDouble() > 132);
        QVERIFY(!in("bar", "toolbarButtons")->isVisible()); // without buttons both panels show
        QVERIFY(in("bar", "filterPanel")->isVisible() && in("bar", "sortPanel")->isVisible());
        rig.grab(QStringLiteral("toolbar_browse_form"));
        // Removing War moves Comedy from fourth to third place, so it is no longer dimmed.
        click(in("bar", "filterGenre_War"));
        QTRY_COMPARE(in("bar", "filterGenre_Comedy")->property("dimmed").toBool(), false);
    }

    void aNarrowToolbarWraps()
    {
        // Enough chips for more than one line: at a window width of 360 the bar is only 328 wide.
        QVERIFY(loadToolbar("CollectionFilterKit.copyWith(CollectionFilterKit.defaults(), { type: \"Anime\", "
                            "genres: [\"Drama\", \"War\"], yearTo: 1999, minVotes: 50000, sort: \"Year\" })",
                            false, 360));
        click(in("bar", "toolbarFilter"));
        QTRY_VERIFY(in("bar", "filterPanel")->isVisible());
        QQuickItem *bar = rig.find("bar");
        for (QQuickItem *i : ViewRig::descendants(bar)) {
            if (!i->isVisible() || i->objectName().isEmpty() || i->objectName().startsWith(QLatin1String("filterGenre_")))
                continue;
            // The items are nested at different depths, so each one is mapped into the bar's
            // coordinates before its right edge is compared.
            const QRectF r = i->mapRectToItem(bar, QRectF(0, 0, i->width(), i->height()));
            // The half pixel allows for fractional positions in the layout.
            QVERIFY2(r.right() <= bar->width() + 0.5, qPrintable(i->objectName()));
        }
        rig.grab(QStringLiteral("toolbar_narrow"));
    }

    // ---- the watch-status bar

    void watchStatusBarCounts_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("watched");
        QTest::addColumn<QStringList>("counts");
        QTest::addColumn<double>("fill");
        QTest::newRow("one of three") << 3 << 1 << QStringList{"3", "1", "2"} << 0.33;
        QTest::newRow("two of three") << 3 << 2 << QStringList{"3", "2", "1"} << 0.67;
        // 1 of 8 is 12.5 percent, which rounds up to 13. The fill follows the rounded percentage
        // and not the exact share.
        QTest::newRow("a half goes up") << 8 << 1 << QStringList{"8", "1", "7"} << 0.13;
        QTest::newRow("thousands") << 12500 << 0 << QStringList{"12,500", "0", "12,500"} << 0.0;
        // The count left to watch stops at 0 instead of going to -2, and the fill stops at the
        // full track.
        QTest::newRow("more watched than there are") << 3 << 5 << QStringList{"3", "5", "0"} << 1.0;
    }
    void watchStatusBarCounts()
    {
        QFETCH(int, total);
        QFETCH(int, watched);
        // The picks are joined with concat because QML signals a change only when the property
        // gets a new array, not when an array is changed in place.
        QVERIFY(load(QByteArray("Item { id: owner; objectName: \"owner\"; property var dims: []; property var picks: []\n"
                                "  WatchStatusBar { objectName: \"statusBar\"; x: 16; y: 16; width: 560; total: ")
                     + QByteArray::number(total) + "; watched: " + QByteArray::number(watched)
                     + "; status: \"watched\"\n"
                       "    onDimPicked: (d) => owner.dims = owner.dims.concat([d])\n"
                       "    onStatusPicked: (s) => owner.picks = owner.picks.concat([s]) } }"));
        QQuickItem *bar = rig.find("statusBar");
        QStringList counts;
        for (const char *key : {"watchCount_all", "watchCount_watched", "watchCount_toWatch"})
            counts << in("statusBar", key)->property("text").toString();
        QTEST(counts, "counts");
        QFETCH(double, fill);
        QQuickItem *track = in("statusBar", "watchedShareTrack");
        // Compared as a width relative to the track, and polled, because the fill may need a
        // moment to reach its final size.
        QTRY_VERIFY(qAbs(in("statusBar", "watchedShareFill")->width() - fill * track->width()) < 0.01);
        QCOMPARE(in("statusBar", "watchStatus_watched")->property("current").toBool(), true);
        // The clicks do not depend on the numbers, so they run for a single row of the table.
        if (QByteArray(QTest::currentDataTag()) == "one of three") {
            rig.grab(QStringLiteral("watch_status_bar"));
            click(in("statusBar", "dimWatchedToggle"));
            click(in("statusBar", "watchStatus_watched")); // also when already chosen
            QTRY_COMPARE(rig.find("owner")->property("picks").toStringList(), QStringList{QStringLiteral("watched")});
            QCOMPARE(rig.find("owner")->property("dims").toList(), QVariantList{true});
            // The owner only records picks and gives nothing back, so the test sets the property
            // itself. The toggle sends the opposite of the current value, which is why the next
            // click adds false after true.
            bar->setProperty("dimWatched", true);
            QTRY_COMPARE(in("statusBar", "dimWatchedLabel")->property("text").toString(), QStringLiteral("Watched dimmed"));
            click(in("statusBar", "dimWatchedToggle"));
            QTRY_COMPARE(rig.find("owner")->property("dims").toList(), (QVariantList{true, false}));
        }
    }

    void anEmptyCollectionHasNoBar()
    {
        // The total alone decides, so the bar stays away even with four watched titles given.
        QVERIFY(load("Column { WatchStatusBar { objectName: \"statusBar\"; width: 400; total: 0; watched: 4 }\n"
                     "  Rectangle { objectName: \"below\"; width: 10; height: 10 } }"));
        QVERIFY(!rig.find("statusBar")->isVisible());
        // Its height must be zero as well, so it takes no room in a parent that places items by
        // height. The rectangle below shows the result inside a Column.
        QCOMPARE(rig.find("statusBar")->height(), 0.0);
        QCOMPARE(rig.find("below")->y(), 0.0);
    }
};

QUINTARO_VIEW_TEST_MAIN(TestCollectionViews)
#include "test_collection_views.moc"
