// The franchises index in the program's root view against the stand-in, signed in as ada, over
// 200 scripted franchise cards whose posters come from the stand-in's CDN, against, in the same
// run, a bare GridView of the same FranchiseCards over a plain model (the controller's own card
// values), filtered and sorted in plain JavaScript:
//  - open: the page pushed as home's "see all" pushes it, to the first frame with cards; the bare
//    grid made to its first frame with cards;
//  - search: a word typed into the index's field, from the moment its pause ends and the query
//    reaches the index to the first frame of the filtered grid (the last key to that frame is
//    printed too); the bare grid from the filter assigned to its frame; then the field cleared,
//    which both sides show the same way;
//  - sort: another order chosen to the first frame in it;
//  - frame times of a flick from top to bottom, at the same pace on both sides.
// Rounds alternate which side goes first; one warm-up round of each is not counted.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/release/bench/franchises/bench_franchises [rounds]'

#include "kit/bench_kit.h"

#include "devservice/test_accounts.h"

#include "core/session/auth_service.h"
#include "core/utils/cdn.h"
#include "features/collection/franchises_index_controller.h"
#include "features/collection/keyed_rows_model.h"
#include "support/stand_in.h"

#include <QCoro/QCoroTask>

using namespace bench;

namespace {

// Used when no round count is given on the command line. Ten rounds use the four search words two
// or three times each and give five rounds to each sort order.
constexpr int kDefaultRounds = 10;
constexpr int kCards = 200;
constexpr double kFlickPace = 4000; // pixels a second
constexpr char kCappedColumn[] = "qrc:/Quintaro/Navigation/CappedColumn.qml";
constexpr char kFranchisesScreen[] = "qrc:/Quintaro/Collection/FranchisesScreen.qml";

const char *const kWords[] = {"Harbor", "Crown", "Ember", "Signal", "Tide", "Orbit", "Lantern", "Hollow"};
// Each is a word of kWords in lower case, so a search finds cards only where case is ignored, as
// expectedFor and the bare grid's shown() both do.
const char *const kSearches[] = {"crown", "tide", "lantern", "orbit"};

// Builds the answer scripted for the cards route. Every field is computed from the card's number,
// so each run sees the same cards. The words come from i % 8 and (i / 8) % 8: card 1 is "Crown
// Harbor Saga 1" and card 9 is "Crown Crown Saga 9". The trailing number keeps names and slugs
// unique although the word pairs repeat after 64 cards.
Json franchiseCards(const QString &origin)
{
    const std::string base = origin.toStdString();
    Json cards = Json::array();
    for (int i = 1; i <= kCards; ++i) {
        const std::string name = std::string(kWords[i % 8]) + " " + kWords[(i / 8) % 8] + " Saga " + std::to_string(i);
        std::string slug = name;
        std::replace(slug.begin(), slug.end(), ' ', '-');
        Json entries = Json::array();
        // Four posters a card, numbered i * 4 + e, so no two cards share an image: card 1 has 4 to
        // 7, card 2 has 8 to 11, and the last one has 800 to 803.
        for (int e = 0; e < 4; ++e)
            entries.push_back(Json{{"title", "Part " + std::to_string(e + 1) + " of " + name},
                                   {"poster", base + "/poster/franchise" + std::to_string(i * 4 + e) + ".jpg"}});
        cards.push_back(Json{{"id", i},
                             {"name", name},
                             {"slug", slug},
                             {"description", "The whole run of " + name + ", in release order."},
                             {"titleCount", 3 + i % 9},
                             {"startYear", 1980 + i % 30},
                             {"endYear", 2000 + i % 25},
                             {"avgRating", 5.0 + (i * 37 % 50) / 10.0},
                             {"totalVotes", 100 + i * 53 % 9000},
                             {"entries", std::move(entries)}});
    }
    return Json{{"franchises", std::move(cards)}};
}

// The bare side of the comparison. The Loader starts inactive so that setting active to true is
// the whole cost of making the grid. shown() always works on a new array, from filter or slice,
// because sort reorders in place and would otherwise lose the featured order held in all. query
// and sort live on the window, so they outlive the grid and must be put back before it is made
// again.
const char *kBare = R"(
import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Collection
Window {
    id: win
    width: 1280; height: 800; color: AppColors.bg
    property var all: []
    property real gridWidth: 900
    property int columns: 2
    property string query
    property string sort: "featured"
    property alias loader: loader
    function shown() {
        const q = query.toLowerCase()
        let out = q.length > 0 ? all.filter(c => c.name.toLowerCase().includes(q)) : all.slice()
        if (sort === "az")
            out.sort((a, b) => a.name < b.name ? -1 : a.name > b.name ? 1 : 0)
        else if (sort === "votes")
            out.sort((a, b) => (b.card.votes || 0) - (a.card.votes || 0))
        return out
    }
    function refilter() { if (loader.item) loader.item.model = shown() }
    onQueryChanged: refilter()
    onSortChanged: refilter()
    Loader {
        id: loader
        x: 16; width: win.gridWidth; height: parent.height
        active: false
        sourceComponent: GridView {
            id: grid
            objectName: "bareGrid"
            readonly property real available: width - 16
            readonly property real cardWidth: (available - (win.columns - 1) * 16) / win.columns
            cellWidth: width / win.columns
            cellHeight: 132 + 16
            clip: true
            model: win.shown()
            delegate: Item {
                required property var modelData
                width: grid.cellWidth
                height: grid.cellHeight
                FranchiseCard {
                    objectName: "bareCard"
                    card: modelData.card
                    cardWidth: grid.cardWidth
                    watched: modelData.watched
                    saved: modelData.saved
                    saveAction: modelData.canSave ? function() {} : null
                }
            }
        }
    }
}
)";

} // namespace

