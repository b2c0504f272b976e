#include "support/view_rig.h"

#include "core/theme/app_colors.h"

// Skeleton placeholders: their sizes, and the shimmer that sweeps only while animations are on.
class TestSkeletons : public QObject
{
    Q_OBJECT

private slots:
    void lineSizes()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Column { x: 20; y: 20; width: 300; spacing: 10
                SkeletonLine { objectName: "half"; height: 12; widthFactor: 0.5 }
                SkeletonLine { objectName: "full"; height: 16 }
                SkeletonLine { objectName: "fixed"; height: 30; lineWidth: 120 }
            }
        )", 360, 160));
        auto *half = rig.find("half")->property("block").value<QQuickItem *>();
        QCOMPARE(half->width(), 150.0);
        QCOMPARE(half->height(), 12.0);
        QCOMPARE(half->x(), 0.0);
        QCOMPARE(half->property("radius").toReal(), 6.0);
        QCOMPARE(rig.find("full")->property("block").value<QQuickItem *>()->width(), 300.0);
        QCOMPARE(rig.find("fixed")->property("block").value<QQuickItem *>()->width(), 120.0);
    }

    void railLaysOutCardsAndSweeps()
    {
        ViewRig rig;
        QVERIFY(rig.load(R"(Item { width: parent.width; SkeletonRail { objectName: "rail"; extraLine: true; count: 6 } })",
                         900, 360));
        auto *rail = rig.find("rail");
        QVERIFY(std::abs(rail->height() - 333.28) < 1e-9);
        QVERIFY(rail->property("sweeping").toBool());
        QList<QQuickItem *> cards;
        for (QQuickItem *i : ViewRig::descendants(rail))
            if (i->property("extraLine").isValid() && i->property("cardWidth").isValid())
                cards << i;
        QCOMPARE(cards.size(), 6);
        std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({0, 0}).x() < b->mapToScene({0, 0}).x();
        });
        for (int i = 0; i < cards.size(); ++i)
            QVERIFY(std::abs(cards[i]->mapToScene({0, 0}).x() - (16 + i * 163.6)) < 1e-6);
        // Mid-sweep, the band lights the blocks but never the gaps between them.
        rail->setProperty("t", 0.5);
        const QImage frame = rig.grab(QStringLiteral("skeleton_rail"));
        const QColor gap = frame.pixelColor(16 + 153 + 5, 100); // the 10 px between two cards
        QCOMPARE(gap, QColor(0x0E, 0x0E, 0x0D));
    }

    void noSweepWithAnimationsOff()
    {
        MotionOff off;
        ViewRig rig;
        QVERIFY(rig.load(R"(Item { width: parent.width; SkeletonRail { objectName: "rail"; count: 3 } })", 600, 330));
        auto *rail = rig.find("rail");
        QVERIFY(std::abs(rail->height() - 309.28) < 1e-9);
        QVERIFY(!rail->property("sweeping").toBool());
        QVERIFY(!rail->findChild<QQuickItem *>(QStringLiteral("shimmerBand"))->isVisible());
        const QImage frame = rig.grab(QStringLiteral("skeleton_rail_still"));
        QCOMPARE(frame.pixelColor(16 + 70, 100), AppColors::instance().placeholder());
        // Turned on again, it sweeps again.
        Motion::instance().setAnimationsOff(false);
        QVERIFY(rail->property("sweeping").toBool());
    }
};

QUINTARO_VIEW_TEST_MAIN(TestSkeletons)
#include "test_skeletons.moc"
