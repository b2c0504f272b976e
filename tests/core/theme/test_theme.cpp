/*
 * Checks the dark theme from its values up to its pixels. The first tests call the C++ side
 * directly: blending of palettes, text styles, registered fonts, SVG text for icons and the
 * outlines of the navigation marks. The last one loads a QML scene that uses the same parts, grabs
 * a picture of it and compares pixels and item properties. It then gives a text field the focus
 * and reads its outline again.
 */
#include "support/view_rig.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_typography.h"
#include "core/theme/icon_svg.h"
#include "core/theme/nav_icon.h"

#include <QFontInfo>

// Colours, type, fonts and icons of the one dark theme.
class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void paletteLerp()
    {
        // A reference to the theme's own palette; the changes below go into a copy.
        const AppPalette &dark = AppPalette::dark();
        AppPalette other = dark;
        other.bg = Qt::white;
        other.accent = QColor(0, 0, 0, 0);
        // Both ends are compared without tolerance, so at 0 and 1 the blend must give back the
        // exact colours. The accent goes to transparent black, which covers the alpha channel as
        // well.
        QCOMPARE(dark.lerp(&other, 0), dark);
        QCOMPARE(dark.lerp(&other, 1), other);
        // Without a target there is nothing to blend towards, and the palette comes back unchanged
        // even halfway.
        QCOMPARE(dark.lerp(nullptr, 0.5), dark);
        QCOMPARE(dark.roles().size(), std::size_t(19));
        // Pins the order of the list as well as the colour: index 17 counts from zero. fromRgba
        // reads the top byte as alpha, which the plain QRgb constructor of QColor would ignore.
        QCOMPARE(dark.roles()[17], QColor::fromRgba(0xFFE8A13A));
    }

    void styleBuilders()
    {
        const AppTextStyle head = AppTypography::headStyle(14);
        QCOMPARE(head.family, QStringLiteral("Lufga"));
        QCOMPARE(head.weight, 600);
        QCOMPARE(head.letterSpacing, std::optional<double>(-0.2));
        // Unset is different from zero: colour and height stay empty when the caller gives none.
        QVERIFY(!head.color && !head.height);
        // An explicit 0 must be kept and not be mistaken for "not given", which would bring back
        // -0.2.
        QCOMPARE(AppTypography::headStyle(14, {}, {}, 0).letterSpacing, std::optional<double>(0));

        const AppTextStyle body = AppTypography::bodyStyle(14);
        QCOMPARE(body.family, QStringLiteral("GeistMono"));
        QCOMPARE(body.weight, 400);
        QVERIFY(!body.color && !body.height && !body.letterSpacing);

        const AppTextStyle prose = AppTypography::proseStyle(Qt::red, 14);
        QCOMPARE(prose.height, std::optional<double>(1.45));
        QCOMPARE(prose.weight, 400);

        const auto theme = AppTypography::textTheme(AppPalette::dark().fg, AppPalette::dark().muted);
        QCOMPARE(theme.displayLarge.size, 32.0);
        QCOMPARE(theme.displayLarge.weight, 700);
        QCOMPARE(theme.headlineMedium.weight, 500);
        // The second colour handed to textTheme is the one used for small body text.
        QCOMPARE(theme.bodySmall.color, std::optional<QColor>(AppPalette::dark().muted));
        QCOMPARE(theme.labelMedium.weight, 500);
        QVERIFY(!theme.labelSmall.letterSpacing);
    }

    void fontsAreThereUnderTheirNames_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::newRow("Lufga 600") << "Lufga" << 600;
        QTest::newRow("Lufga 300") << "Lufga" << 300;
        QTest::newRow("GeistMono 500") << "GeistMono" << 500;
        QTest::newRow("JetBrainsMono 400") << "JetBrainsMono" << 400;
        QTest::newRow("Urbanist 400") << "Urbanist" << 400;
    }
    // Runs once per row in one process, so registerAppFonts is called again each time and must
    // return an empty list on repeated calls too.
    void fontsAreThereUnderTheirNames()
    {
        QCOMPARE(registerAppFonts(), QStringList());
        QFETCH(QString, family);
        QFETCH(int, weight);
        const QFont font = AppTypography::sizedFont(family, 13.5, weight, {});
        // QFontInfo describes the font that was really matched, not the one asked for, so a
        // missing family or weight shows up here.
        const QFontInfo info(font);
        QCOMPARE(info.weight(), weight);
        QVERIFY2(!info.family().contains(u"DejaVu"), qPrintable(info.family()));
        // Half a pixel of tolerance, so anything from 13 to 14 passes for the requested 13.5.
        QVERIFY(std::abs(info.pixelSize() - 13.5) <= 0.5);
        // The family of the fallback would be a different one.
        QVERIFY(QFontInfo(QFont(family)).family() != QFontInfo(QFont(QStringLiteral("NoSuchFamily"))).family());
    }

    void iconDocuments()
    {
        // An icon is a list of pairs, each a tag name and its attributes. The "key" entry is there
        // to show that it does not reach the document, and the two stroke widths differ so that
        // they can be told apart.
        const QVariantList icon{QVariantList{"path", QVariantMap{{"d", "M5 14L8.5 17.5L19 6.5"}, {"key", "0"},
                                                                 {"stroke", "currentColor"}, {"strokeWidth", "1.5"},
                                                                 {"strokeLinecap", "round"}}},
                                QVariantList{"circle", QVariantMap{{"cx", "12"}, {"cy", "12"}, {"r", "10"},
                                                                   {"strokeWidth", "1.7"}}}};
        QColor white(Qt::white);
        white.setAlphaF(0.85f);
        const QString own = iconSvgDocument(icon, white, std::nullopt);
        QVERIFY(own.contains(u"stroke-width=\"1.5\""));
        QVERIFY(own.contains(u"stroke-width=\"1.7\""));
        // The closing quote is left out on purpose: QColor stores alpha as an integer, so 0.85 may
        // come back with more digits behind it.
        QVERIFY(own.contains(u"stroke-opacity=\"0.85"));
        QVERIFY(own.contains(u"stroke-linecap=\"round\""));
        QVERIFY(own.contains(u"fill=\"none\""));
        QVERIFY(!own.contains(u"key="));
        const QString forced = iconSvgDocument(icon, white, 2.0);
        // A forced width replaces both of the icon's own widths, 1.5 and 1.7, and is written
        // without a decimal point.
        QCOMPARE(forced.count(u"stroke-width=\"2\""), 2);
    }

    void navGlyphGeometry()
    {
        // The first subpath is the top bar of the mark, 8 wide and 1 high, so the order in which
        // the path is built matters here.
        const auto polys = navGlyphPath(NavMark::Collection, 2.0).toSubpathPolygons();
        const QRectF top = polys.first().boundingRect();
        QVERIFY(std::abs(top.left() - 8) < 1e-6 && std::abs(top.top() - 4.2) < 1e-6);
        QVERIFY(std::abs(top.right() - 16) < 1e-6 && std::abs(top.bottom() - 5.2) < 1e-6);
        // The home glyph's rounded corners end where its lines begin.
        const QRectF home = navGlyphPath(NavMark::Home, 2.0).boundingRect();
        // boundingRect follows the curves themselves and not their control points, so rounded
        // corners do not widen the box by design.
        QVERIFY(std::abs(home.left() - 3) < 1e-6 && std::abs(home.right() - 21) < 1e-6);
        QVERIFY(std::abs(home.top() - 4) < 1e-6 && std::abs(home.bottom() - 21) < 1e-6);
        const QRectF download = navGlyphPath(NavMark::Download, 2.0).boundingRect();
        QVERIFY(std::abs(download.bottom() - 21) < 1e-6);
    }

    void iconsSeenOnScreen()
    {
        // The scene holds two black squares of 96 with the same white stroke, the second inside a
        // half-transparent item. They stand next to each other in a row with a spacing of 12, and
        // the pixel checks below rely on these sizes.
        ViewRig rig;
        QVERIFY(rig.load(R"(
            Column { x: 12; y: 12; spacing: 12
                Flow { width: 460; spacing: 12
                    Repeater {
                        model: [Icons.check, Icons.chevronRight, Icons.infoCircle, Icons.warningTriangle, Icons.downloadTray,
                                Icons.playCircle, Icons.bookmarkCheck, Icons.bookmarkAdd, Icons.eye, Icons.downloadLine,
                                Icons.imageFrame, Icons.headset]
                        AppIcon { icon: modelData; size: 28; color: AppColors.fg }
                    }
                    SolidIcon { icon: Icons.solidStar; size: 28; color: "#FBBF24" }
                    SolidIcon { icon: Icons.solidPlay; size: 28 }
                    SolidIcon { icon: Icons.solidPause; size: 28 }
                }
                Row { spacing: 12
                    Repeater { model: 6
                        NavIcon { mark: index; size: 20; strokeWidth: 2.0; color: AppColors.fg } }
                    Repeater { model: 6
                        NavIcon { mark: index; size: 40; strokeWidth: 1.4; color: AppColors.muted } }
                }
                Row { spacing: 12
                    Rectangle { width: 96; height: 96; color: "black"
                        AppIcon { objectName: "full"; anchors.fill: parent; size: 96; strokeWidth: 6
                                  icon: [["path", { d: "M2 12H22" }]]; color: Qt.rgba(1, 1, 1, 0.85) } }
                    Rectangle { width: 96; height: 96; color: "black"
                        Item { anchors.fill: parent; opacity: 0.5
                            AppIcon { anchors.fill: parent; size: 96; strokeWidth: 6
                                      icon: [["path", { d: "M2 12H22" }]]; color: Qt.rgba(1, 1, 1, 0.85) } } }
                    AppTextField { objectName: "field"; width: 200; hint: "Search titles" }
                }
                AppText { text: "Lufga 600 — The quick brown fox"; font: AppTypography.head(20) }
                AppText { text: "GeistMono 400 — 0123456789"; font: AppTypography.body(14) }
                AppText { text: "Urbanist — reading text for plots and notes."; font: AppTypography.prose(15) }
                AppText { text: "<b>not bold</b>"; objectName: "plain" }
            }
        )", 484, 520));
        const QImage frame = rig.grab(QStringLiteral("theme_icons_and_type"));
        auto *full = rig.find("full");
        // The middle of the first square, which the horizontal stroke crosses. The scene position
        // is used directly as an image position, which holds at a device pixel ratio of 1.
        const QPoint mid = full->mapToScene(QPointF(48, 48)).toPoint();
        // A stroke at alpha 0.85 over black, and the same inside an opacity of 0.5.
        QVERIFY(std::abs(frame.pixelColor(mid).red() - 217) <= 3);
        // 108 to the right is one square and one gap, 96 + 12, hence the same spot in the second
        // square. The values follow from 0.85 * 255 = 217 and half of that, 108; the tolerance of
        // 3 takes up rounding.
        QVERIFY(std::abs(frame.pixelColor(mid + QPoint(108, 0)).red() - 108) <= 3);
        QCOMPARE(rig.find("plain")->property("textFormat").toInt(), 0 /* PlainText */);

        auto *field = rig.find("field");
        auto *outline = field->findChild<QQuickItem *>(QStringLiteral("fieldOutline"));
        // The border is a grouped property, reached here as a QObject. The lambda fetches it anew
        // for each check, so the later ones see the focused state.
        auto border = [&] { return outline->property("border").value<QObject *>(); };
        QCOMPARE(border()->property("width").toReal(), 1.0);
        QCOMPARE(border()->property("color").value<QColor>(), QColor::fromRgba(0xFF2E2A26));
        QCOMPARE(outline->property("color").value<QColor>(), QColor::fromRgba(0xFF161513));
        field->forceActiveFocus();
        // Read straight after the focus change, with no wait in between, so width and colour have
        // to switch at once and not through an animation.
        QCOMPARE(border()->property("width").toReal(), 1.5);
        QCOMPARE(border()->property("color").value<QColor>(), QColor::fromRgba(0xFFE8A13A));
        rig.grab(QStringLiteral("theme_field_focused"));
    }
};

QUINTARO_VIEW_TEST_MAIN(TestTheme)
#include "test_theme.moc"
