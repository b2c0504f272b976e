// The collection screen over 2,000 titles (accented and long names, duplicates, titles without an
// id, CDN posters from the stand-in), opened the way a person page opens it in the program's root
// view, against a bare GridView of the same cards over a plain model, in the same run:
//  - open: from openCollectionScreen to the first frame with a card; the bare grid from its
//    loader's activation to the first frame with a card;
//  - 20 fixed toolbar changes: from the toolbar's `picked` to the first frame showing the new
//    titles; the bare grid re-filtered by std::stable_sort on lower-cased titles, its model reset;
//  - frame times while flicking from top to bottom, the screen's grid and rows, the bare grid;
//  - applyCollectionFilters alone over the 2,000 titles against the bare sort.
// Rounds alternate which side goes first.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/bench/collection/bench_collection [rounds]'

#include "kit/bench_process.h"
#include "features/shell/shell_scene.h"
#include "support/frame_kit.h"

#include "core/session/auth_service.h"
#include "core/session/interactions_store.h"
#include "core/theme/app_fonts.h"
#include "core/utils/cdn.h"
#include "devservice/test_accounts.h"
#include "features/collection/collection_controller.h"
#include "features/collection/collection_filters.h"
#include "features/collection/collection_screen_opener.h"
#include "support/stand_in.h"

#include <QQmlComponent>
#include <QTest>

#include <clocale>
#include <cstdio>

using namespace bench;

