// The painted payment marks: every mark at 32 and 64 px with its disc in the brand's colour, the
// same drawing at any size, and the overlapping rows of the payment method cards.

#include "support/view_rig.h"

#include "features/premium/widgets/payment_marks.h"

#include <QPainter>

namespace {

// Paints one mark alone on a square image. The fill comes first because a new QImage holds
// undefined pixels, and the test of the clear corner reads one the mark should not touch.
QImage painted(PayMark::Value mark, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintPayMark(painter, mark, side);
    return image;
}

// Compares red, green and blue one by one and leaves alpha out. The tolerance allows for smoothed
// edges; callers raise it where scaling or the screen blurs more.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestPaymentMarks : public QObject
{
    Q_OBJECT

private slots:
    // The mark travels as int, so the column needs no registered type for the enum, and it is cast
    // back in the test.
    void discsInTheirColours_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<QColor>("disc");
        QTest::newRow("usdt") << int(PayMark::Usdt) << QColor::fromRgb(QRgb(0x26A17B));
        QTest::newRow("usdc") << int(PayMark::Usdc) << QColor::fromRgb(QRgb(0x2775CA));
        QTest::newRow("btc") << int(PayMark::Btc) << QColor::fromRgb(QRgb(0xF7931A));
        QTest::newRow("eth") << int(PayMark::Eth) << QColor::fromRgb(QRgb(0x627EEA));
        QTest::newRow("sol") << int(PayMark::Sol) << QColor::fromRgb(QRgb(0x000000));
        QTest::newRow("ton") << int(PayMark::Ton) << QColor::fromRgb(QRgb(0x0098EA));
        QTest::newRow("trx") << int(PayMark::Trx) << QColor::fromRgb(QRgb(0xFF001F));
        QTest::newRow("bnb") << int(PayMark::Bnb) << QColor::fromRgb(QRgb(0xF3BA2F));
        QTest::newRow("paypal") << int(PayMark::PayPal) << QColor::fromRgb(QRgb(0x003087));
        QTest::newRow("card") << int(PayMark::Card) << QColor::fromRgb(QRgb(0x3D3D42));
    }

    void discsInTheirColours()
    {
        QFETCH(int, mark);
        QFETCH(QColor, disc);
        const auto value = PayMark::Value(mark);
        QCOMPARE(payMarkColor(value), disc);
        for (int side : {32, 64}) {
            const QImage image = painted(value, side);
            // The disc's rim, clear of every glyph; the corners stay clear.
            QVERIFY(near(image.pixelColor(side / 2, side / 16), disc));
            // The rim was read at (16, 2) for 32 px and at (32, 4) for 64 px, the same relative
            // spot. The corner lies outside the disc, so it must still be fully transparent.
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            // A glyph is drawn on the disc: something in the middle third differs from the disc.
            bool glyph = false;
            // For 32 px this covers 10 to 20 in both directions. One pixel further than 40 from
            // the disc in some channel is enough, and the loops stop there.
            for (int y = side / 3; y < 2 * side / 3 && !glyph; ++y)
                for (int x = side / 3; x < 2 * side / 3 && !glyph; ++x)
                    glyph = !near(image.pixelColor(x, y), disc, 40);
            QVERIFY2(glyph, qPrintable(QStringLiteral("no glyph at %1").arg(side)));
        }
        // The same drawing at twice the size.
        const QImage small = painted(value, 32);
        // The large drawing is scaled down to 32 px, so the two can be compared pixel by pixel.
        const QImage large = painted(value, 64).scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int differing = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                differing += !near(small.pixelColor(x, y), large.pixelColor(x, y), 70);
        // Smoothing makes some edge pixels differ, so up to 39 of the 1024 may be further apart
        // than 70.
        QVERIFY2(differing < 40, qPrintable(QString::number(differing)));
    }

    void everyMarkOnScreen()
    {
        ViewRig rig({"Quintaro.Theme", "Quintaro.Widgets", "Quintaro.Premium.Widgets"});
        QVERIFY(rig.load(R"(
            Column {
                x: 16; y: 16; spacing: 16
                Row { spacing: 12; Repeater { model: 10; PayMarkIcon { size: 32; width: 32; height: 32; mark: index } } }
                Row { spacing: 12; Repeater { model: 10; PayMarkIcon { size: 64; width: 64; height: 64; mark: index } } }
                PayMarkRow { objectName: "cryptoRow"; size: 16; marks: [0, 1, 2, 3, 4, 5, 6, 7] }
                PayMarkRow { objectName: "patreonRow"; size: 18; marks: [PayMark.PayPal, PayMark.Card] }
            })", 800, 260));
        QQuickItem *crypto = rig.find("cryptoRow");
        QQuickItem *patreon = rig.find("patreonRow");
        QVERIFY(crypto && patreon);
        // Neighbours overlap by 6 px: eight marks of 16 advance by 10, so 7 * 10 + 16 = 86. Below,
        // two marks of 18 advance by 12, so 12 + 18 = 30.
        QCOMPARE(crypto->width(), 86.0);
        QCOMPARE(crypto->height(), 16.0);
        QCOMPARE(patreon->width(), 30.0);
        QCOMPARE(patreon->height(), 18.0);
        const QImage frame = rig.grab(QStringLiteral("payment_marks"));
        QVERIFY(!frame.isNull());
        // The later mark covers the right edge of the one before it: at the overlap the card shows.
        const qreal dpr = frame.devicePixelRatio();
        // The second mark starts at 12 and the first ends at 18, so 15 is the middle of the
        // overlap, at half the height. The point is in logical units and is multiplied by the
        // pixel ratio to address the grabbed frame.
        const QPointF overlap = patreon->mapToScene(QPointF(12 + 3, 9));
        // Either the card's disc or the light colour may lie at this point. PayPal's blue is
        // further than 30 from both, so it would fail if the first mark were on top.
        QVERIFY(near(frame.pixelColor((overlap * dpr).toPoint()), QColor::fromRgb(QRgb(0x3D3D42)), 30)
                || near(frame.pixelColor((overlap * dpr).toPoint()), QColor::fromRgb(QRgb(0xF5F5F7)), 30));
    }
};

QUINTARO_VIEW_TEST_MAIN(TestPaymentMarks)
#include "test_payment_marks.moc"
