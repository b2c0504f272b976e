// The search overlay's frosted page: a blur that spreads a point as a Gaussian of the asked width
// and keeps its light, and a frosted item that shows the part of the page lying under it.

#include "features/search/frosted_image.h"
#include "features/search/frosted_page.h"

#include "support/test_main.h"

#include <QPainter>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

namespace {

// The spread of the blurred image's light around its centre, along the rows.
struct Spread {
    double total = 0;
    double mean = 0;
    double variance = 0;
};

Spread spreadOf(const QImage &image, int row)
{
    Spread s;
    for (int x = 0; x < image.width(); ++x) {
        const double v = qAlpha(image.pixel(x, row));
        s.total += v;
        s.mean += v * x;
    }
    s.mean /= s.total;
    for (int x = 0; x < image.width(); ++x)
        s.variance += qAlpha(image.pixel(x, row)) * (x - s.mean) * (x - s.mean);
    s.variance /= s.total;
    return s;
}

// A page whose left half is red and right half blue, as a window grab of that size would be.
QImage halves(QSize size)
{
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::blue);
    QPainter p(&page);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    return page;
}

// What the item draws, alone in a green window of its size.
QImage frostDrawnIn(FrostedImage &item)
{
    QQuickWindow window;
    window.setColor(Qt::green);
    window.resize(item.size().toSize());
    item.setParentItem(window.contentItem());
    window.show();
    QImage image;
    if (QTest::qWaitForWindowExposed(&window))
        image = window.grabWindow();
    item.setParentItem(nullptr);
    return image;
}

bool nearColour(const QColor &seen, const QColor &expected)
{
    return qAbs(seen.red() - expected.red()) < 8 && qAbs(seen.green() - expected.green()) < 8
           && qAbs(seen.blue() - expected.blue()) < 8;
}

} // namespace

class TestFrostedPage : public QObject
{
    Q_OBJECT

private slots:
    void aPointSpreadsAsAGaussian_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::newRow("backdrop") << FrostedPage::kBackdropSigma / FrostedPage::kScale;
        QTest::newRow("panel") << FrostedPage::kPanelSigma / FrostedPage::kScale;
        QTest::newRow("wide") << 9.0;
    }
    void aPointSpreadsAsAGaussian()
    {
        QFETCH(double, sigma);
        // A bright vertical line: its light spreads along the rows only.
        QImage line(121, 9, QImage::Format_ARGB32_Premultiplied);
        line.fill(Qt::transparent);
        for (int y = 0; y < line.height(); ++y)
            line.setPixel(60, y, qRgba(255, 255, 255, 255));
        const QImage blurred = gaussianBlurred(line, sigma);
        const Spread s = spreadOf(blurred, 4);
        QVERIFY2(qAbs(s.total - 255) < 255 * 0.1, qPrintable(QString::number(s.total)));
        QVERIFY2(qAbs(s.mean - 60) < 0.5, qPrintable(QString::number(s.mean)));
        QVERIFY2(qAbs(std::sqrt(s.variance) - sigma) < sigma * 0.12, qPrintable(QString::number(std::sqrt(s.variance))));
        // An even field stays as it was, up to its edges.
        QImage even(40, 30, QImage::Format_ARGB32_Premultiplied);
        even.fill(QColor(30, 60, 90));
        const QImage flat = gaussianBlurred(even, sigma);
        QCOMPARE(flat.pixelColor(0, 0), QColor(30, 60, 90));
        QCOMPARE(flat.pixelColor(39, 29), QColor(30, 60, 90));
    }

    void anItemShowsThePageUnderIt_data()
    {
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("over the left half") << QPointF(40, 200) << QColor(Qt::transparent) << QColor(Qt::red);
        QTest::newRow("over the right half") << QPointF(760, 200) << QColor(Qt::transparent) << QColor(Qt::blue);
        QTest::newRow("tinted") << QPointF(40, 200) << QColor(0, 0, 0, 128) << QColor(127, 0, 0);
    }
    void anItemShowsThePageUnderIt()
    {
        QFETCH(QPointF, position);
        QFETCH(QColor, tint);
        QFETCH(QColor, expected);
        FrostedPage page;
        page.take(halves(QSize(1280, 800)), QSizeF(1280, 800));
        QVERIFY(!page.isEmpty());
        QCOMPARE(page.backdrop().size(), QSize(320, 200));

        FrostedImage item;
        item.setPage(&page);
        item.setPanel(true);
        item.setRadius(24);
        item.setTint(tint);
        item.setSize(QSizeF(400, 300));
        item.setPagePosition(position);
        const QImage drawn = frostDrawnIn(item);
        QVERIFY(!drawn.isNull());
        // The middle of the item lies well inside one half of the page; its corners are round and
        // show what lies under the item.
        QVERIFY2(nearColour(drawn.pixelColor(200, 150), expected), qPrintable(drawn.pixelColor(200, 150).name()));
        QVERIFY2(nearColour(drawn.pixelColor(200, 1), expected), qPrintable(drawn.pixelColor(200, 1).name()));
        QCOMPARE(drawn.pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(drawn.pixelColor(399, 299), QColor(Qt::green));

        // The panel grows: the same page, further down.
        item.setSize(QSizeF(400, 600));
        item.setPagePosition(position + QPointF(0, 100));
        const QImage grown = frostDrawnIn(item);
        QVERIFY2(nearColour(grown.pixelColor(200, 500), expected), qPrintable(grown.pixelColor(200, 500).name()));
        QCOMPARE(grown.pixelColor(0, 599), QColor(Qt::green));
    }

    void aPageSmallerThanTheItemLeavesTheRestUndrawn()
    {
        FrostedPage page;
        page.take(halves(QSize(400, 200)), QSizeF(400, 200));
        FrostedImage item;
        item.setPage(&page);
        item.setSize(QSizeF(400, 300));
        const QImage drawn = frostDrawnIn(item);
        QVERIFY(nearColour(drawn.pixelColor(100, 100), Qt::red));
        QCOMPARE(drawn.pixelColor(100, 250), QColor(Qt::green));
    }

    void anEmptyPageDrawsNothing()
    {
        FrostedPage page;
        page.take(QImage(), QSizeF(1280, 800));
        QVERIFY(page.isEmpty());
        FrostedImage item;
        item.setPage(&page);
        QVERIFY(item.empty());
        item.setSize(QSizeF(100, 100));
        const QImage drawn = frostDrawnIn(item);
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn.pixelColor(50, 50), QColor(Qt::green));
    }
};

QUINTARO_TEST_MAIN(TestFrostedPage)
#include "test_frosted_page.moc"