// Signs in, loads the root view, and makes one uncounted visit to the index. That visit supplies
// the card values, grid width and column count from which the bare window is built, so it has to
// come first. Then one warm-up round and the counted rounds run, and the figures are printed.
int main(int argc, char *argv[])
{
    prepareProcess("bench_franchises", QUINTARO_DEVSERVICE_PATH);
    QGuiApplication app(argc, argv);
    prepareApplication();
    const int rounds = roundsFrom(argc, argv, kDefaultRounds);

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    setCdnHost(QStringLiteral("127.0.0.1:%1").arg(service.port()));
    // The index is opened again in every round, so the answer is given a use count far above the
    // number of visits a run makes.
    service.script(QStringLiteral("/svc/api/franchise/cards"),
                   {StandIn::Answer{.json = franchiseCards(service.origin()), .times = 100'000}}, "GET");
    {
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        QCoro::waitFor(std::move(signIn));
    }
    // The result of the sign-in task is not looked at; the session's own state decides whether the
    // run can go on.
    if (!AuthService::instance().isSignedIn()) {
        std::fprintf(stderr, "[bench] ada did not sign in\n");
        return 1;
    }

    ShellScene scene;
    // The inner navigator can appear some time after load returns, so it is waited for before its
    // pointer is taken below.
    if (!scene.load(1280, 800) || !waitFor([&] { return scene.inner() != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    Navigator *navigator = scene.inner();
    const auto everything = [&] { return scene.window->contentItem(); };
    // The page and everything in it are looked up anew at each call. closeIndex takes the page
    // away after each visit, so a pointer kept from one round must not be used in the next.
    const auto screen = [&] { return shownIn(everything(), QStringLiteral("FranchisesScreen")); };
    const auto controller = [&]() -> FranchisesIndexController * {
        QQuickItem *s = screen();
        return s ? s->property("controller").value<FranchisesIndexController *>() : nullptr;
    };
    const auto grid = [&] { return shownIn(screen(), QStringLiteral("franchisesGrid")); };
    // True when the index has settled on exactly the expected rows and cards for them are on
    // screen. A grid makes items only for the rows near its view, so at most six cards are asked
    // for: 200 rows need six, two rows would need two.
    const auto cardsShown = [&](int rowsExpected) {
        FranchisesIndexController *c = controller();
        return c && c->face() == QLatin1String("grid") && c->rowsModel()->rowCount() == rowsExpected
               && countShownIn(screen(), QStringLiteral("franchiseCard")) >= std::min(rowsExpected, 6);
    };
    // The name heading the model, or an empty string without rows. It shows that a sort has taken
    // effect, since the row count stays the same.
    const auto firstName = [&](KeyedRowsModel *model) {
        return model->rows().isEmpty() ? QString() : model->rows().first().toMap().value(QStringLiteral("name")).toString();
    };
    const auto openIndex = [&] {
        navigator->push(QUrl(QString::fromLatin1(kCappedColumn)),
                        {{QStringLiteral("maxWidth"), 1200},
                         {QStringLiteral("screenUrl"), QUrl(QString::fromLatin1(kFranchisesScreen))},
                         {QStringLiteral("screenProperties"), QVariantMap{{QStringLiteral("pushed"), true}}}});
    };
    // Waits until the old page is gone as well as popped, because a page still shown would satisfy
    // cardsShown at once in the next visit and spoil its open time. The pause after it lies
    // outside every measured span.
    const auto closeIndex = [&] {
        navigator->popUntilFirst();
        waitFor([&] { return navigator->depth() == 1 && !screen(); }, 5000);
        idle(400);
    };
    // Returns the search field with the keyboard focus, or null when it does not appear or cannot
    // be focused. None of this is timed. The field is checked before each tap, since a tap on an
    // open field would close it again.
    const auto openField = [&]() -> QQuickItem * {
        QQuickItem *input = nullptr;
        // The toggle flips the field: tapped again when a tap came while the page still moved.
        for (int tries = 0; tries < 4 && !shownIn(screen(), QStringLiteral("collectionsSearchInput")); ++tries) {
            scene.click(shownIn(screen(), QStringLiteral("collectionsSearchToggle")));
            waitFor([&] { return shownIn(screen(), QStringLiteral("collectionsSearchInput")) != nullptr; }, 1000);
        }
        if (!waitFor([&] { return (input = shownIn(screen(), QStringLiteral("collectionsSearchInput"))) != nullptr; }, 5000)) {
            std::fprintf(stderr, "[bench] no search field shown (toggle %d)\n",
                         int(shownIn(screen(), QStringLiteral("collectionsSearchToggle")) != nullptr));
            return nullptr;
        }
        // The viewer's click into the field.
        scene.click(input);
        // Keys are sent to the window and reach whichever item has the focus, so the word must not
        // be typed before the field has it.
        if (!waitFor([&] { return input->hasActiveFocus(); }, 2000)) {
            // The window came forward without taking the click's focus (Xvfb has no window manager).
            input->forceActiveFocus();
            waitFor([&] { return input->hasActiveFocus(); }, 2000);
        }
        return input->hasActiveFocus() ? input : nullptr;
    };
    // Counts the matching cards from the same word formula as franchiseCards; the two must change
    // together. The name's tail of "Saga" and a number is left out because no search word occurs
    // in it. For "crown", 25 cards have it first, 25 have it second and 3 have both, which gives
    // 47 rows.
    const auto expectedFor = [&](const QString &word) {
        int n = 0;
        for (int i = 1; i <= kCards; ++i) {
            const QString name = QString::fromLatin1(kWords[i % 8]) + QLatin1Char(' ') + QString::fromLatin1(kWords[(i / 8) % 8]);
            n += name.contains(word, Qt::CaseInsensitive) ? 1 : 0;
        }
        return n;
    };

    // The warm-up visit: the index loaded and stored, the posters fetched and decoded.
    openIndex();
    if (!waitFor([&] { return cardsShown(kCards); }, 20'000)) {
        std::fprintf(stderr, "[bench] the index did not show its %d cards\n", kCards);
        return 1;
    }
    // Copied while the page is open, because closeIndex below takes the controller and the grid
    // away.
    const QVariantList cards = controller()->cards();
    const double gridWidth = grid()->width();
    // The 16 pixels match those the bare grid takes off in its available width, so both sides get
    // the same columns and card size.
    const int columns = FranchisesIndexController::columnsFor(gridWidth - 16);
    // Turns the distance to scroll into a duration, so both sides move at the same pace. In the
    // bare grid, 200 cards in two columns are 100 rows of 148 pixels; 14,800 less the 800 of the
    // view leaves 14,000 pixels, or 3,500 ms.
    const auto flickMsOf = [](QQuickItem *view) {
        return int(1000 * (view->property("contentHeight").toDouble() - view->height()) / kFlickPace);
    };
    const int flickMs = flickMsOf(grid());
    flick(scene.window, grid(), flickMs);
    closeIndex();

    // Made by the program's own engine, so both sides use the same loaded FranchiseCard type. The
    // window therefore has to be destroyed before the scene is unloaded.
    auto bareRoot = bareWindow(scene.engine.get(), kBare, "BareFranchises",
                               {{QStringLiteral("all"), cards},
                                {QStringLiteral("gridWidth"), gridWidth},
                                {QStringLiteral("columns"), columns}});
    if (!bareRoot)
        return 1;
    auto *bare = qobject_cast<QQuickWindow *>(bareRoot.get());
    auto *bareLoader = bareRoot->property("loader").value<QQuickItem *>();
    const auto bareGrid = [&] { return shownIn(bareLoader, QStringLiteral("bareGrid")); };
    // The counterpart of cardsShown with the same limit of six visible cards, so both sides are
    // judged ready by the same rule. It is false while the loader is inactive, as there is no grid
    // then.
    const auto bareShown = [&](int rowsExpected) {
        QQuickItem *g = bareGrid();
        return g && g->property("count").toInt() == rowsExpected
               && countShownIn(bareLoader, QStringLiteral("bareCard")) >= std::min(rowsExpected, 6);
    };
    // An uncounted making and flick of the bare grid, matching the index's warm-up visit. Setting
    // active back to false destroys the grid, so the first round makes it anew.
    bareLoader->setProperty("active", true);
    waitFor([&] { return bareShown(kCards); }, 10'000);
    flick(bare, bareGrid(), flickMsOf(bareGrid()));
    bareLoader->setProperty("active", false);
    idle(300);

    SwapClock programSwaps, bareSwaps;
    programSwaps.watch(scene.window);
    bareSwaps.watch(bare);
    // Returns false so that a step can report and leave its round in one statement.
    const auto failed = [](const char *step) {
        std::fprintf(stderr, "[bench] %s did not happen in time\n", step);
        return false;
    };
    QList<double> openMs, searchMs, keyMs, sortMs, bareOpenMs, bareSearchMs, bareSortMs;
    FrameTimes flickFrames, bareFlickFrames;

    // One visit to the index: open, search, clear, sort, perhaps flick, close. It expects to start
    // with only home on the navigator and leaves it that way on success. After a failure the page
    // stays open, which is harmless only because the caller then ends the run.
    const auto runProgram = [&](int round, bool flicks) -> bool {
        const QString word = QString::fromLatin1(kSearches[round % 4]);
        bringForward(scene.window);
        idle(300);
        qint64 started = monotonicNs();
        openIndex();
        if (!waitFor([&] { return cardsShown(kCards); }, 10'000))
            return failed("the index's cards");
        // cardsShown proves that the items exist, not that they were drawn. The time is therefore
        // taken at a swap asked for after the condition held.
        qint64 frame = programSwaps.nextSwap(scene.window);
        if (frame < 0)
            return failed("the open frame");
        openMs << msBetween(started, frame);
        idle(400);

        // The word typed: stamped when the pause ends and the query reaches the index.
        QQuickItem *input = openField();
        if (!input)
            return failed("the search field");
        idle(300);
        FranchisesIndexController *c = controller();
        qint64 delivered = 0;
        // Typing can change the query in steps, so only the first change that carries the whole
        // word is stamped. The zero in delivered means not yet stamped, and the wait below
        // requires it to be set.
        const auto stamp = QObject::connect(c, &FranchisesIndexController::changed, c, [&] {
            if (!delivered && c->query() == word)
                delivered = monotonicNs();
        });
        for (const QChar ch : word)
            QTest::keyClick(scene.window, ch.toLatin1());
        const qint64 lastKey = monotonicNs();
        const int expected = expectedFor(word);
        const bool filtered = waitFor([&] { return delivered && cardsShown(expected); }, 10'000);
        // The slot refers to local variables, so it is disconnected before any return from here
        // on.
        QObject::disconnect(stamp);
        if (!filtered)
            std::fprintf(stderr, "[bench] query \"%s\", %d rows, %d expected, input focus %d text \"%s\"\n", qPrintable(c->query()),
                         c->rowsModel()->rowCount(), expected, int(input->hasActiveFocus()), qPrintable(input->property("text").toString()));
        // A filter that never came and a frame that never came both end as a negative time, and so
        // share one way out.
        frame = filtered ? programSwaps.nextSwap(scene.window) : -1;
        if (frame < 0)
            return failed("the filtered grid");
        searchMs << msBetween(delivered, frame);
        keyMs << msBetween(lastKey, frame);
        idle(300);
        scene.click(shownIn(screen(), QStringLiteral("collectionsSearchClear")));
        if (!waitFor([&] { return cardsShown(kCards); }, 10'000))
            return failed("the cleared grid");
        idle(300);

        // Another order: A to Z in even rounds, most voted in odd ones, from the featured one.
        const QString sort = round % 2 == 0 ? QStringLiteral("az") : QStringLiteral("votes");
        // The wait below needs the first card to differ between the two orders. By votes that
        // holds: card 169 leads with 100 + 8,957 = 9,057, while the service lists card 1 first.
        const QString before = firstName(c->rowsModel());
        started = monotonicNs();
        c->chooseSort(sort);
        if (!waitFor([&] { return cardsShown(kCards) && firstName(c->rowsModel()) != before; }, 10'000))
            return failed("the sorted grid");
        frame = programSwaps.nextSwap(scene.window);
        if (frame < 0)
            return failed("the sort frame");
        sortMs << msBetween(started, frame);
        idle(300);
        // Back to the featured order, so that the flick always runs over it and no other order is
        // left chosen for the next visit.
        c->chooseSort(QStringLiteral("featured"));
        idle(300);
        if (flicks)
            flickFrames = flick(scene.window, grid(), flickMs);
        closeIndex();
        return true;
    };
    // The same steps, words and orders as runProgram for the same round number, so the medians
    // compare like with like. There is no typing here: the properties are set directly, and the
    // clock starts just before each one is set.
    const auto runBare = [&](int round, bool flicks) -> bool {
        const QString word = QString::fromLatin1(kSearches[round % 4]);
        bringForward(bare);
        idle(300);
        qint64 started = monotonicNs();
        bareLoader->setProperty("active", true);
        if (!waitFor([&] { return bareShown(kCards); }, 10'000))
            return failed("the bare grid");
        qint64 frame = bareSwaps.nextSwap(bare);
        if (frame < 0)
            return failed("the bare frame");
        bareOpenMs << msBetween(started, frame);
        idle(400);

        started = monotonicNs();
        bareRoot->setProperty("query", word);
        if (!waitFor([&] { return bareShown(expectedFor(word)); }, 10'000))
            return failed("the bare filter");
        frame = bareSwaps.nextSwap(bare);
        if (frame < 0)
            return failed("the bare filter frame");
        bareSearchMs << msBetween(started, frame);
        idle(300);
        // query outlives the grid, so a word left in it would make the next grid open already
        // filtered and short of its 200 cards.
        bareRoot->setProperty("query", QString());
        if (!waitFor([&] { return bareShown(kCards); }, 10'000))
            return failed("the bare reset");
        idle(300);

        const QString sort = round % 2 == 0 ? QStringLiteral("az") : QStringLiteral("votes");
        started = monotonicNs();
        bareRoot->setProperty("sort", sort);
        // The row count is 200 before and after, so this does not tell the orders apart. The new
        // order is already in place by now, as onSortChanged runs inside setProperty and assigns
        // the sorted model.
        if (!waitFor([&] { return bareShown(kCards); }, 10'000))
            return failed("the bare sort");
        frame = bareSwaps.nextSwap(bare);
        if (frame < 0)
            return failed("the bare sort frame");
        bareSortMs << msBetween(started, frame);
        idle(300);
        // Without this the next grid would open sorted. Setting the same order again would also
        // not count as a change, so onSortChanged would not run: the warm-up and the first counted
        // round both use "az".
        bareRoot->setProperty("sort", QStringLiteral("featured"));
        idle(300);
        if (flicks)
            bareFlickFrames = flick(bare, bareGrid(), flickMsOf(bareGrid()));
        bareLoader->setProperty("active", false);
        idle(300);
        return true;
    };

    if (!runProgram(0, false) || !runBare(0, false)) {
        std::fprintf(stderr, "[bench] the warm-up round failed\n");
        return 1;
    }
    // The warm-up round added its times to the same lists, so they are emptied before counting
    // starts. The frame times need no reset, since that round ran without flicks.
    for (QList<double> *figures : {&openMs, &searchMs, &keyMs, &sortMs, &bareOpenMs, &bareSearchMs, &bareSortMs})
        figures->clear();
    for (int round = 0; round < rounds; ++round) {
        // Only the middle round flicks, which gives one flick for each side: index 5 of ten
        // rounds, or index 0 when there is a single one.
        const bool flicks = round == rounds / 2;
        // Even rounds start with the program and odd ones with the bare grid. The second side is
        // skipped when the first fails, and the run ends there.
        const bool ok = round % 2 == 0 ? runProgram(round, flicks) && runBare(round, flicks)
                                       : runBare(round, flicks) && runProgram(round, flicks);
        if (!ok) {
            std::fprintf(stderr, "[bench] a grid did not show in time (round %d)\n", round + 1);
            return 1;
        }
    }

    std::printf("%d rounds; %d franchise cards, %d columns; searches: crown, tide, lantern, orbit; sorts A-Z and most "
                "voted; flicks at %.0f px/s\n",
                rounds, kCards, columns, kFlickPace);
    // Gathered with &= rather than &&, which would stop calling printRatio after the first miss
    // and leave the remaining ratios unprinted.
    bool met = true;
    printTimes("index pushed to the first frame with cards", openMs);
    printTimes("bare GridView made to its first frame with cards", bareOpenMs);
    met &= printRatio("open, median", median(openMs), median(bareOpenMs), 1.5);
    printTimes("search: query delivered to the filtered frame", searchMs);
    // Printed for information only. It includes the field's typing pause, which the bare grid does
    // not have, so no ratio is formed from it.
    printTimes("search: last key to the filtered frame (with the field's pause)", keyMs);
    printTimes("bare grid: filter set to its frame", bareSearchMs);
    met &= printRatio("search, median", median(searchMs), median(bareSearchMs), 1.5);
    printTimes("sort chosen to its frame", sortMs);
    printTimes("bare grid: sort set to its frame", bareSortMs);
    met &= printRatio("sort, median", median(sortMs), median(bareSortMs), 1.5);
    printFrames("index flick", flickFrames);
    printFrames("bare grid flick", bareFlickFrames);
    met &= printRatio("flick, median frame", flickFrames.median(), bareFlickFrames.median(), 1.5);
    // Rests on the single slowest frame of one flick on each side, so it varies more between runs
    // than the medians do.
    met &= printRatio("flick, worst frame", flickFrames.worst(), bareFlickFrames.worst(), 2.0);
    std::printf("goals %s\n", met ? "met" : "missed");
    std::fflush(stdout);
    // The bare window goes first because the scene's engine created it.
    bareRoot.reset();
    scene.unload();
    if (AuthService::instance().isSignedIn())
        QCoro::waitFor(AuthService::instance().signOut());
    // The exit code says only that every step completed. Missed goals also end in 0 and show only
    // in the printed line.
    return 0;
}
