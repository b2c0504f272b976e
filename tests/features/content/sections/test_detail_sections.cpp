// The detail page's sections as a viewer sees them: loaded for real in a window with a GL scene
// graph, measured against the layout rules, clicked, and grabbed to look at.

#include "support/view_rig.h"
#include "features/content/data/detail_records.h"
#include "features/content/sections/detail_parts.h"
#include "features/content/sections/person_grid_layout.h"
#include "features/content/sections/ratings_text.h"
#include "features/content/sections/skeleton_geometry.h"
#include "features/content/sections/trailer_opener.h"
#include "core/images/net_image_address.h"
#include "core/navigation/desktop_shell.h"
#include "core/utils/cdn.h"
#include "core/platform/url_opener.h"

#include <QDesktopServices>
#include <QQmlContext>

namespace {

// Ids run up from firstId while names count from 1. The photo is a null QVariant, so a card built
// from this has only its initial to show.
QVariantList people(int count, int firstId = 1)
{
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out.append(QVariantMap{{"personId", firstId + i}, {"name", QStringLiteral("Person %1").arg(i + 1)},
                               {"roleLabel", "Actor"}, {"photo", QVariant()}, {"initial", "P"}});
    return out;
}

// The rows carry "title" and "id" where people() uses "name" and "personId". Photos are null here
// too, and a test that needs one writes it into the list afterwards.
QVariantList studios(int count)
{
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out.append(QVariantMap{{"id", i + 1}, {"title", QStringLiteral("Studio %1").arg(i + 1)}, {"photo", QVariant()},
                               {"initial", "S"}});
    return out;
}

// Captures what would go to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it has to stay a
    // slot taking one QUrl. A rename here has to be matched by that string.
    void open(const QUrl &url) { opened.append(url); }
};

// Takes the place of the real opener and always reports success, so a false from
// TrailerOpener::open can't have come from here. The list shows whether the link was handed on at
// all.
struct RecordingOpener final : UrlOpener {
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace

// The test slots share one rig, and each test that needs a window loads its own through load().
// The helpers texts() and visibleCount() read whatever window was loaded last.
class TestDetailSections : public QObject
{
    Q_OBJECT

    ViewRig rig;

    // Wraps a QML snippet in a visible Window, then waits until it is exposed and laid out. The
    // rig owns the window that is returned. Null means that the QML failed or a wait timed out,
    // which is why callers put the call inside QVERIFY.
    QQuickWindow *load(const QByteArray &body, int width = 1000, int height = 700)
    {
        // The previous window goes first, so item pointers taken before a second load() in the
        // same test must not be used after it.
        rig.window.reset();
        const QByteArray source = "import QtQuick\nimport QtQuick.Window\nimport Quintaro.Theme\nimport Quintaro.Widgets\n"
                                  "import Quintaro.Content.Sections\n"
                                  "Window { width: " + QByteArray::number(width) + "; height: " + QByteArray::number(height)
                                  + "; visible: true; color: \"#0E0E0D\"\n" + body + "\n}\n";
        QQmlComponent component(&rig.engine);
        // The source is passed as data, so nothing is read from this address. It serves as the
        // base for relative URLs and as the file name in error messages.
        component.setData(source, QUrl(QStringLiteral("qrc:/test/Sections.qml")));
        auto *w = qobject_cast<QQuickWindow *>(component.create());
        if (!w) {
            // QVERIFY in the caller would only report a false value, so the QML errors are printed
            // here, unquoted to keep their line breaks.
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        // Ownership passes to the rig before the waits, so the early returns below do not leak the
        // window.
        rig.window.reset(w);
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        // Positions and sizes may still be pending until items are polished; measuring or clicking
        // before that could use stale geometry.
        if (!QQuickTest::qWaitForPolish(w))
            return nullptr;
        return w;
    }

    // Collects the "text" of every visible item with this object name. QQuickItem::isVisible() is
    // also false when an ancestor is hidden, so text inside a hidden section is left out. With no
    // match the list is empty, and value(0) on it gives an empty string, which is how the tables
    // express "no toggle".
    QStringList texts(const char *objectName)
    {
        QStringList out;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->objectName() == QLatin1String(objectName) && item->isVisible())
                out << item->property("text").toString();
        return out;
    }

