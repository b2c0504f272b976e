// The statistics chart kit: its arithmetic in tables, then the painted ring and columns and the
// bars as a viewer sees them in frame grabs.

#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "features/me/widgets/stats_charts.h"

#include <QRegularExpression>

namespace {

// Tests the statistics charts at three levels: plain functions against tables of numbers, item
// geometry in loaded QML scenes, and pixels sampled from grabbed frames. A scene case loads its
// QML into the rig, finds items by objectName, and only then grabs a frame and maps points of
// those items into it. Colours are compared channel by channel within a tolerance, because drawn
// pixels are rounded and blended. The bar-list cases put a second list, with every bar made,
// beside the windowed one and take its positions, heights and pixels as the expected values.
bool chartColourNear(QColor a, QColor b, int tolerance = 16)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour a translucent one shows as over the window's background.
QColor shownOverWindow(QColor top, QColor under)
{
    // Ordinary source-over blending with an opaque result. A channel of 255 at alpha 0.1 over 14
    // gives 25.5 + 12.6, about 38.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// Stands for the window's background when the ring's translucent track is turned into an expected
// colour, so it has to match what the rig's window really shows behind the items.
const QColor kChartWindowColour = QColor(0x0E, 0x0E, 0x0D);

// Goes into the QML text of both lists and into the C++ checks, so the two stay in step. It must
// be large enough that a quarter of it (75) is well above what a 300 px view can reach.
constexpr int kBarListBars = 300;

// The bars of the bar-list cases, and the list as it made every bar at once: the reference the
// windowed list must match.
const char *kBarListPrelude = R"(
    function manyBars(n) {
        const out = []
        for (let i = 0; i < n; ++i) {
            const bar = { label: "Tag " + i + " " + "theme ".repeat(i % 23) + (i % 7 === 0 ? "\nsecond line" : ""),
                          fraction: (i % 10) / 9, valueText: String(i * 37 % 5000) }
            if (i % 5 === 0)
                bar.colour = "#E0A040"
            out.push(bar)
        }
        return out
    }
    function fewBars() {
        return [{ label: "Tiny", fraction: 0.01, valueText: "1" }, { label: "Over", fraction: 1.4, valueText: "14" },
                { label: "None", fraction: 0, valueText: "0" }, { label: "Own", fraction: 0.5, valueText: "5", colour: "#E0A040" },
                { label: "A label long enough to wrap onto a second line, and even a third one here", fraction: 0.3, valueText: "1,234" },
                { label: "", fraction: 0.7, valueText: "7" }]
    }
    component FullBarList: Column {
        id: full
        property var bars: []
        property color colour: AppColors.accent
        property var gradientColours: []
        readonly property font labelFont: AppTypography.body(12.5)
        readonly property font valueFont: AppTypography.head(12.5, { weight: 500 })
        width: parent ? parent.width : implicitWidth
        spacing: 12
        Gradient { id: fullStops; orientation: Gradient.Horizontal }
        Component { id: fullStop; GradientStop {} }
        Component.onCompleted: {
            const made = []
            for (let i = 0; i < gradientColours.length; ++i)
                made.push(fullStop.createObject(fullStops, { position: i / Math.max(1, gradientColours.length - 1), color: gradientColours[i] }))
            fullStops.stops = made
        }
        Repeater {
            model: full.bars
            Column {
                required property var modelData
                width: full.width
                spacing: 5
                Item {
                    width: parent.width
                    height: Math.max(fullLabel.implicitHeight, fullValue.implicitHeight)
                    AppText { id: fullLabel; width: parent.width - fullValue.implicitWidth - 12; text: modelData.label
                              wrapMode: Text.Wrap; font: full.labelFont; color: AppColors.alpha(AppColors.fg, 0.9) }
                    AppText { id: fullValue; anchors.right: parent.right; text: modelData.valueText; font: full.valueFont
                              color: AppColors.muted }
                }
                StatTrack {
                    width: parent.width
                    fraction: modelData.fraction
                    colour: modelData.colour !== undefined && modelData.colour !== null ? modelData.colour : full.colour
                    fillGradient: full.gradientColours.length > 0 ? fullStops : null
                }
            }
        }
    }
)";

// The windowed list in a scrolled view 300 px high, 500 px down its page, a marker under it; the
// full list off to the right.
QByteArray barListScene(int width)
{
    // The width is pasted into the page, the view and the reference. At the widest case, 520, the
    // view is 560 wide and still ends before the reference at x 600.
    const QByteArray w = QByteArray::number(width);
    // The raw strings end at the first parenthesis followed by a quote, so the closing parenthesis
    // of manyBars comes from the start of the next piece: the text reads manyBars(300). The
    // windowed list is given no width here, so the comparison also relies on it coming out as wide
    // as its column.
    return QByteArray(kBarListPrelude) + R"(
    Flickable {
        objectName: "view"
        width: )" + w + R"( + 40; height: 300
        contentHeight: page.height
        clip: true
        Column {
            id: page
            x: 20; width: )" + w + R"(
            Item { width: 1; height: 500 }
            StatBarList { objectName: "windowed"; colour: "#7FB77E"; bars: manyBars()" + QByteArray::number(kBarListBars) + R"() }
            Item { objectName: "below"; width: 1; height: 50 }
        }
    }
    FullBarList { objectName: "reference"; x: 600; width: )" + w + R"(; bars: manyBars()" + QByteArray::number(kBarListBars) + R"() }
)";
}

