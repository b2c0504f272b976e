// What the settings tab's cards show of a folder and of a code: the folder's subtitle and the
// label a select pill takes.

#include "features/me/widgets/me_settings/download_location_card_controller.h"
#include "features/me/widgets/me_settings/subtitles_card_controller.h"
#include "support/test_main.h"

#include <QTest>

// Calls static functions of two card controllers directly, so no controller instance, client or
// window is needed. The folder check is table-driven: Qt Test runs folderSubtitle once for each
// row that folderSubtitle_data adds, and the row's columns are fetched by name. The code check
// looks labels up in the option lists that the controller itself supplies, so a changed list shows
// up here too.
class TestSettingsTabParts : public QObject
{
    Q_OBJECT

private slots:
    void folderSubtitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("two pieces below a drive: whole") << "D:\\Films" << "D:\\Films" << "D:\\Films";
        QTest::newRow("one piece: whole") << "Quintaro" << "Quintaro" << "Quintaro";
        // The doubled and the trailing backslash add no pieces: D: and Films are all there is, the
        // label covers both, and the path comes back exactly as given.
        QTest::newRow("empty pieces do not count") << "D:\\\\Films\\" << "D:\\Films" << "D:\\\\Films\\";
        // Of the five pieces C:, Users, ada, Downloads and Quintaro the label holds the last two,
        // so the first three shrink to an ellipsis.
        QTest::newRow("the default below a profile") << "C:\\Users\\ada\\Downloads\\Quintaro" << "Downloads\\Quintaro"
                                                     << "…\\Downloads\\Quintaro";
        // The separator after the ellipsis follows the label, not the path: this path has only
        // slashes, yet the result gets a backslash.
        QTest::newRow("slashes, a label with a backslash") << "/home/ada/Downloads/Quintaro" << "Downloads\\Quintaro"
                                                           << "…\\Downloads\\Quintaro";
        QTest::newRow("a label without one: a slash") << "/srv/media/films" << "films" << "…/films";
    }

    void folderSubtitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        QFETCH(QString, subtitle);
        QCOMPARE(DownloadLocationCardController::tailPath(path, label), subtitle);
    }

    void optionLabels()
    {
        const QVariantList codepages = SubtitlesCardController::codepageOptions();
        QCOMPARE(codepages.size(), 9);
        QCOMPARE(SubtitlesCardController::optionLabel(codepages, QStringLiteral("auto")), QStringLiteral("Detect automatically"));
        QCOMPARE(SubtitlesCardController::optionLabel(codepages, QStringLiteral("cp1252")),
                 QStringLiteral("Western European (Windows-1252)"));
        // No option with the code: the code itself.
        QCOMPARE(SubtitlesCardController::optionLabel(codepages, QStringLiteral("koi8-r")), QStringLiteral("koi8-r"));
        // The second and third rows offer "None" (the empty code) first; the first row does not.
        const QVariantList fallback = SubtitlesCardController::fallbackOptions();
        // An option is a list of the code and then its label.
        QCOMPARE(fallback.first().toList(), (QVariantList{QString(), QStringLiteral("None")}));
        QCOMPARE(fallback.size(), SubtitlesCardController::languageOptions().size() + 1);
        // Without a "None" row the empty code is unknown like any other, so it comes back as
        // itself.
        QCOMPARE(SubtitlesCardController::optionLabel(SubtitlesCardController::languageOptions(), QString()), QString());
        QCOMPARE(SubtitlesCardController::optionLabel(fallback, QString()), QStringLiteral("None"));
        QCOMPARE(SubtitlesCardController::optionLabel(fallback, QStringLiteral("ara")), QStringLiteral("Arabic"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSettingsTabParts)
#include "test_settings_tab_parts.moc"
