// The search overlay's frosted page: a blur that spreads a point as a Gaussian of the asked width
// and keeps its light, and a frosted item that shows the part of the page lying under it.

#include "features/search/frosted_image.h"
#include "features/search/frosted_page.h"

#include "support/test_main.h"

#include <QPainter>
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
        QTest::addColumn<QColor>("expected");
        QTest::newRow("over the left half") << QPointF(40, 200) << QColor(Qt::red);
        QTest::newRow("over the right half") << QPointF(760, 200) << QColor(Qt::blue);
    }
    void anItemShowsThePageUnderIt()
    {
        QFETCH(QPointF, position);
        QFETCH(QColor, expected);
        FrostedPage page;
        page.take(halves(QSize(1280, 800)), QSizeF(1280, 800));
        QVERIFY(!page.isEmpty());
        QCOMPARE(page.backdrop().size(), QSize(320, 200));

        FrostedImage item;
        item.setPage(&page);
        item.setPanel(true);
        item.setRadius(24);
        item.setSize(QSizeF(400, 300));
        item.setPagePosition(position);
        QImage painted(400, 300, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        QPainter painter(&painted);
        item.paint(&painter);
        painter.end();
        // The middle of the item lies well inside one half of the page; its corners are round.
        const QColor middle = painted.pixelColor(200, 150);
        QVERIFY2(qAbs(middle.red() - expected.red()) < 8 && qAbs(middle.blue() - expected.blue()) < 8,
                 qPrintable(middle.name()));
        QCOMPARE(painted.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(painted.pixelColor(200, 0).alpha(), 255);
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
        QImage painted(100, 100, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        QPainter painter(&painted);
        item.paint(&painter);
        painter.end();
        QCOMPARE(painted.pixelColor(50, 50).alpha(), 0);
    }
};

QUINTARO_TEST_MAIN(TestFrostedPage)
#include "test_frosted_page.moc"