// The full list's bars, in order.
QList<QQuickItem *> referenceBars(QQuickItem *reference)
{
    // The Repeater is itself a child item of the column, so children are filtered by type.
    // inherits() looks through the base classes, which also matches a delegate whose QML
    // properties give it a derived meta-object. The index in the result is the bar's index in the
    // model.
    QList<QQuickItem *> out;
    for (QQuickItem *child : reference->childItems())
        if (child->inherits("QQuickColumn"))
            out << child;
    return out;
}

} // namespace

// Qt Test runs each private slot as a case, and a slot ending in _data supplies the rows for the
// slot of the same name. The rig is a member, so all scene cases share its window.
class TestStatsCharts : public QObject
{
    Q_OBJECT

    ViewRig rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Me.Widgets"}};

    QColor at(const QImage &frame, QQuickItem *item, QPointF logical) const
    {
        // Item coordinates are logical, while a grabbed frame is in device pixels, so the scene
        // point is scaled by the window's ratio before the lookup. At ratio 2 the scene point
        // (24.5, 86) reads pixel (49, 172).
        const QPointF scene = item->mapToScene(logical);
        const double dpr = rig.window->devicePixelRatio();
        return frame.pixelColor(int(scene.x() * dpr), int(scene.y() * dpr));
    }

private slots:
    void trackFractions_data()
    {
        // A fraction above 0 but under 0.06 is raised to 0.06 so that a small value still shows,
        // while exactly 0 and anything below stay empty. Values over 1 are held at a full track.
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("effective");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("below 0") << -0.5 << 0.0;
        QTest::newRow("0.01 raised") << 0.01 << 0.06;
        QTest::newRow("0.5") << 0.5 << 0.5;
        QTest::newRow("1.4 held") << 1.4 << 1.0;
    }
    void trackFractions()
    {
        QFETCH(double, fraction);
        QFETCH(double, effective);
        QCOMPARE(trackFraction(fraction), effective);
    }