    // Counts items that are visible and wider than zero, so a placeholder collapsed to no width
    // does not count.
    int visibleCount(const char *objectName)
    {
        int n = 0;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            n += item->objectName() == QLatin1String(objectName) && item->isVisible() && item->width() > 0;
        return n;
    }

private slots:
    // Qt Test runs this after every test function and every data row, including failed ones. The
    // shell is a single shared instance, so a wide setting left behind would change the column
    // counts of the next test.
    void cleanup() { DesktopShell::instance().setWide(false); }

    void personGridColumnsAndFolding_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("toggle");
        // With rows at 0 there is no folding: 20 people in 7 columns need three rows, and all 20
        // are shown.
        QTest::newRow("wide 1000: 7 columns") << true << 1000 << 20 << 0 << 7 << 20 << "";
        QTest::newRow("wide 500: 4 columns") << true << 500 << 4 << 0 << 4 << 4 << "";
        // The same 1000 pixels that give 7 columns in wide mode give 4 here, so the mode counts as
        // well as the width.
        QTest::newRow("narrow: 4 columns") << false << 1000 << 4 << 0 << 4 << 4 << "";
        // Two rows of 4 hold 8. Eleven people are 3 over, less than a full row, so everyone is
        // shown and there is no toggle.
        QTest::newRow("11 of 2 rows: all") << false << 600 << 11 << 2 << 4 << 11 << "";
        // Twelve people are 4 over, a full row, so the grid folds to 8 and offers the other 4.
        // Together with the row above this pins the exact point where folding starts.
        QTest::newRow("12 of 2 rows: folded") << false << 600 << 12 << 2 << 4 << 8 << "Show 4 more";
    }

