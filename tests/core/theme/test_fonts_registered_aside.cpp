// The shipped families registered on a thread of their own, as the program's start-up does: once
// waited for, each is there under the name the views ask for, as when registered in place.

#include "core/theme/app_fonts.h"
#include "core/theme/app_typography.h"

#include "support/test_main.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#include <cmath>

class TestFontsRegisteredAside : public QObject
{
    Q_OBJECT

private slots:
    void theFamiliesAreThereUnderTheirNames_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::newRow("Lufga 600") << "Lufga" << 600;
        QTest::newRow("GeistMono 500") << "GeistMono" << 500;
        QTest::newRow("Urbanist 400") << "Urbanist" << 400;
        QTest::newRow("Fraunces 400") << "Fraunces" << 400;
    }
    void theFamiliesAreThereUnderTheirNames()
    {
        QCOMPARE(installAppTheme(), QStringList());
        QFETCH(QString, family);
        QFETCH(int, weight);
        const QFontInfo info(AppTypography::sizedFont(family, 13.5, weight, {}));
        QCOMPARE(info.weight(), weight);
        QVERIFY2(!info.family().contains(u"DejaVu"), qPrintable(info.family()));
        QVERIFY(QFontInfo(QFont(family)).family() != QFontInfo(QFont(QStringLiteral("NoSuchFamily"))).family());
    }

    void theDefaultFontIsTheBodyStyle()
    {
        QCOMPARE(QGuiApplication::font(), AppTypography::bodyStyle(14).font());
    }
};

QUINTARO_TEST_ENTRY(argc, argv)
{
    QGuiApplication app(argc, argv);
    startRegisteringAppFonts();
    TestFontsRegisteredAside test;
    const int result = QTest::qExec(&test, argc, argv);
    waitForAppFonts();
    return result;
}

#include "test_fonts_registered_aside.moc"