    void columnShares_data()
    {
        // The scale is the largest value, with 1 in place of 0 when all are 0, so the division
        // stays defined. The largest column takes 0.85 of its slot and the others are in
        // proportion: 5 of 10 gives 0.425. 1 of 100 would give 0.0085 and is raised to 0.06; a
        // negative value gives 0.
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<qint64>("scale");
        QTest::addColumn<QList<double>>("shares");
        QTest::newRow("all 0") << QList<qint64>{0, 0, 0} << qint64(1) << QList<double>{0, 0, 0};
        QTest::newRow("1 and 100") << QList<qint64>{1, 100} << qint64(100) << QList<double>{0.06, 0.85};
        QTest::newRow("negative") << QList<qint64>{-4, 2} << qint64(2) << QList<double>{0, 0.85};
        QTest::newRow("half") << QList<qint64>{5, 10} << qint64(10) << QList<double>{0.425, 0.85};
    }
    void columnShares()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(qint64, scale);
        QFETCH(QList<double>, shares);
        QCOMPARE(columnScale(values), scale);
        // Shares are looked up by the index of the value, so each row needs as many shares as
        // values.
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(columnShare(values[i], scale), shares[i]);
    }

    void labelsAndCounts()
    {
        // The empty string is in the list because shortening to a first letter must also cope with
        // a label that has none.
        QStringList days;
        for (const char *d : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", ""})
            days << columnLabel(QString::fromLatin1(d), true);
        QCOMPARE(days, (QStringList{"M", "T", "W", "T", "F", "S", "S", ""}));
        QCOMPARE(columnLabel(QStringLiteral("Mon"), false), "Mon");
        QCOMPARE(filmCountLabel(1), "1 film");
        QCOMPARE(filmCountLabel(0), "0 films");
        QCOMPARE(filmCountLabel(12), "12 films");
        // The same 436 and 100 appear as the grid's width and the laid-out cell's width in
        // peopleWithAndWithoutPhotos; change them together.
        QCOMPARE(personCellWidth(436), 100.0);
        QCOMPARE(ringSweepDegrees(0), 0.0);
        QCOMPARE(ringSweepDegrees(-5), 0.0);
        // 37 percent is 133.2 degrees. Percentages under 0 give no sweep and those over 100 stop
        // at the full circle.
        QCOMPARE(ringSweepDegrees(37), 37.0 / 100 * 360);
        QCOMPARE(ringSweepDegrees(140), 360.0);
    }

    void settersThatChangeNothingRepaintNothing()
    {
        // The items are used without a window: only their repaint counters are read. The count is
        // taken after the first setPct, so that whatever construction and the first change add is
        // left out.
        RingPainterItem ring;
        ring.setPct(37);
        const int after = ring.repaints();
        ring.setPct(37);
        // Setting each colour to the value just read from the item tests the no-change path
        // without naming the default colours.
        ring.setArcColour(ring.arcColour());
        ring.setTrackColour(ring.trackColour());
        QCOMPARE(ring.repaints(), after);
        ring.setPct(38);
        QCOMPARE(ring.repaints(), after + 1);

        StatColumnsItem columns;
        columns.setColumns({{"a", 1, false}});
        const int painted = columns.repaints();
        // A newly built list with equal contents must count as no change, so the columns have to
        // be compared by value. The setAbbreviate(false) that follows relies on false being the
        // state of a new item.
        columns.setColumns({{"a", 1, false}});
        columns.setAbbreviate(false);
        QCOMPARE(columns.repaints(), painted);
    }

    void rings_data()
    {
        // An arc starts at twelve o'clock and runs clockwise. Nine o'clock lies 270 degrees along,
        // so 37 percent (133.2 degrees) leaves the track showing there while 100 and 140 cover it.
        QTest::addColumn<int>("pct");
        QTest::addColumn<bool>("arcAtTwelve");
        QTest::addColumn<bool>("arcAtNine");
        QTest::newRow("0") << 0 << false << false;
        QTest::newRow("37") << 37 << true << false;
        QTest::newRow("100") << 100 << true << true;
        QTest::newRow("140") << 140 << true << true;
    }
    void rings()
    {
        QFETCH(int, pct);
        QFETCH(bool, arcAtTwelve);
        QFETCH(bool, arcAtNine);
        QVERIFY(rig.load(QByteArray(R"(
MilestoneRing { objectName: "ring"; x: 20; y: 20; size: 132; title: "Top films of the 1990s"; subtitle: null
                total: 250; watched: 37; pct: )") + QByteArray::number(pct) + " }",
                         200, 260));
        // The painter is the child that draws the circle, so the sample points below are in its
        // coordinates, not in those of the whole MilestoneRing with its texts.
        auto *ring = rig.find("ringPainter");
        QVERIFY(ring);
        const QImage frame = rig.grab(QStringLiteral("ring_%1").arg(pct));
        const QColor arc = AppColors::instance().accent();
        // The track is the foreground colour at a tenth of its strength, so its pixels can only be
        // matched after blending it with what lies behind.
        const QColor track = shownOverWindow(AppColors::alpha(AppColors::instance().fg(), 0.10), kChartWindowColour);
        // On the circle's centre line: twelve o'clock is at (66, 4.5), nine at (4.5, 66).
        const QColor twelve = at(frame, ring, QPointF(66 + 3, 4.5)); // just clockwise of the start
        const QColor nine = at(frame, ring, QPointF(4.5, 66));
        // The sample is 3 px past twelve o'clock, away from the arc's starting edge. On a radius
        // of 61.5 px that moves the centre line down by only about 0.07 px, so y can stay at 4.5.
        QVERIFY2(chartColourNear(twelve, arcAtTwelve ? arc : track), qPrintable(twelve.name()));
        QVERIFY2(chartColourNear(nine, arcAtNine ? arc : track), qPrintable(nine.name()));
        // The text shows the percentage as given, so the last row reads 140% although its arc
        // stops at a full circle.
        QCOMPARE(rig.find("ringPercent")->property("text").toString(), QStringLiteral("%1%").arg(pct));
        // The count comes from watched and total and does not follow pct, which is why it is the
        // same in every row.
        QCOMPARE(rig.find("ringCount")->property("text").toString(), QStringLiteral("37 of 250"));
        QVERIFY(!rig.find("ringSubtitle")->isVisible());
    }

    void columnsMeasured()
    {
        // The values 0, 1 and 100 cover the three outcomes of columnShare in one scene: no bar,
        // the raised minimum, and the full 0.85 of the slot.
        QVERIFY(rig.load(R"(
StatColumns { objectName: "columns"; x: 20; y: 20; width: 240; chartHeight: 160; colour: "#7FB77E"
              columns: [{ label: "Mon", value: 0 }, { label: "Tue", value: 1 }, { label: "Wed", value: 100, highlighted: true }]
              abbreviate: true }
)", 280, 220));
        auto *columns = qobject_cast<StatColumnsItem *>(rig.find("columns"));
        QVERIFY(columns);
        const QRectF slot = columns->slotRect(2);
        QCOMPARE(columns->barRect(0).height(), 0.0);
        // Bar heights are products of fractions, so they are compared within a tiny margin instead
        // of exactly.
        QVERIFY(qAbs(columns->barRect(1).height() - slot.height() * 0.06) < 1e-9);
        QVERIFY(qAbs(columns->barRect(2).height() - slot.height() * 0.85) < 1e-9);
        // Three columns in 240 px leave 12 px outside the slots, so each slot is 76 px wide.
        QCOMPARE(slot.width(), (240.0 - 12) / 3);
        const QImage frame = rig.grab(QStringLiteral("columns_0_1_100"));
        // The tall bar's fill just above the slot's bottom and below its top; the empty column
        // shows only its slot.
        const QColor green("#7FB77E");
        // Points are taken a few pixels inside the bar, since pixels on its very edge may be
        // blended with the slot behind it.
        QVERIFY(chartColourNear(at(frame, columns, QPointF(slot.center().x(), slot.bottom() - 3)), green));
        QVERIFY(chartColourNear(at(frame, columns, QPointF(slot.center().x(), slot.bottom() - slot.height() * 0.85 + 4)), green));
        // The tallest bar stops at 0.85 of the slot, so near the slot's top the bar's green must
        // not appear.
        QVERIFY(!chartColourNear(at(frame, columns, QPointF(slot.center().x(), slot.top() + 4)), green));
        const QRectF empty = columns->slotRect(0);
        QVERIFY(!chartColourNear(at(frame, columns, QPointF(empty.center().x(), empty.bottom() - 2)), green));
    }

    void columnTextsFollowTheirColumns()
    {
        QVERIFY(rig.load(R"(
StatColumns { objectName: "columns"; x: 20; y: 20; width: 240; chartHeight: 160; colour: "#7FB77E"
              columns: [{ label: "Mon", value: 0 }, { label: "Tuesday and Wednesday", value: 1 }, { label: "Wed", value: 100, highlighted: true }] }
)", 340, 220));
        auto *columns = qobject_cast<StatColumnsItem *>(rig.find("columns"));
        QVERIFY(columns);
        // Searches the tree afresh on each call, so it returns the texts that exist now and shows
        // whether a change kept or replaced them.
        const auto named = [&](const char *name) {
            QList<QQuickItem *> out;
            for (QQuickItem *item : ViewRig::descendants(columns))
                if (item->objectName() == QLatin1String(name))
                    out << item;
            return out;
        };
        const QColor accent = AppColors::instance().accent();
        const QColor muted = AppColors::instance().muted();
        // Must return void, because QCOMPARE and QVERIFY leave the enclosing function with a bare
        // return. A failure here therefore ends only this lambda, not the whole case.
        const auto check = [&](const QStringList &values, const QStringList &labels) {
            const QList<QQuickItem *> valueTexts = named("columnValue");
            const QList<QQuickItem *> labelTexts = named("columnLabel");
            // Comparing the counts first keeps the indexing below in range and catches texts left
            // over from an earlier, longer set of columns.
            QCOMPARE(valueTexts.size(), values.size());
            QCOMPARE(labelTexts.size(), labels.size());
            for (int i = 0; i < values.size(); ++i) {
                const QRectF slot = columns->slotRect(i);
                const QRectF bar = columns->barRect(i);
                QCOMPARE(valueTexts[i]->property("text").toString(), values[i]);
                QCOMPARE(labelTexts[i]->property("text").toString(), labels[i]);
                // The value 3 px above the bar, the label 6 px under the slot, both across the column.
                QCOMPARE(valueTexts[i]->x(), slot.left());
                QCOMPARE(valueTexts[i]->width(), slot.width());
                // The text's bottom edge, y plus height, is what sits 3 px above the bar. The sum
                // is fractional, hence the margin.
                QVERIFY(qAbs(valueTexts[i]->y() + valueTexts[i]->height() - (bar.top() - 3)) < 1e-6);
                QCOMPARE(labelTexts[i]->x(), slot.left());
                QCOMPARE(labelTexts[i]->y(), slot.bottom() + 6);
            }
        };
        check({"0", "1", "100"}, {"Mon", "Tuesday and Wednesday", "Wed"});
        QList<QQuickItem *> labelTexts = named("columnLabel");
        // A highlighted column has both its label and its value in the accent colour; the others
        // are muted.
        QCOMPARE(labelTexts[2]->property("color").value<QColor>(), accent);
        QCOMPARE(named("columnValue")[2]->property("color").value<QColor>(), accent);
        QCOMPARE(labelTexts[0]->property("color").value<QColor>(), muted);
        // Only a label wider than its column is cut at its edges.
        QVERIFY(labelTexts[1]->clip());
        QVERIFY(!labelTexts[0]->clip());

        // Resized: the same texts move with their columns.
        columns->setWidth(600);
        // This compares pointers: the texts must be the very same items, moved and not made again.
        // It also keeps labelTexts valid for the clip check that follows, where the long label
        // fits its wider column.
        QCOMPARE(named("columnLabel"), labelTexts);
        check({"0", "1", "100"}, {"Mon", "Tuesday and Wednesday", "Wed"});
        QVERIFY(!labelTexts[1]->clip());

        // New columns and abbreviated labels.
        columns->setAbbreviate(true);
        // Going from three columns to two also checks that the third column's texts go away, and
        // the highlight moves to the last of the new columns.
        columns->setColumns({{"Jan", 4, false}, {"Feb", 2, true}});
        check({"4", "2"}, {"J", "F"});
        QCOMPARE(named("columnLabel")[0]->property("color").value<QColor>(), muted);
        QCOMPARE(named("columnLabel")[1]->property("color").value<QColor>(), accent);
    }

    void barsFillFromTheLeft()
    {
        QVERIFY(rig.load(R"(
Column {
    x: 20; y: 20; width: 300
    StatBarList { objectName: "flat"; width: 300; colour: "#7FB77E"
                  bars: [{ label: "Tiny", fraction: 0.01, valueText: "1" }, { label: "Over", fraction: 1.4, valueText: "14" },
                         { label: "None", fraction: 0, valueText: "0" }, { label: "Own", fraction: 0.5, valueText: "5", colour: "#E0A040" }] }
    StatBarList { objectName: "graded"; width: 300; colour: "#7FB77E"; gradientColours: ["#8FBC8F", "#B4A7D6"]
                  bars: [{ label: "Sage to lavender", fraction: 1, valueText: "9", colour: "#E0A040" }] }
}
)", 340, 320));
        const QImage frame = rig.grab(QStringLiteral("bars"));
        QList<QQuickItem *> fills;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->objectName() == QLatin1String("trackFill"))
                fills << item;
        // Four fills from the flat list and one from the graded list, in that order. The fill of
        // the bar with fraction 0 still exists and is counted; it is only hidden.
        QCOMPARE(fills.size(), 5);
        // The track applies the same limits as trackFraction: 0.01 becomes 0.06, or 18 px of 300,
        // and 1.4 becomes the full 300.
        QCOMPARE(fills[0]->width(), 300 * 0.06);
        QCOMPARE(fills[1]->width(), 300.0);
        QVERIFY(!fills[2]->isVisible());
        QVERIFY(chartColourNear(at(frame, fills[3], QPointF(fills[3]->width() / 2, 5)), QColor("#E0A040")));
        // The gradient overrides the bar's own colour: sage at its left end, lavender at its right.
        QVERIFY(chartColourNear(at(frame, fills[4], QPointF(6, 5)), QColor("#8FBC8F"), 24));
        // Six pixels in from an end of a 300 px fill is 2 percent along the gradient, which shifts
        // blue, the channel with the widest span, by about 1.4, well inside the tolerance of 24.
        QVERIFY(chartColourNear(at(frame, fills[4], QPointF(fills[4]->width() - 6, 5)), QColor("#B4A7D6"), 24));
    }

    // A windowed bar list against the bars it stands for all made at once (the reference column
    // lays them out as a list of real bars always did): the same tops and heights, whatever the
    // labels' wrapping, so the page around the list keeps its length.
    void barListMeasuresAsItsBarsLayOut_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("300") << 300;
        QTest::newRow("narrow 173") << 173;
        QTest::newRow("wide 520") << 520;
    }
    void barListMeasuresAsItsBarsLayOut()
    {
        QFETCH(int, width);
        QVERIFY(rig.load(barListScene(width), 1200, 400));
        auto *list = rig.find("windowed");
        auto *reference = rig.find("reference");
        QVERIFY(list && reference);
        const QList<QQuickItem *> bars = referenceBars(reference);
        QCOMPARE(bars.size(), kBarListBars);
        QCOMPARE(list->property("barCount").toInt(), kBarListBars);
        // Bar 0 already has two lines, since 0 is a multiple of 7 and its label gets an explicit
        // line break. Only bars taller than that are counted, which proves that wrapping took
        // place at this width.
        int wrapped = 0;
        for (int i = 0; i < bars.size(); ++i) {
            double top = 0, height = 0;
            // invokeMethod leaves the results at 0 if the call cannot be made, so a missing method
            // shows up as a height that does not match.
            QMetaObject::invokeMethod(list, "barTop", Q_RETURN_ARG(double, top), Q_ARG(int, i));
            QMetaObject::invokeMethod(list, "barHeight", Q_RETURN_ARG(double, height), Q_ARG(int, i));
            QCOMPARE(top, bars[i]->y());
            QCOMPARE(height, bars[i]->height());
            wrapped += height > bars[0]->height() ? 1 : 0;
        }
        QVERIFY(wrapped > 10);
        QCOMPARE(list->height(), reference->height());
        // The page column has no spacing, so the marker begins exactly where the list ends. This
        // catches a list that reports the right height but does not pass it on to the layout
        // around it.
        QCOMPARE(rig.find("below")->y(), list->y() + reference->height());
    }

    // Only the bars near the view are made; scrolling the outer view makes the ones it reaches,
    // each where the full list has it.
    void barListMakesTheBarsTheViewReaches()
    {
        QVERIFY(rig.load(barListScene(300), 1200, 400));
        auto *view = rig.find("view");
        auto *list = rig.find("windowed");
        QVERIFY(view && list);
        const QList<QQuickItem *> reference = referenceBars(rig.find("reference"));
        // At 0 the view ends 200 px above the list, which starts at 500. 2500 jumps well into it,
        // 900 goes back up, and the last position shows the end of the list above the marker.
        for (const double contentY : {0.0, 2500.0, 900.0, view->property("contentHeight").toDouble() - view->height()}) {
            view->setProperty("contentY", contentY);
            // Scrolling only changes a property; the made bars are examined after the window has
            // polished its items, when layout work put off until then is done.
            QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
            // Keyed by bar index because the order of the child items need not be the order of the
            // bars. Two items with the same index would count as one here.
            QMap<int, QQuickItem *> made;
            for (QQuickItem *item : list->childItems())
                if (item->objectName() == QLatin1String("statBar"))
                    made.insert(item->property("barIndex").toInt(), item);
            QVERIFY2(made.size() < kBarListBars / 4, qPrintable(QString::number(made.size())));
            // Every bar in the view is made, in place, with its texts.
            const double viewTop = contentY - list->y();
            // The view's span is turned into the list's own coordinates: with contentY 900 and the
            // list at 500, it runs from 400 to 700. Bars that only touch an edge count as outside.
            const double viewBottom = viewTop + view->height();
            int inView = 0;
            for (int i = 0; i < reference.size(); ++i) {
                const double top = reference[i]->y(), bottom = top + reference[i]->height();
                if (bottom <= viewTop || top >= viewBottom)
                    continue;
                ++inView;
                QVERIFY2(made.contains(i), qPrintable(QStringLiteral("bar %1 at %2").arg(i).arg(contentY)));
                QCOMPARE(made[i]->y(), top);
                QCOMPARE(made[i]->height(), reference[i]->height());
            }
            // Guards against a loop that checked nothing: no bar in view is accepted only while
            // the view lies wholly above the list, that is with contentY under 200.
            QVERIFY(inView > 0 || contentY < list->y() - view->height());
        }
        QVERIFY(!rig.find("windowed")->childItems().isEmpty());
    }

    // A list made in slices between frames (an asynchronous loader that shows it once ready, as
    // the Stats tab makes its later cards) makes its bars once it is complete and shown, where the
    // full list has them, and lays out without a binding loop.
    void barListMadeInSlicesMakesItsBarsWhenShown()
    {
        // Has to come before the load, as the warnings it watches for would be raised while the
        // scene is made and laid out. It holds for this test function only.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Binding loop")));
        QVERIFY(rig.load(QByteArray(kBarListPrelude) + R"(
    Flickable {
        objectName: "view"
        width: 340; height: 300
        contentHeight: page.height
        clip: true
        Column {
            id: page
            x: 20; width: 300
            Item { width: 1; height: 120 }
            Loader {
                objectName: "slices"
                width: 300
                visible: status === Loader.Ready
                asynchronous: true
                sourceComponent: Column {
                    width: 300
                    StatBarList { objectName: "windowed"; colour: "#7FB77E"; bars: manyBars()" + QByteArray::number(kBarListBars) + R"() }
                    // Enough after it that the making spans several slices, with frames between.
                    Repeater { model: 4000; Text { text: "·"; visible: false } }
                }
            }
            Item { objectName: "below"; width: 1; height: 50 }
        }
    }
    FullBarList { objectName: "reference"; x: 600; width: 300; bars: manyBars()" + QByteArray::number(kBarListBars) + R"() }
)", 1200, 400));
        auto *loader = rig.find("slices");
        QVERIFY(loader);
        // The loader works asynchronously, so the load can return before its content exists. It
        // becomes visible only at Ready, so the list is looked up after this wait.
        QTRY_VERIFY(loader->isVisible());
        QVERIFY(QQuickTest::qWaitForPolish(rig.window.get()));
        auto *list = rig.find("windowed");
        QVERIFY(list);
        const QList<QQuickItem *> reference = referenceBars(rig.find("reference"));
        QCOMPARE(list->height(), rig.find("reference")->height());
        // The 4000 texts behind the list are invisible, and a Column gives no room to invisible
        // items, so the loader is just as high as the list.
        QCOMPARE(rig.find("below")->y(), loader->y() + list->height());
        QMap<int, QQuickItem *> made;
        for (QQuickItem *item : list->childItems())
            if (item->objectName() == QLatin1String("statBar"))
                made.insert(item->property("barIndex").toInt(), item);
        QVERIFY(!made.isEmpty());
        QVERIFY2(made.size() < kBarListBars / 4, qPrintable(QString::number(made.size())));
        // The list starts 120 px down a 300 px view that is not scrolled, so bar 0 is in sight and
        // must be among those made.
        QVERIFY(made.contains(0));
        for (auto bar = made.cbegin(); bar != made.cend(); ++bar) {
            QCOMPARE(bar.value()->y(), reference[bar.key()]->y());
            QCOMPARE(bar.value()->height(), reference[bar.key()]->height());
        }
    }

    // The windowed list draws exactly what its bars drew when all were made.
    void barListDrawsAsTheFullList()
    {
        QVERIFY(rig.load(QByteArray(kBarListPrelude) + R"(
Item {
    x: 20; y: 20
    Column {
        width: 300
        spacing: 20
        StatBarList { objectName: "flatList"; colour: "#7FB77E"; bars: fewBars() }
        StatBarList { colour: "#7FB77E"; gradientColours: ["#8FBC8F", "#B4A7D6"]; bars: fewBars().slice(0, 3) }
    }
    Column {
        x: 340; width: 300
        spacing: 20
        FullBarList { objectName: "fullList"; colour: "#7FB77E"; bars: fewBars() }
        FullBarList { colour: "#7FB77E"; gradientColours: ["#8FBC8F", "#B4A7D6"]; bars: fewBars().slice(0, 3) }
    }
}
)", 680, 560));
        const QImage frame = rig.grab(QStringLiteral("bars_windowed_and_full"));
        auto *windowed = rig.find("flatList");
        auto *full = rig.find("fullList");
        QVERIFY(windowed && full);
        // Each column stacks a second list under the first, so a difference in height here would
        // shift everything below it and spoil the pixel comparison.
        QCOMPARE(windowed->height(), full->height());
        const double dpr = rig.window->devicePixelRatio();
        // The area covers one column of lists. The other column starts 340 px further right at the
        // same height, so moving the rectangle by that much gives its counterpart.
        const QRect left = QRectF(QPointF(20, 20) * dpr, QSizeF(300, 520) * dpr).toRect();
        const QImage a = frame.copy(left);
        const QImage b = frame.copy(left.translated(int(340 * dpr), 0));
        QVERIFY(!a.isNull() && a.size() == b.size());
        // Glyph edges may round a step apart between the two places.
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differing += chartColourNear(a.pixelColor(x, y), b.pixelColor(x, y), 2) ? 0 : 1;
        QCOMPARE(differing, 0);
        // The bars were drawn: the own-coloured track shows.
        int own = 0;
        // Two blank areas would also compare as equal. The bar with its own colour fills half of
        // 300 px, about 150 pixels in each row, so more than 100 matches shows that it was drawn.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                own += chartColourNear(a.pixelColor(x, y), QColor("#E0A040"), 4) ? 1 : 0;
        QVERIFY(own > 100);
    }

    void peopleWithAndWithoutPhotos()
    {
        QVERIFY(rig.load(R"(
StatPersonGrid { objectName: "people"; x: 16; y: 16; width: 436
                 people: [{ id: 1, name: "ada", count: 1, photo: "" }, { id: 2, name: "", count: 0, photo: "" },
                          { id: 3, name: "Ben Okafor", count: 12 }] }
)", 468, 400));
        // An empty photo and one left out both fall back to an initial, so all three people have
        // one. The letter is upper-cased, and an empty name gives a question mark.
        QList<QQuickItem *> initials;
        QQuickItem *cell = nullptr;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem())) {
            if (item->objectName() == QLatin1String("personInitial"))
                initials << item;
            if (item->objectName() == QLatin1String("personCell") && !cell)
                cell = item;
        }
        QCOMPARE(initials.size(), 3);
        QVERIFY(cell);
        QCOMPARE(initials[0]->property("text").toString(), "A");
        QCOMPARE(initials[1]->property("text").toString(), "?");
        QCOMPARE(cell->width(), 100.0);
        // The frame is grabbed for its picture only; no pixel of it is checked.
        rig.grab(QStringLiteral("people"));
    }

    void milestoneHeaderWithoutSubtitle()
    {
        // The parentheses make each milestone an object literal; a bare brace after the colon
        // would be read as a block of statements.
        QVERIFY(rig.load(R"(
Column { width: 600
    MilestoneHeader { milestone: ({ key: "k", title: "Top films of the 1990s", subtitle: null, total: 250, watched: 37, pct: 15 }) }
    MilestoneHeader { objectName: "second"; milestone: ({ key: "k", title: "Series canon", subtitle: "Across the years", total: 40, watched: 40, pct: 100 }) } }
)", 600, 400));
        QList<QQuickItem *> subtitles;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->objectName() == QLatin1String("milestoneSubtitle"))
                subtitles << item;
        // The subtitle item exists in both headers, and a null subtitle only hides it, so the
        // count is 2 and the order follows the headers.
        QCOMPARE(subtitles.size(), 2);
        QVERIFY(!subtitles[0]->isVisible());
        QVERIFY(subtitles[1]->isVisible());
        // The ring's empty title still takes its line.
        QQuickItem *title = nullptr;
        // There is no break, so the title kept is the last one found, from the second header's
        // ring.
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->objectName() == QLatin1String("ringTitle"))
                title = item;
        QVERIFY(title && title->height() > 10);
        rig.grab(QStringLiteral("milestone_headers"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code is included at the
// end, once the class is complete.
QUINTARO_VIEW_TEST_MAIN(TestStatsCharts)
#include "test_stats_charts.moc"
