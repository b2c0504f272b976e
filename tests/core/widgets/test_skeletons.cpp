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

    void bandLightsOnlyTheBlocks()
    {
        // The band held still half way: lit from 180 to 720 px of the 900 px box, full at 450.
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Item { width: 900; height: 200
                Item { id: holder; anchors.fill: parent
                    Rectangle { x: 0; y: 20; width: 400; height: 100; radius: 20; color: "#201E1B" }
                    Rectangle { x: 420; y: 20; width: 140; height: 100; radius: 50; color: "#201E1B" }
                    Item { x: 580; y: 0; width: 40; height: 200; clip: true
                        Rectangle { x: 0; y: 20; width: 100; height: 100; color: "#201E1B" }
                    }
                }
                ShimmerBand { anchors.fill: parent; blocks: holder; t: 0.5; color: "#2A2723" }
            }
        )", 900, 200));
        const QImage frame = rig.grab(QStringLiteral("shimmer_band_still"));
        const auto near = [&frame](int x, int y, QColor want) {
            const QColor seen = frame.pixelColor(x, y);
            return std::abs(seen.red() - want.red()) <= 2 && std::abs(seen.green() - want.green()) <= 2
                   && std::abs(seen.blue() - want.blue()) <= 2;
        };
        const QColor lit(0x2A, 0x27, 0x23), block(0x20, 0x1E, 0x1B), bg(0x0E, 0x0E, 0x0D);
        QVERIFY(near(450, 70, lit));                  // the band's middle, on a block
        QVERIFY(near(315, 70, QColor(0x25, 0x22, 0x1F))); // half way up its ramp
        QVERIFY(near(100, 70, block));                // before the lit part
        QVERIFY(near(410, 70, bg));                   // the gap between two blocks
        QVERIFY(near(450, 10, bg));                   // above the blocks
        QVERIFY(near(422, 22, bg));                   // outside a rounded corner
        QVERIFY(near(650, 70, bg));                   // clipped away with its block
        QVERIFY(!near(600, 70, block));               // the clipped block's shown part is lit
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