namespace {

// The size of the collection on both sides. The checks on the sorted and filtered results use it
// as an upper bound too, since neither operation may add a title.
constexpr int kTitles = 2000;
constexpr int kDefaultRounds = 5;
// The length of one measured flick. Each is preceded by a 3000 ms unmeasured one over the same
// view.
constexpr int kFlickMs = 8000;
// Timed calls per state when the filter and the sort run alone. The median of the seven is kept,
// so one call slowed by something else on the machine doesn't move the figure.
constexpr int kSortRepeats = 7;

// The titles of a large collection as a service would send them: every 13th repeats the one
// before, every 97th has no id, every 9th a long name, accented words throughout.
QList<ApiContent> collectionTitles(const QString &origin)
{
    // 20 words, the same number as the modulus in the name loop; a word added or dropped here must
    // change both. The mix of cases and accents makes lower-casing do real work.
    static const char *const words[] = {"Élan",  "Café",  "Über",   "Ångström", "naïve", "Crimson", "Harbour",
                                        "Señor", "Zoë",   "Øresund", "Foundry", "the",   "Night",   "Æther",
                                        "Ćevap", "north", "Río",    "Empire",   "Straße", "Heights"};
    static const char *const genres[] = {"Drama", "Comedy", "Action", "Thriller", "Romance", "History", "Animation"};
    static const char *const types[] = {"MOVIE", "SERIES", "ANIME", "ASIAN"};
    QList<ApiContent> out;
    out.reserve(kTitles);
    for (int i = 0; i < kTitles; ++i) {
        // The repeat copies the whole title, id included. Title 50 has no id and 51 % 13 is 12, so
        // 51 is a second title without one. In reverse, 1117 would have had no id by the 97 rule,
        // but it copies 1116 and gets that one's id.
        if (i % 13 == 12 && !out.isEmpty()) {
            out << out.last();
            continue;
        }
        ApiContent c;
        c.contentId = i % 97 == 50 ? 0 : 100'000 + i;
        QStringList name;
        // i % 9 == 4 gives 14 words, the rest one to four. The step of 3 shares no factor with 20,
        // so even 14 words in one name are all different. For i = 1 the words are numbers 7 and
        // 10, and the title becomes "Señor Foundry 1".
        const int count = i % 9 == 4 ? 14 : 1 + i % 4;
        for (int w = 0; w < count; ++w)
            name << QString::fromUtf8(words[(i * 7 + w * 3) % 20]);
        // The number at the end makes a title unique apart from the deliberate repeats. The runs
        // below recognise a finished change by the title of the first card, so two different
        // titles must not read the same.
        c.title = name.join(QLatin1Char(' ')) + QStringLiteral(" %1").arg(i);
        c.contentType = QString::fromLatin1(types[i % 4]);
        // The flags follow the same i % 4 that picks the type, so ANIME and ASIAN titles always
        // carry their matching flag.
        c.isAnime = i % 4 == 2;
        c.isAsian = i % 4 == 3;
        // 400 posters for 2,000 titles, so images recur down the list and can come out of a cache.
        c.posterUrl = origin + QStringLiteral("/poster/%1.jpg").arg(1 + i % 400);
        // The month stays within 01 to 09 and the day within 10 to 19, so the fixed digits in the
        // pattern give a valid date for any i. For i = 65 it is 1961-03-15.
        c.releaseDate = QStringLiteral("%1-0%2-1%3").arg(1960 + i % 64).arg(1 + i % 9).arg(i % 10);
        c.meanRating = 3.0 + double(i % 70) / 10.0;
        // The largest product, 1999 * 977 = 1,953,023, is below the modulus, so votes simply rise
        // with i. The vote limits in the toolbar changes therefore cut off one end of the list.
        c.totalVotes = qint64(i) * 977 % 2'000'000;
        c.runtimeMinutes = 20 + i % 160;
        // The two genres can be the same one: i = 8 gives Comedy twice.
        c.genres = {QString::fromLatin1(genres[i % 7]), QString::fromLatin1(genres[(i / 7) % 7])};
        c.plotSummary = QStringLiteral("A story told in %1 parts.").arg(1 + i % 5);
        out << c;
    }
    return out;
}

// A person's page hands the screen its titles through a source like this one.
class FixedTitles : public CollectionSource
{
public:
    QList<ApiContent> titles;
    // Answers from memory without awaiting anything, so the open time holds no network wait for
    // the list itself. The `titles` list must be filled before a screen is opened on this source.
    QCoro::Task<ApiPage> collectionPage() override { co_return ApiPage{titles, qint64(titles.size()), false}; }
};

// The 20 toolbar changes, each from the state before it.
QList<CollectionFilterState> toolbarChanges()
{
    using C = CollectionFilterState::Change;
    // Designated initialisers must follow the order in which Change declares its members. The last
    // entry sets the filters back and returns to the default sort.
    const QList<C> changes = {
        C{.sort = QStringLiteral("Title"), .order = SortOrder::Asc},
        C{.order = SortOrder::Desc},
        C{.sort = QStringLiteral("Rating")},
        C{.type = QStringLiteral("Movie")},
        C{.genres = QStringList{QStringLiteral("Drama")}},
        C{.genres = QStringList{QStringLiteral("Drama"), QStringLiteral("Comedy")}},
        C{.yearFrom = std::optional<int>(1990), .yearTo = std::optional<int>(2010)},
        C{.minRating = 7},
        C{.clearYears = true},
        C{.sort = QStringLiteral("Year"), .order = SortOrder::Asc},
        C{.type = QStringLiteral("TV Show")},
        C{.minVotes = 1000},
        C{.sort = QStringLiteral("Votes"), .order = SortOrder::Desc},
        C{.type = QStringLiteral("All")},
        C{.genres = QStringList{}},
        C{.sort = QStringLiteral("Runtime")},
        C{.minRating = 0},
        C{.sort = QStringLiteral("Title"), .order = SortOrder::Asc},
        C{.maxVotes = 500'000},
        C{.type = QStringLiteral("All"), .genres = QStringList{}, .minRating = 0, .minVotes = 0, .maxVotes = 0,
          .sort = QStringLiteral("Default"), .order = SortOrder::Desc, .clearYears = true},
    };
    QList<CollectionFilterState> states;
    CollectionFilterState state;
    // The states are cumulative: the fifth, for instance, still has the Rating sort and the Movie
    // type from the two changes before it when Drama is added. Reordering or removing one entry
    // changes the work measured in all the later ones.
    for (const C &change : changes) {
        state = state.copyWith(change);
        states << state;
    }
    return states;
}

// One title as the plain map the bare grid's delegate reads through modelData. The keys must match
// the names used in kBare. The id becomes a double, QML's number type, which holds ids of this
// size exactly; a missing runtime becomes 0.
QVariantMap cardOf(const ApiContent &c)
{
    return {{QStringLiteral("title"), c.title},
            {QStringLiteral("posterUrl"), c.posterUrl},
            {QStringLiteral("contentId"), double(c.contentId)},
            {QStringLiteral("contentType"), c.contentType},
            {QStringLiteral("ratingLabel"), c.rating()},
            {QStringLiteral("year"), c.year()},
            {QStringLiteral("runtime"), int(c.runtimeMinutes.value_or(0))}};
}

// The bare side's filter: the titles by lower-cased title, stably, one way or the other.
QList<int> bareSorted(const QList<ApiContent> &titles, bool descending)
{
    // Keys are lower-cased once per title, not in every comparison. QString's < compares code
    // units without regard to locale, so "élan" lands after "zoë".
    QList<QString> keys;
    keys.reserve(titles.size());
    for (const ApiContent &c : titles)
        keys << c.title.toLower();
    // Positions are sorted, not titles, so the caller can use the result to pick from the
    // ready-made card maps and from the titles alike.
    QList<int> order(titles.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Descending swaps the operands and does not negate the result: equal keys must compare
        // false both ways for stable_sort, and repeated titles keep their original order in either
        // direction.
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    return order;
}

// The bare window. Its Loader starts inactive, so `view` is null until a run activates it, and
// each activation builds a new GridView. `rows` is a plain array: assigning it replaces the whole
// model. tileWidth and rowHeight are placeholders until main sets them from the screen's own grid;
// with the values here a cell is 162 by 320.
const char *kBare = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
Window {
    id: win
    width: 1280; height: 800; color: AppColors.bg
    property var rows: []
    property real tileWidth: 150
    property real rowHeight: 300
    property alias loader: loader
    readonly property Item view: loader.item
    Loader {
        id: loader
        anchors.fill: parent
        active: false
        sourceComponent: GridView {
            id: grid
            objectName: "bareGrid"
            leftMargin: 16
            cellWidth: win.tileWidth + 12
            cellHeight: win.rowHeight + 20
            model: win.rows
            delegate: ContentCard {
                required property var modelData
                objectName: "bareCard"
                cardWidth: win.tileWidth
                posterPaintedWidth: 320 / Math.max(1, Screen.devicePixelRatio)
                title: modelData.title
                posterUrl: modelData.posterUrl
                contentId: modelData.contentId
                contentType: modelData.contentType
                runtime: modelData.runtime
                ratingLabel: modelData.ratingLabel
                year: modelData.year
            }
        }
    }
}
)";

// The first card shown in a window with that title, by the card's objectName.
bool cardShows(QQuickItem *root, const QString &cardName, const QString &title)
{
    // A view may keep delegates that are hidden or lie outside its viewport, so existing is not
    // enough: the card must be visible and in the window. A null title accepts any card, which is
    // how the opening is detected.
    for (QQuickItem *item : itemsUnder(root))
        if (item->objectName() == cardName && item->isVisible() && inWindow(item)
            && (title.isNull() || item->property("title").toString() == title))
            return true;
    return false;
}

QQuickItem *toolbarIn(QQuickItem *root)
{
    // The engine appends a generated suffix to the class name of a type defined in QML, so only
    // the beginning can be compared.
    for (QQuickItem *item : itemsUnder(root))
        if (QByteArray(item->metaObject()->className()).startsWith("CollectionToolbar"))
            return item;
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareProcess("bench_collection", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    // On Unix the application object's constructor takes the locale from the environment, so this
    // has to come after it. It keeps the decimal point in the printed figures whatever the user's
    // locale.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    // No argument means five rounds. Text that isn't a number parses as 0 and is raised to 1, as
    // are 0 and negative numbers.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service.port()));
    {
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        // Runs an event loop until the coroutine ends. Its result is not read here; isSignedIn
        // below decides whether the run goes on.
        QCoro::waitFor(std::move(signIn));
    }
    if (!AuthService::instance().isSignedIn()) {
        std::fprintf(stderr, "[bench] could not sign in\n");
        return 1;
    }
    ShellScene scene;
    if (!scene.load(1280, 800) || !waitFor([&] { return scene.find(QStringLiteral("HomeScreen")) != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    {
        auto marks = InteractionsStore::instance().load();
        QCoro::waitFor(std::move(marks));
    }
    // Only a warning: the run continues, with watch status on the cards lacking the viewer's
    // marks.
    if (!InteractionsStore::instance().isLoaded())
        std::fprintf(stderr, "[bench] the viewer's marks did not load\n");
    Navigator *navigator = scene.inner() ? scene.inner() : scene.root();
    // Looked up once and handed to every opening. It stays valid because the screens are pushed
    // above it and back() pops no further than the first entry.
    QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));

    FixedTitles source;
    source.titles = collectionTitles(service.origin());
    const QList<CollectionFilterState> changes = toolbarChanges();
    CollectionScreenOptions options;
    options.title = QStringLiteral("Known For");
    options.showFilters = true;
    options.showWatchStatus = true;
    // The options carry only a pointer to `source`, so it has to outlive every screen opened with
    // them.
    options.fetch = {{QStringLiteral("kind"), QStringLiteral("person")},
                     {QStringLiteral("source"), QVariant::fromValue<QObject *>(&source)}};

    // Looked up anew on each call, because every opening pushes a new screen. With nothing above
    // the home screen it gives null, and so does the controller lookup below, which lets both be
    // polled while a screen is still appearing.
    const auto screen = [&]() -> QQuickItem * {
        return navigator->depth() > 1 ? ShellScene::screenOf(navigator->topObject()) : nullptr;
    };
    const auto controller = [&]() -> CollectionController * {
        QQuickItem *s = screen();
        return s ? s->property("controller").value<CollectionController *>() : nullptr;
    };
    const auto idle = [&] { return waitFor([&] { return !navigator->stack()->property("busy").toBool(); }, 10'000); };
    // Returns to the home screen and waits out the transition, so the next opening doesn't begin
    // while the stack is still moving.
    const auto back = [&] {
        navigator->pop();
        waitFor([&] { return navigator->depth() == 1; }, 5000);
        idle();
        spin(300);
    };

    // The bare grid, sized as the screen's grid is at this width.
    QQmlComponent component(scene.engine.get());
    // The QML comes from the string; the URL only gives it a name for error messages and a base
    // for relative paths. Using the scene's engine means both sides share the same loaded modules
    // and compiled types.
    component.setData(kBare, QUrl(QStringLiteral("qrc:/bench/BareGrid.qml")));
    std::unique_ptr<QObject> bareRoot(component.create());
    auto *bareWindow = qobject_cast<QQuickWindow *>(bareRoot.get());
    if (!bareWindow) {
        std::fprintf(stderr, "[bench] the bare grid failed: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    QVariantList bareRows;
    // Built in the order of source.titles, so one index addresses the same title in both lists.
    // runBare relies on this when it reorders the rows.
    for (const ApiContent &c : source.titles)
        bareRows << cardOf(c);
    bareRoot->setProperty("rows", bareRows);
    bareWindow->show();
    // A window that isn't exposed renders no frames, and every figure here ends at a frame.
    if (!QTest::qWaitForWindowExposed(bareWindow))
        return 1;
    QQuickItem *bareLoader = bareRoot->property("loader").value<QQuickItem *>();

    // One clock per window, so a frame of one side is never taken as the end of a measurement on
    // the other.
    SwapClock programSwaps, bareSwaps;
    programSwaps.watch(scene.window);
    bareSwaps.watch(bareWindow);

    QList<double> openMs, bareOpenMs, changeMs, bareChangeMs;
    const auto runProgram = [&]() -> bool {
        scene.window->raise();
        scene.window->requestActivate();
        spin(300);
        // Taken after the window has been raised and has settled, so only the opening counts. The
        // end is the first swap after a card is found in the scene: a card that exists as an item
        // has not necessarily been drawn yet.
        const qint64 started = monotonicNs();
        openCollectionScreen(home, options);
        if (!waitFor([&] { return controller() && controller()->loaded() && cardShows(screen(), QStringLiteral("collectionCard"), {}); },
                     10'000))
            return false;
        const qint64 first = programSwaps.nextSwap(scene.window);
        if (first < 0)
            return false;
        // Nanoseconds to milliseconds: a difference of 250,000,000 is recorded as 250.0.
        openMs << double(first - started) / 1e6;
        idle();
        spin(300);
        CollectionController *c = controller();
        QQuickItem *toolbar = toolbarIn(screen());
        auto *view = qobject_cast<QQuickItem *>(shownIn(screen(), QStringLiteral("collectionView")));
        if (!c || !toolbar || !view)
            return false;
        for (const CollectionFilterState &state : changes) {
            // Back to the top before each change, since the check below looks for the first
            // title's card in the window. The top is originY and not 0, because an item view may
            // shift its origin as its content changes.
            view->setProperty("contentY", view->property("originY"));
            spin(120);
            const qint64 at = monotonicNs();
            // Emits the toolbar's signal as a pick by hand would. A QML signal's untyped parameter
            // is a QVariant, so the map is wrapped in one. The handlers run within this call,
            // after `at`, so filtering is part of the measured time.
            QMetaObject::invokeMethod(toolbar, "picked", Q_ARG(QVariant, QVariant(state.toMap())));
            if (!waitFor([&] {
                    // The controller must hold the new state before its titles are looked at;
                    // otherwise the old first card, still on screen, could end the wait at once.
                    if (!(c->filterState() == state))
                        return false;
                    const auto &shown = c->titles()->titles();
                    // A change that leaves no titles has no card to wait for, so it counts as
                    // shown once the state has arrived.
                    return shown.isEmpty() || cardShows(view, QStringLiteral("collectionCard"), shown.first().title.title);
                }, 5000))
                return false;
            const qint64 shownAt = programSwaps.nextSwap(scene.window);
            if (shownAt < 0)
                return false;
            changeMs << double(shownAt - at) / 1e6;
        }
        return true;
    };
    const auto runBare = [&]() -> bool {
        bareWindow->raise();
        bareWindow->requestActivate();
        // Undoes the sort left by the previous round, so that each opening starts from the
        // collection's own order. The loader is inactive here, so no grid is rebuilt for it.
        bareRoot->setProperty("rows", bareRows);
        spin(300);
        const qint64 started = monotonicNs();
        bareLoader->setProperty("active", true);
        if (!waitFor([&] { return cardShows(bareWindow->contentItem(), QStringLiteral("bareCard"), {}); }, 10'000))
            return false;
        const qint64 first = bareSwaps.nextSwap(bareWindow);
        if (first < 0)
            return false;
        bareOpenMs << double(first - started) / 1e6;
        spin(300);
        // Read after the activation and in every run: the grid of an earlier run went away when
        // its loader was switched off.
        auto *grid = bareRoot->property("view").value<QQuickItem *>();
        // Only the number of changes is taken from the list, to give both sides equally many
        // samples. Even i sorts ascending and odd i descending, so the order really flips each
        // time and the first card differs.
        for (int i = 0; i < changes.size(); ++i) {
            grid->setProperty("contentY", grid->property("originY"));
            spin(120);
            const qint64 at = monotonicNs();
            // The sort, the building of the new row list and the model reset all fall between `at`
            // and the frame, matching the filter and model update measured on the screen's side.
            const QList<int> order = bareSorted(source.titles, i % 2 == 1);
            QVariantList rows;
            rows.reserve(order.size());
            for (int k : order)
                rows << bareRows[k];
            bareRoot->setProperty("rows", rows);
            const QString firstTitle = source.titles[order.first()].title;
            if (!waitFor([&] { return cardShows(grid, QStringLiteral("bareCard"), firstTitle); }, 5000))
                return false;
            const qint64 shownAt = bareSwaps.nextSwap(bareWindow);
            if (shownAt < 0)
                return false;
            bareChangeMs << double(shownAt - at) / 1e6;
        }
        return true;
    };

    // A first visit of each, not counted: QML types compiled, posters fetched into the caches.
    openCollectionScreen(home, options);
    waitFor([&] { return controller() && controller()->loaded(); }, 10'000);
    idle();
    // Asked while the screen is still open, since the controller knows the page's real width;
    // without one the window's width is used. The sizes go to the bare window before its first
    // activation, so its cards match the screen's in this visit too.
    CollectionGrid grid = collectionGrid(controller() ? controller()->pageWidth() : 1280);
    bareRoot->setProperty("tileWidth", grid.tileWidth);
    bareRoot->setProperty("rowHeight", grid.rowHeight);
    spin(2000);
    back();
    bareLoader->setProperty("active", true);
    spin(2000);
    bareLoader->setProperty("active", false);

    for (int round = 0; round < rounds; ++round) {
        const auto program = [&] {
            // The result is kept while the view is closed, so the cleanup happens whether the run
            // succeeded or not and the other side starts without it.
            const bool ok = runProgram();
            back();
            return ok;
        };
        const auto bare = [&] {
            const bool ok = runBare();
            bareLoader->setProperty("active", false);
            spin(200);
            return ok;
        };
        // Rounds 1, 3 and 5 start with the program, 2 and 4 with the bare grid, so neither side
        // always benefits from what the other has just warmed up. The && skips the second side
        // once the first has failed.
        if (!(round % 2 == 0 ? program() && bare() : bare() && program())) {
            std::fprintf(stderr, "[bench] round %d: a view did not show in time\n", round + 1);
            return 1;
        }
    }

    // ---- flicking ----
    scene.window->raise();
    openCollectionScreen(home, options);
    waitFor([&] { return controller() && controller()->loaded(); }, 10'000);
    idle();
    // Both views stay open for the whole flicking part; raising a window picks the one being
    // measured. The bare grid still has the rows of its last change, the titles in descending
    // order.
    bareLoader->setProperty("active", true);
    spin(500);
    CollectionController *c = controller();
    QQuickItem *view = shownIn(screen(), QStringLiteral("collectionView"));
    auto *bareGrid = bareRoot->property("view").value<QQuickItem *>();
    if (!c || !view || !bareGrid) {
        std::fprintf(stderr, "[bench] no views to flick\n");
        return 1;
    }
    scene.window->raise();
    spin(300);
    flick(scene.window, view, 3000); // the posters fetched, as a first look down would
    const FrameTimes gridFrames = flick(scene.window, view, kFlickMs);
    // The same view item is flicked again with the controller switched to rows. The pause and the
    // unmeasured flick let the new layout build its delegates before the frames count.
    c->setListView(true);
    spin(500);
    flick(scene.window, view, 3000);
    const FrameTimes rowFrames = flick(scene.window, view, kFlickMs);
    c->setListView(false);
    bareWindow->raise();
    spin(500);
    flick(bareWindow, bareGrid, 3000);
    const FrameTimes bareFrames = flick(bareWindow, bareGrid, kFlickMs);

    // ---- the filter alone ----
    QList<double> filterUs, sortUs;
    for (const CollectionFilterState &state : changes) {
        QList<double> once;
        for (int r = 0; r < kSortRepeats; ++r) {
            const qint64 at = monotonicNs();
            // Every state is applied to the full list, not to the result of the state before it,
            // so the figures don't depend on one another. The time is taken before the size check,
            // which therefore isn't part of it.
            const QList<ApiContent> kept = applyCollectionFilters(source.titles, state);
            once << double(monotonicNs() - at) / 1e3;
            if (kept.size() > kTitles)
                return 1;
        }
        filterUs << median(once);
    }
    // As many samples as there are filter states, alternating direction as in the bare runs.
    for (int i = 0; i < changes.size(); ++i) {
        QList<double> once;
        for (int r = 0; r < kSortRepeats; ++r) {
            const qint64 at = monotonicNs();
            const QList<int> order = bareSorted(source.titles, i % 2 == 1);
            once << double(monotonicNs() - at) / 1e3;
            if (order.size() > kTitles)
                return 1;
        }
        sortUs << median(once);
    }
    double worstFilterUs = percentile(filterUs, 1.0);

    // The count is taken from the finished list, so it includes repeats of titles without an id:
    // 22 here, although the 97 rule alone picks 21 positions.
    std::printf("%d titles (%d without an id, repeats every 13th), %d rounds, %d toolbar changes a round, "
                "window 1280x800, %d columns\n",
                kTitles, int(std::count_if(source.titles.begin(), source.titles.end(), [](const ApiContent &t) { return t.contentId == 0; })),
                rounds, int(changes.size()), grid.columns);
    // The goals are only printed. A ratio above its goal doesn't change the exit code, which is 1
    // just for runs that could not be completed.
    std::printf("open to first card frame: screen median %.1f ms, bare grid median %.1f ms, ratio %.2f (goal <= 1.50)\n",
                median(openMs), median(bareOpenMs), ratio(median(openMs), median(bareOpenMs)));
    std::printf("change to frame: screen median %.1f ms, worst %.1f ms; bare median %.1f ms, worst %.1f ms; "
                "ratios %.2f (goal <= 1.50) and worst %.2f (goal <= 2.00)\n",
                median(changeMs), percentile(changeMs, 1.0), median(bareChangeMs), percentile(bareChangeMs, 1.0),
                ratio(median(changeMs), median(bareChangeMs)),
                ratio(percentile(changeMs, 1.0), percentile(bareChangeMs, 1.0)));
    std::printf("flick, screen grid: median %.2f ms, p99 %.2f ms (%d frames); rows: median %.2f ms, p99 %.2f ms "
                "(%d frames)\n",
                gridFrames.median, gridFrames.p99, gridFrames.frames, rowFrames.median, rowFrames.p99,
                rowFrames.frames);
    std::printf("flick, bare grid: median %.2f ms, p99 %.2f ms (%d frames); ratios grid %.2f, rows %.2f "
                "(goal <= 1.50)\n",
                bareFrames.median, bareFrames.p99, bareFrames.frames, ratio(gridFrames.median, bareFrames.median),
                ratio(rowFrames.median, bareFrames.median));
    // The worst filter time is set against the median sort, not the worst one, so a single slow
    // sort can't make the filter look better.
    std::printf("applyCollectionFilters alone: median %.0f us, worst %.0f us over the %d states; bare stable_sort "
                "on lower-cased titles median %.0f us; ratios %.2f and worst %.2f (goal <= 2.00)\n",
                median(filterUs), worstFilterUs, int(changes.size()), median(sortUs),
                ratio(median(filterUs), median(sortUs)), ratio(worstFilterUs, median(sortUs)));
    std::fflush(stdout);
    // The bare window's objects were created by the scene's engine, so they go before the scene is
    // unloaded. The unload is explicit because `source` is declared after the scene and would
    // otherwise be destroyed before it.
    bareRoot.reset();
    scene.unload();
    return 0;
}
