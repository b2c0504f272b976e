// The statistics chart kit: its arithmetic in tables, then the painted ring and columns and the
// bars as a viewer sees them in frame grabs.

#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "features/me/widgets/stats_charts.h"

namespace {

bool chartColourNear(QColor a, QColor b, int tolerance = 16)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The colour a translucent one shows as over the window's background.
QColor shownOverWindow(QColor top, QColor under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

const QColor kChartWindowColour = QColor(0x0E, 0x0E, 0x0D);

} // namespace

class TestStatsCharts : public QObject
{
    Q_OBJECT

    ViewRig rig{{"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Me.Widgets"}};

    QColor at(const QImage &frame, QQuickItem *item, QPointF logical) const
    {
        const QPointF scene = item->mapToScene(logical);
        const double dpr = rig.window->devicePixelRatio();
        return frame.pixelColor(int(scene.x() * dpr), int(scene.y() * dpr));
    }

private slots:
    void trackFractions_data()
    {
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
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(columnShare(values[i], scale), shares[i]);
    }

    void labelsAndCounts()
    {
        QStringList days;
        for (const char *d : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", ""})
            days << columnLabel(QString::fromLatin1(d), true);
        QCOMPARE(days, (QStringList{"M", "T", "W", "T", "F", "S", "S", ""}));
        QCOMPARE(columnLabel(QStringLiteral("Mon"), false), "Mon");
        QCOMPARE(filmCountLabel(1), "1 film");
        QCOMPARE(filmCountLabel(0), "0 films");
        QCOMPARE(filmCountLabel(12), "12 films");
        QCOMPARE(personCellWidth(436), 100.0);
        QCOMPARE(ringSweepDegrees(0), 0.0);
        QCOMPARE(ringSweepDegrees(-5), 0.0);
        QCOMPARE(ringSweepDegrees(37), 37.0 / 100 * 360);
        QCOMPARE(ringSweepDegrees(140), 360.0);
    }

    void settersThatChangeNothingRepaintNothing()
    {
        RingPainterItem ring;
        ring.setPct(37);
        const int after = ring.repaints();
        ring.setPct(37);
        ring.setArcColour(ring.arcColour());
        ring.setTrackColour(ring.trackColour());
        QCOMPARE(ring.repaints(), after);
        ring.setPct(38);
        QCOMPARE(ring.repaints(), after + 1);

        StatColumnsItem columns;
        columns.setColumns({{"a", 1, false}});
        const int painted = columns.repaints();
        columns.setColumns({{"a", 1, false}});
        columns.setAbbreviate(false);
        QCOMPARE(columns.repaints(), painted);
    }

    void rings_data()
    {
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
        auto *ring = rig.find("ringPainter");
        QVERIFY(ring);
        const QImage frame = rig.grab(QStringLiteral("ring_%1").arg(pct));
        const QColor arc = AppColors::instance().accent();
        const QColor track = shownOverWindow(AppColors::alpha(AppColors::instance().fg(), 0.10), kChartWindowColour);
        // On the circle's centre line: twelve o'clock is at (66, 4.5), nine at (4.5, 66).
        const QColor twelve = at(frame, ring, QPointF(66 + 3, 4.5)); // just clockwise of the start
        const QColor nine = at(frame, ring, QPointF(4.5, 66));
        QVERIFY2(chartColourNear(twelve, arcAtTwelve ? arc : track), qPrintable(twelve.name()));
        QVERIFY2(chartColourNear(nine, arcAtNine ? arc : track), qPrintable(nine.name()));
        QCOMPARE(rig.find("ringPercent")->property("text").toString(), QStringLiteral("%1%").arg(pct));
        QCOMPARE(rig.find("ringCount")->property("text").toString(), QStringLiteral("37 of 250"));
        QVERIFY(!rig.find("ringSubtitle")->isVisible());
    }

    void columnsMeasured()
    {
        QVERIFY(rig.load(R"(
StatColumns { objectName: "columns"; x: 20; y: 20; width: 240; chartHeight: 160; colour: "#7FB77E"
              columns: [{ label: "Mon", value: 0 }, { label: "Tue", value: 1 }, { label: "Wed", value: 100, highlighted: true }]
              abbreviate: true }
)", 280, 220));
        auto *columns = qobject_cast<StatColumnsItem *>(rig.find("columns"));
        QVERIFY(columns);
        const QRectF slot = columns->slotRect(2);
        QCOMPARE(columns->barRect(0).height(), 0.0);
        QVERIFY(qAbs(columns->barRect(1).height() - slot.height() * 0.06) < 1e-9);
        QVERIFY(qAbs(columns->barRect(2).height() - slot.height() * 0.85) < 1e-9);
        QCOMPARE(slot.width(), (240.0 - 12) / 3);
        const QImage frame = rig.grab(QStringLiteral("columns_0_1_100"));
        // The tall bar's fill just above the slot's bottom and below its top; the empty column
        // shows only its slot.
        const QColor green("#7FB77E");
        QVERIFY(chartColourNear(at(frame, columns, QPointF(slot.center().x(), slot.bottom() - 3)), green));
        QVERIFY(chartColourNear(at(frame, columns, QPointF(slot.center().x(), slot.bottom() - slot.height() * 0.85 + 4)), green));
        QVERIFY(!chartColourNear(at(frame, columns, QPointF(slot.center().x(), slot.top() + 4)), green));
        const QRectF empty = columns->slotRect(0);
        QVERIFY(!chartColourNear(at(frame, columns, QPointF(empty.center().x(), empty.bottom() - 2)), green));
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
        QCOMPARE(fills.size(), 5);
        QCOMPARE(fills[0]->width(), 300 * 0.06);
        QCOMPARE(fills[1]->width(), 300.0);
        QVERIFY(!fills[2]->isVisible());
        QVERIFY(chartColourNear(at(frame, fills[3], QPointF(fills[3]->width() / 2, 5)), QColor("#E0A040")));
        // The gradient overrides the bar's own colour: sage at its left end, lavender at its right.
        QVERIFY(chartColourNear(at(frame, fills[4], QPointF(6, 5)), QColor("#8FBC8F"), 24));
        QVERIFY(chartColourNear(at(frame, fills[4], QPointF(fills[4]->width() - 6, 5)), QColor("#B4A7D6"), 24));
    }

    void peopleWithAndWithoutPhotos()
    {
        QVERIFY(rig.load(R"(
StatPersonGrid { objectName: "people"; x: 16; y: 16; width: 436
                 people: [{ id: 1, name: "ada", count: 1, photo: "" }, { id: 2, name: "", count: 0, photo: "" },
                          { id: 3, name: "Ben Okafor", count: 12 }] }
)", 468, 400));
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
        rig.grab(QStringLiteral("people"));
    }

    void milestoneHeaderWithoutSubtitle()
    {
        QVERIFY(rig.load(R"(
Column { width: 600
    MilestoneHeader { milestone: ({ key: "k", title: "Top films of the 1990s", subtitle: null, total: 250, watched: 37, pct: 15 }) }
    MilestoneHeader { objectName: "second"; milestone: ({ key: "k", title: "Series canon", subtitle: "Across the years", total: 40, watched: 40, pct: 100 }) } }
)", 600, 400));
        QList<QQuickItem *> subtitles;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->objectName() == QLatin1String("milestoneSubtitle"))
                subtitles << item;
        QCOMPARE(subtitles.size(), 2);
        QVERIFY(!subtitles[0]->isVisible());
        QVERIFY(subtitles[1]->isVisible());
        // The ring's empty title still takes its line.
        QQuickItem *title = nullptr;
        for (QQuickItem *item : ViewRig::descendants(rig.window->contentItem()))
            if (item->objectName() == QLatin1String("ringTitle"))
                title = item;
        QVERIFY(title && title->height() > 10);
        rig.grab(QStringLiteral("milestone_headers"));
    }
};

QUINTARO_VIEW_TEST_MAIN(TestStatsCharts)
#include "test_stats_charts.moc"