    void personGridColumnsAndFolding()
    {
        QFETCH(bool, wide);
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, shown);
        QFETCH(QString, toggle);
        DesktopShell::instance().setWide(wide);
        QVERIFY(load("PersonGrid { objectName: \"grid\"; width: " + QByteArray::number(width) + "; rows: "
                         + QByteArray::number(rows) + " }",
                     width + 40, 900));
        QQuickItem *grid = rig.find("grid");
        // The list is set from C++ after loading, so the layout has to react to a changed
        // property; the polish wait that follows lets the new cards settle before they are
        // counted.
        grid->setProperty("people", people(count));
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        auto *layout = grid->property("layout").value<PersonGridLayout *>();
        QCOMPARE(layout->columns(), columns);
        QCOMPARE(texts("personName").size(), shown);
        // An empty expected toggle matches when no visible "showMoreText" exists, because value(0)
        // then returns an empty string.
        QCOMPARE(texts("showMoreText").value(0), toggle);
        // Gaps of 12 sit between columns only, not at the edges. For 600 pixels and 4 columns that
        // is (600 - 36) / 4 = 141.
        QCOMPARE(layout->cellWidth(), (width - (columns - 1) * 12.0) / columns);
        if (!toggle.isEmpty()) {
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(rig.find("peopleToggle")));
            // Retries because the extra cards may appear some time after the click has been
            // delivered.
            QTRY_COMPARE(texts("personName").size(), count);
            QCOMPARE(texts("showMoreText").value(0), QStringLiteral("Show less"));
            rig.grab(QStringLiteral("sections_person_grid_expanded"));
        }
    }

    void peopleAreDeduplicatedByIdOnly()
    {
        // Six entries go in: ids 1, 2 and 3, id 1 again, and two identical maps without an id.
        // Only the repeated id is dropped, so 5 remain. Two people without ids can't be told to be
        // the same person, even with equal names.
        QVariantList list = people(3);
        list.append(list.first()); // same id again
        list.append(QVariantMap{{"name", "No id"}, {"initial", "N"}});
        list.append(QVariantMap{{"name", "No id"}, {"initial", "N"}});
        QCOMPARE(PersonGridLayout::deduplicated(list).size(), 5);
    }

    void personCardsOpenOnlyWithAnId()
    {
        DesktopShell::instance().setWide(true);
        QVariantList list = people(1);
        // This entry has no "personId", which is what should keep its card from opening.
        list.append(QVariantMap{{"name", "Nobody"}, {"roleLabel", ""}, {"initial", "N"}});
        QVERIFY(load("Item { anchors.fill: parent; PersonGrid { objectName: \"grid\"; width: 600; heroScope: \"credits/1/actors\" } }"));
        rig.find("grid")->setProperty("people", list);
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        // The initial stands in for a missing photo; a card without an id is not a pointer target.
        QCOMPARE(texts("personInitial"), (QStringList{"P", "N"}));
        // Cards are recognised by having both properties, since the grid itself also takes a
        // heroScope. The booleans are gathered as the strings "true" and "false", and one of each
        // must turn up.
        QStringList openable;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->property("openable").isValid() && item->property("heroScope").isValid())
                openable << item->property("openable").toString();
        QVERIFY(openable.contains("true") && openable.contains("false"));
    }

    // A portrait comes as the CDN's 200-pixel rendition whatever the cell's width, decoded at
    // the painted width.
    void personPhotosUseThe200Rendition()
    {
        DesktopShell::instance().setWide(true);
        // Built from cdnHost() so that the address is on the host the CDN helpers work with.
        const QString photo = QStringLiteral("https://") + cdnHost() + QStringLiteral("/person/7.jpg");
        QVariantList list = people(1);
        QVariantMap first = list.first().toMap();
        first.insert(QStringLiteral("photo"), photo);
        // toMap() returned a copy, so the changed map has to be written back into the list.
        list[0] = first;
        QVERIFY(load("Item { anchors.fill: parent; PersonGrid { objectName: \"grid\"; width: 600 } }"));
        rig.find("grid")->setProperty("people", list);
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        QQuickItem *portrait = nullptr;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->objectName() == QLatin1String("personPhoto"))
                portrait = item;
        QVERIFY(portrait);
        // The painted width in device pixels: on a screen with ratio 2, a 100-pixel item counts as
        // 200.
        const double px = std::round(portrait->width() * rig.window->effectiveDevicePixelRatio());
        // Guards the premise of the test. At this width a choice by size would give w160, so the
        // w200 address expected below can only match if the rendition is fixed. If the cells grew
        // past that bucket, the comparison would no longer tell the two apart.
        QVERIFY2(CdnBucket::forPixels(qint64(px)) == CdnBucket::w160, "a cell narrow enough for the smaller rendition");
        const CdnRef ref = cdnRef(photo, CdnBucket::w200, px);
        // The key is optional in the reference; a missing one becomes an empty string in the image
        // address.
        const QUrl expected = NetImageAddress{ref.url, ref.key.value_or(QString()), ref.decodeWidth}.toSource();
        QCOMPARE(portrait->property("source").toUrl(), expected);
        QCOMPARE(portrait->property("sourceSize").toSize().width(), ref.decodeWidth);
    }

    void studiosFoldAfterThree_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("toggle");
        QTest::newRow("three") << 3 << 3 << "";
        // One studio too many is enough to fold, unlike the person grid, which waits for a full
        // extra row.
        QTest::newRow("four") << 4 << 3 << "Show 1 more";
    }

    void studiosFoldAfterThree()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        QFETCH(QString, toggle);
        QVERIFY(load("StudioList { objectName: \"studios\"; width: 400 }", 440, 400));
        rig.find("studios")->setProperty("studios", studios(count));
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        QCOMPARE(texts("studioTitle").size(), shown);
        QCOMPARE(texts("showMoreText").value(0), toggle);
        // Only the row with four studios has a toggle to click.
        if (count == 4) {
            QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(rig.find("studiosToggle")));
            QTRY_COMPARE(texts("studioTitle").size(), 4);
            rig.grab(QStringLiteral("sections_studios"));
        }
    }

    // A studio logo is a catalogue image like any other: it goes through the app's image cache
    // (bounded in bytes and pixels), and no image in the rows fetches the service's address
    // itself.
    void studioLogosGoThroughTheImageCache()
    {
        QVERIFY(load("StudioList { objectName: \"studios\"; width: 400 }", 440, 400));
        QVariantList list = studios(2);
        QVariantMap first = list[0].toMap();
        // Only the first studio gets a photo; the second keeps its null one.
        first["photo"] = QStringLiteral("https://cdn.example.net/studios/endless.png");
        list[0] = first;
        rig.find("studios")->setProperty("studios", list);
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        // The rows are a repeater's delegates: found through the visual tree.
        QQuickItem *logo = nullptr;
        // Keeps the first match, which belongs to the studio that was given the photo.
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (!logo && item->objectName() == QLatin1String("studioLogo"))
                logo = item;
        QVERIFY(logo);
        // The address goes to the cache's image (its url), never to an image's own source.
        QCOMPARE(logo->property("url").toString(), QStringLiteral("https://cdn.example.net/studios/endless.png"));
        QVERIFY(logo->property("source").toUrl().scheme() != QLatin1String("https"));
        // Looks at every item in the window, not just the logo. An item without a "source"
        // property yields an empty URL with no scheme and passes.
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem())) {
            const QUrl source = item->property("source").toUrl();
            QVERIFY2(source.scheme() != QLatin1String("http") && source.scheme() != QLatin1String("https"),
                     qPrintable(source.toString()));
        }
    }

    void metadataRows()
    {
        // A record with nothing filled in must give no rows at all, rather than rows with empty
        // values.
        ContentDetail bare;
        QVERIFY(detailMetaRows(bare).isEmpty());
        ContentDetail d;
        d.parentalRating = QStringLiteral("PG-13");
        d.origins = {"France", "Japan", "Chile"};
        // Eleven tags are meant to overflow two lines at 420 pixels, and the last one contains
        // markup to show that it is not interpreted.
        d.tags = {"slow burn", "ensemble cast", "found family", "based on a novel", "twist ending", "night shoots",
                  "road trip", "morally grey leads", "award winner", "cult classic", "<b>not bold</b>"};
        const QList<MetaRow> rows = detailMetaRows(d);
        // Rating, origins and tags give one row each; fields left unset add nothing.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], (MetaRow{"Country of origin", "France, Japan, Chile", 0}));
        QCOMPARE(rows[2].label, QStringLiteral("Tags"));
        QCOMPARE(rows[2].maxLines, 2);

        QVERIFY(load("Column { width: 420; DetailMeta { objectName: \"meta\"; width: 420 } }", 460, 300));
        QQuickItem *meta = rig.find("meta");
        // The same item gets the empty record first and the full one later, so both the hidden
        // state and the return from it are covered.
        meta->setProperty("detail", QVariant::fromValue(bare));
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        QVERIFY(!meta->isVisible());
        // Hidden alone is not enough: the height must also be zero, so that a parent sizing itself
        // by this item keeps no gap.
        QCOMPARE(meta->height(), 0.0);
        meta->setProperty("detail", QVariant::fromValue(d));
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        QVERIFY(meta->isVisible());
        const QStringList values = texts("metaValue");
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.first(), QStringLiteral("PG-13"));
        // Tags are cut after two lines; outside text is shown as plain text.
        for (QQuickItem *item : ViewRig::descendants(meta))
            if (item->objectName() == QLatin1String("metaValue") && item->property("text").toString().contains("slow burn")) {
                // A line count of 2 could also mean that the text just fits; the truncated flag
                // checked next shows that some was cut off.
                QCOMPARE(item->property("lineCount").toInt(), 2);
                QVERIFY(item->property("truncated").toBool());
                // A QML Text left on its default format may detect the tags and render "<b>not
                // bold</b>" in bold. Plain text shows the characters as they are.
                QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
            }
        rig.grab(QStringLiteral("sections_meta"));
    }

    void ratingsSummaryLines_data()
    {
        QTest::addColumn<QVariant>("mean");
        QTest::addColumn<QVariant>("voters");
        QTest::addColumn<QString>("line");
        // A null QVariant stands for a missing value. With both missing the line is empty, and
        // with one missing only the other half is written, without a separator.
        QTest::newRow("neither") << QVariant() << QVariant() << "";
        QTest::newRow("mean only") << QVariant("7.4") << QVariant() << "Mean rating 7.4/10";
        // Abbreviation starts at exactly 1000, which becomes "1k"; the next row keeps 999 in full.
        QTest::newRow("voters 1k") << QVariant() << QVariant(1000) << "Aggregated from 1k voters across the web.";
        QTest::newRow("voters 999") << QVariant() << QVariant(999) << "Aggregated from 999 voters across the web.";
        QTest::newRow("both, 1M") << QVariant("8.1") << QVariant(1000000)
                                  << "Mean rating 8.1/10 \u00b7 Aggregated from 1M voters across the web.";
        // 1,230,000 keeps two decimals as "1.23M", while a round million in the row above has
        // none.
        QTest::newRow("1.23M") << QVariant() << QVariant(1230000) << "Aggregated from 1.23M voters across the web.";
    }

    void ratingsSummaryLines()
    {
        QFETCH(QVariant, mean);
        QFETCH(QVariant, voters);
        QFETCH(QString, line);
        QCOMPARE(RatingsText::summaryLine(mean, voters), line);
    }

    void ratingsStripScrollsAndShowsVotes()
    {
        QVERIFY(load(R"(
            RatingsStrip {
                objectName: "strip"
                x: 20; y: 20; width: 560
                meanRating: "7.4"
                voters: 1230000
                sources: [
                    { name: "Letterboxd", logo: "letterboxd", score: "3.9", scale: "/5", extra: "7.8/10", colour: "#00E054", votes: 24680 },
                    { name: "IMDb", logo: "imdb", score: "7.6", scale: "/10", extra: null, colour: "#F5C518", votes: 12345 },
                    { name: "Rotten Tomatoes", logo: "rt", score: "93", scale: "%", extra: null, colour: "#FA320A", votes: null },
                    { name: "Metacritic", logo: "metacritic", score: "71", scale: "/100", extra: null, colour: "#66CC33", votes: 38 },
                    { name: "TMDB", logo: "tmdb", score: "7.25", scale: "/10", extra: null, colour: "#01B4E4", votes: null }
                ]
            })", 600, 320));
        QCOMPARE(texts("ratingsHeading"), QStringList{"HOW IT'S RATED"});
        QCOMPARE(texts("ratingsSummary"), QStringList{"Mean rating 7.4/10 \u00b7 Aggregated from 1.23M voters across the web."});
        // Five sources but three entries: a source with null votes shows no vote line. Counts per
        // source are written in full with separators, unlike the shortened total in the summary.
        QCOMPARE(texts("ratingVotes"), (QStringList{"24,680 votes", "12,345 votes", "38 votes"}));
        QQuickItem *row = rig.find("ratingsRow");
        // Five cards of 170 do not fit in 560: they scroll sideways on one row.
        QVERIFY(row->property("contentWidth").toDouble() > row->width());
        rig.grab(QStringLiteral("sections_ratings_strip"));

        // A mean rating by itself does not keep the section alive. Without sources it hides and
        // takes no height.
        QVERIFY(load("RatingsStrip { objectName: \"strip\"; width: 400; meanRating: \"7\"; sources: [] }", 420, 200));
        QVERIFY(!rig.find("strip")->isVisible());
        QCOMPARE(rig.find("strip")->height(), 0.0);
    }

    void actionsWithoutTrailerAndWhileBusy()
    {
        // The counters live in the QML snippet, where the signal handlers can raise them, and are
        // read back from C++ as properties.
        QVERIFY(load(R"(
            DetailActions {
                objectName: "actions"
                x: 20; y: 20; width: 560
                property int streams: 0
                property int downloads: 0
                property int lists: 0
                onStream: streams++
                onDownload: downloads++
                onList: lists++
            })", 600, 200));
        QQuickItem *actions = rig.find("actions");
        QQuickItem *stream = rig.find("streamPill");
        QQuickItem *download = rig.find("downloadPill");
        QVERIFY(!rig.find("trailerPill")->isVisible());
        // With no trailer address the two remaining pills share the row with one gap of 8: (560 -
        // 8) / 2 = 276 each.
        QCOMPARE(stream->width(), (560 - 8) / 2.0);
        QCOMPARE(download->width(), stream->width());
        QCOMPARE(texts("tileLabel"), (QStringList{"Watchlist", "Watched", "List", "Like", "Share"}));

        actions->setProperty("streamBusy", true);
        actions->setProperty("inList", true);
        actions->setProperty("liked", true);
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        QVERIFY(texts("pillLabel").contains("Loading"));
        QVERIFY(texts("tileLabel").contains("In list"));
        // The click on the busy pill comes first and should do nothing. The two clicks after it
        // must each count once, which shows that clicks do arrive and that being busy blocks
        // streaming only.
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(stream));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(download));
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(rig.find("listTile")));
        QCOMPARE(actions->property("streams").toInt(), 0);
        QCOMPARE(actions->property("downloads").toInt(), 1);
        // The tile still reports a click when the title is already in a list.
        QCOMPARE(actions->property("lists").toInt(), 1);
        QTest::qWait(300); // the tiles' pop
        rig.grab(QStringLiteral("sections_actions_busy"));
    }

    void trailerOpensOnlyLaunchableLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ" << true;
        // Differs from the accepted link only in its scheme, so plain http is refused for that
        // alone.
        QTest::newRow("http") << "http://www.youtube.com/watch?v=dQw4w9WgXcQ" << false;
        QTest::newRow("unparsable") << "https://exa mple.com/%zz" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }

    void trailerOpensOnlyLaunchableLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        RecordingOpener opener;
        // Both the return value and the number of calls are checked, so a refused link must never
        // reach the opener, and an accepted one must reach it exactly once.
        QCOMPARE(TrailerOpener::open(url, opener), opened);
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
    }

    void trailerPillGoesToTheBrowser()
    {
        UrlCatcher catcher;
        // Handles https inside the process for this test, so the click is recorded and no browser
        // starts.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QVERIFY(load("\n"
"            DetailActions {\n"
"                objectName: \"actions\"\n"
"                x: 20; y: 20; width: 560\n"
"                trailerUrl: \"https://www.youtube.com/watch?v=dQw4w9WgXcQ\"\n"
"                inWatchlist: true\n"
"                watched: true\n"
"            }", 600, 200));
        QVERIFY(rig.find("trailerPill")->isVisible());
        // A trailer address adds a third pill, so there are two gaps of 8: (560 - 16) / 3, about
        // 181.3 each.
        QCOMPARE(rig.find("trailerPill")->width(), (560 - 16) / 3.0);
        QTest::mouseClick(rig.window.get(), Qt::LeftButton, {}, ViewRig::centre(rig.find("trailerPill")));
        QTRY_COMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first(), QUrl("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
        // The handler is registered for the whole process. It is removed so that later https links
        // are not sent to this test's local catcher.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        rig.grab(QStringLiteral("sections_actions_trailer"));
    }

    void skeletonGeometry()
    {
        // The text column has a fixed 576 at this width; the drawn skeleton below has the same 576
        // at 1000. In narrow mode the text takes the full width, as with 700 below.
        QCOMPARE(SkeletonGeometry::ledeTextWidth(1200, true), 576.0);
        QCOMPARE(SkeletonGeometry::ledeTitleSize(1200, true), 48.0);
        QCOMPARE(SkeletonGeometry::ledeTitleSize(800, true), 36.0);
        QCOMPARE(SkeletonGeometry::ledeTitleSize(800, false), 32.0);
        QCOMPARE(SkeletonGeometry::ledeTextWidth(700, false), 700.0);
        // Two conditions have to hold: wide mode and at least 928 pixels. 927 fails on width, and
        // 1200 fails because the mode is narrow.
        QVERIFY(SkeletonGeometry::creditsSideBySide(928, true));
        QVERIFY(!SkeletonGeometry::creditsSideBySide(927, true));
        QVERIFY(!SkeletonGeometry::creditsSideBySide(1200, false));
        QCOMPARE(SkeletonGeometry::personColumns(900, true), 6);
        // Uses the same 12-pixel gaps as the real person grid: (900 - 5 * 12) / 6 = 140.
        QCOMPARE(SkeletonGeometry::personCellWidth(900, true), 140.0);
        QCOMPARE(SkeletonGeometry::personColumns(900, false), 4);
        QCOMPARE(SkeletonGeometry::similarColumns(1000), 6);
        // Two full rows of placeholders: 6 columns give 12 cards here, and 3 columns give 6 at a
        // width of 400.
        QCOMPARE(SkeletonGeometry::similarCards(1000, 6), 12);
        // Six cards of 153.33 take 920 of the 1000 pixels, leaving 80 for five gaps of 16. The
        // tolerance is there because the expected value is rounded.
        QVERIFY(qAbs(SkeletonGeometry::similarCardWidth(1000) - 153.33) < 0.01);
        QCOMPARE(SkeletonGeometry::similarColumns(400), 3);
        QCOMPARE(SkeletonGeometry::similarCards(400, 6), 6);
    }

    void skeletonsAsDrawn()
    {
        // Stays in scope to the end of the test, so it covers both loads and both grabs.
        MotionOff still;
        DesktopShell::instance().setWide(true);
        QVERIFY(load("Flickable { anchors.fill: parent; contentHeight: body.height; Item { id: body; x: 20; y: 20; width: 1000; "
                     "height: skeleton.height; DetailSkeleton { id: skeleton; objectName: \"skeleton\"; titleHint: \"The Long Night\" } } }",
                     1040, 1400));
        const QFont title = rig.find("ledeTitleHint")->property("font").value<QFont>();
        QCOMPARE(rig.find("ledeSkeleton")->width(), 1000.0);
        // The type scale sets point sizes for pixel sizes at 96 dpi.
        QCOMPARE(qMax(qreal(title.pixelSize()), title.pointSizeF() * 96 / 72), 48.0);
        QCOMPARE(rig.find("ledeLines")->width(), 576.0);
        QVERIFY(!rig.find("actionsSkeleton")->isVisible());
        // The same count that similarCards(1000, 6) gives, so the drawn skeleton follows the
        // geometry functions.
        QCOMPARE(visibleCount("similarCardSkeleton"), 12);
        // Credits side by side at 1000: the person grid in the left 12 of 22 parts.
        QCOMPARE(rig.find("creditsColumn")->width(), (1000 - 48) * 12 / 22.0);
        rig.grab(QStringLiteral("sections_detail_skeleton_wide"));

        DesktopShell::instance().setWide(false);
        // With heroStage set, the skeleton swaps parts: the action placeholders appear and the
        // lede is hidden, the reverse of the wide load above.
        QVERIFY(load("Item { x: 20; y: 20; width: 600; height: 1400; DetailSkeleton { objectName: \"skeleton\"; heroStage: true } }",
                     640, 1400));
        QVERIFY(rig.find("actionsSkeleton")->isVisible());
        QVERIFY(!rig.find("ledeSkeleton")->isVisible());
        // Credits are stacked in narrow mode, so the column gets the full 600 rather than 12 of 22
        // parts.
        QCOMPARE(rig.find("creditsColumn")->width(), 600.0);
        rig.grab(QStringLiteral("sections_detail_skeleton_narrow"));
    }
};

// The moc include after this is required because classes with Q_OBJECT are defined in this .cpp;
// without it their meta-object code would be missing at link time.
QUINTARO_VIEW_TEST_MAIN(TestDetailSections)
#include "test_detail_sections.moc"
