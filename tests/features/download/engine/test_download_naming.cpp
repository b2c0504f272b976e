// The naming rules of the download folder: folder names, file names, the path cap, reserved
// device names and short labels; every name they give stays one plain name in its folder.

#include "features/download/engine/download_location.h"
#include "features/download/engine/download_paths.h"

#include "support/test_main.h"

#include <QTest>

namespace {

// 31 characters long. By the budget that pathCap_data() works with, it leaves 259 - 31 - 1 - 5 =
// 222 units for a name, so the tests using this folder do not reach the path cap.
const QString kFolder = QStringLiteral("/home/viewer/Downloads/Quintaro");

// Repeats a whole string, not a character, so the length is n times that of the unit: an emoji
// counts as two QChars. Zero or a negative n gives an empty string.
QString repeat(const QString &unit, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += unit;
    return out;
}

// A name the rules give: one plain segment that joined to its folder stays in it, whole
// characters only, and with ".part" within one file-system name.
void checkPlain(const QString &name, const QString &folder)
{
    // A failed check returns from this helper only. The calling test goes on, but counts as
    // failed.
    QVERIFY2(downloadpaths::isPlainName(name), qPrintable(name));
    QVERIFY(downloadpaths::liesUnder(downloadpaths::join(folder, name), folder));
    // Half of a surrogate pair has no UTF-8 form and comes back as a replacement character, so the
    // round trip would no longer equal the name.
    QCOMPARE(QString::fromUtf8(name.toUtf8()), name); // no half surrogate pair
    // Counted in UTF-8 bytes, not in characters. The 5 is the length of ".part", which a download
    // carries until it is finished.
    QVERIFY(name.toUtf8().size() + 5 <= DownloadLocation::kNameBytes);
}

} // namespace

// Nearly all the tests here are tables: Qt Test runs the "_data" slot first, then the slot of the
// same name once for each row. The rules are static functions on plain strings, so no rig, store
// or disk is needed.
class TestDownloadNaming : public QObject
{
    Q_OBJECT

private slots:
    void folderNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected"); // empty: no folder name
        QTest::newRow("plain") << QStringLiteral("  The Show  ") << QStringLiteral("The Show");
        // The colon, the slash and the question mark each become a space. Runs of spaces then
        // shrink to one and the last one is trimmed away.
        QTest::newRow("forbidden become spaces, collapsed")
            << QStringLiteral("Who: What / Why?") << QStringLiteral("Who What Why");
        QTest::newRow("only forbidden") << QStringLiteral("???") << QString();
        // Windows reserves "con" in any case of letters. An underscore in front frees the name and
        // keeps the title readable.
        QTest::newRow("reserved") << QStringLiteral("Con") << QStringLiteral("_Con");
        QTest::newRow("dots only") << QStringLiteral("..") << QString();
        // Only the dots at the end go. The one after "Mr" is inside the name and stays.
        QTest::newRow("trailing dots") << QStringLiteral("Mr. Robot...") << QStringLiteral("Mr. Robot");
        // A tab, a newline and a real NUL, added as QChar(0), each turn into one space like the
        // forbidden characters.
        QTest::newRow("control characters") << QStringLiteral("A\tB\nC") + QChar(0) + QStringLiteral("D")
                                            << QStringLiteral("A B C D");
        // U+202E and U+2066 change the direction in which text is shown. Both become spaces: the
        // first is then trimmed from the front, the second stays as a gap.
        QTest::newRow("bidi override") << QStringLiteral("\u202Ewoh S\u2066x") << QStringLiteral("woh S x");
        // 20 units of 6 characters make 120, and the limit is 80: 13 whole units are 78, and "ab"
        // fills the last two places.
        QTest::newRow("120 characters") << repeat(QStringLiteral("abcde "), 20)
                                        << repeat(QStringLiteral("abcde "), 13) + QStringLiteral("ab");
        // Each emoji takes two UTF-16 units, so 80 of them are 160 units and the cut at 80 leaves
        // 40 whole ones.
        QTest::newRow("80 emoji: 80 units, pairs kept whole") << repeat(QStringLiteral("\U0001F600"), 80)
                                                             << repeat(QStringLiteral("\U0001F600"), 40);
    }

    void folderNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        const auto name = DownloadLocation::sanitizeFolderName(title);
        // No name at all is compared as an empty string, which is how the table writes it.
        QCOMPARE(name.value_or(QString()), expected);
        if (name) {
            QVERIFY(name->size() <= 80);
            // Windows drops dots and spaces at the end of a name, so a folder named with them
            // would end up under another name than the one stored.
            QVERIFY(!name->endsWith(QLatin1Char(' ')) && !name->endsWith(QLatin1Char('.')));
            checkPlain(*name, kFolder);
        }
        QVERIFY(!DownloadLocation::sanitizeFolderName(std::nullopt));
    }

    // Each row runs through two functions that clean a name alike. They differ when nothing is
    // left: a subtitle becomes "subtitles.vtt", a transfer "quintaro.mkv".
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subtitle"); // sanitizeFileName
        QTest::addColumn<QString>("transfer"); // targetName
        // An extension does not free a reserved name: Windows looks at the part before the dot.
        QTest::newRow("reserved") << QStringLiteral("aux.vtt") << QStringLiteral("_aux.vtt") << QStringLiteral("_aux.vtt");
        QTest::newRow("not reserved") << QStringLiteral("LPT10.vtt") << QStringLiteral("LPT10.vtt")
                                      << QStringLiteral("LPT10.vtt");
        QTest::newRow("trailing dots and spaces") << QStringLiteral(" film.mkv. . ") << QStringLiteral("film.mkv")
                                                  << QStringLiteral("film.mkv");
        QTest::newRow("empty after trimming") << QStringLiteral(" ... ") << QStringLiteral("subtitles.vtt")
                                              << QStringLiteral("quintaro.mkv");
        QTest::newRow("forbidden only") << QStringLiteral("???") << QStringLiteral("___") << QStringLiteral("___");
        // With the slashes turned into underscores the dots are harmless text within one segment,
        // so the name cannot climb out of its folder.
        QTest::newRow("traversal") << QStringLiteral("../../etc/passwd") << QStringLiteral(".._.._etc_passwd")
                                   << QStringLiteral(".._.._etc_passwd");
        // The trimming of dots leaves nothing of "..", so the fallback name takes its place.
        QTest::newRow("climbing name") << QStringLiteral("..") << QStringLiteral("subtitles.vtt")
                                       << QStringLiteral("quintaro.mkv");
        QTest::newRow("absolute path") << QStringLiteral("/etc/shadow") << QStringLiteral("_etc_shadow")
                                       << QStringLiteral("_etc_shadow");
        // The colon and both backslashes are replaced one for one, which is why "C:\" gives two
        // underscores. This holds on Linux too, where a backslash would be an ordinary character.
        QTest::newRow("drive path") << QStringLiteral("C:\\Windows\\x.srt") << QStringLiteral("C__Windows_x.srt")
                                    << QStringLiteral("C__Windows_x.srt");
        QTest::newRow("NUL and DEL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b\x7f.srt")
                                     << QStringLiteral("a_b_.srt") << QStringLiteral("a_b_.srt");
        // After U+202E the text reads from right to left, so "gpj.exe" would be shown as
        // "exe.jpg". The underscore leaves the true extension visible.
        QTest::newRow("right-to-left override") << QStringLiteral("\u202Egpj.exe") << QStringLiteral("_gpj.exe")
                                                << QStringLiteral("_gpj.exe");
        QTest::newRow("isolates") << QStringLiteral("a\u2066b\u2069.mkv") << QStringLiteral("a_b_.mkv")
                                  << QStringLiteral("a_b_.mkv");
        // Unlike in folder names, runs of spaces inside a file name are kept.
        QTest::newRow("inner spaces stay") << QStringLiteral("The  Film.mkv") << QStringLiteral("The  Film.mkv")
                                           << QStringLiteral("The  Film.mkv");
    }

    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, subtitle);
        QFETCH(QString, transfer);
        QCOMPARE(DownloadLocation::sanitizeFileName(name, kFolder), subtitle);
        QCOMPARE(DownloadLocation::targetName(name, kFolder), transfer);
        // The expected texts are checked in place of the results. A mismatch above has already
        // ended the row, so here the two are equal.
        checkPlain(subtitle, kFolder);
        checkPlain(transfer, kFolder);
    }

    // The budget for a name is 259 less the folder, less 1 for the separator, less 5 for ".part".
    // A folder of 200 leaves 53 units, one of 240 leaves 13 and one of 253 leaves none.
    void pathCap_data()
    {
        QTest::addColumn<int>("folderLength");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString seventy = repeat(QStringLiteral("n"), 66) + QStringLiteral(".mkv");
        QTest::newRow("within budget") << 200 << QStringLiteral("short.mkv") << QStringLiteral("short.mkv");
        QTest::newRow("budget 53: stem 49 + .mkv") << 200 << seventy << repeat(QStringLiteral("n"), 49) + QStringLiteral(".mkv");
        // The extension is 17 characters with its dot, too long to be kept whole. The name is
        // simply cut at 53 units: 50 letters and ".av".
        QTest::newRow("long extension is cut with the rest")
            << 200 << repeat(QStringLiteral("n"), 50) + QStringLiteral(".averyverylongext")
            << repeat(QStringLiteral("n"), 50) + QStringLiteral(".av");
        // With ".mkv" kept, 49 units are left for the stem. The 49th would be the first half of
        // the emoji, so the whole emoji goes and the stem ends at 48.
        QTest::newRow("no surrogate split") << 200 << repeat(QStringLiteral("a"), 48) + QStringLiteral("\U0001F600xxxxxxxxxxx.mkv")
                                            << repeat(QStringLiteral("a"), 48) + QStringLiteral(".mkv");
        // The name is 64 units and over the budget, but a cut stem would be nothing but dots and
        // spaces. It is returned unchanged.
        QTest::newRow("stem of dots and spaces stays whole")
            << 200 << QStringLiteral(". . ") + repeat(QStringLiteral("."), 60) << QStringLiteral(". . ") + repeat(QStringLiteral("."), 60);
        // With a budget of zero no cut could help, so the name comes back as it was.
        QTest::newRow("no budget") << 253 << repeat(QStringLiteral("x"), 40) << repeat(QStringLiteral("x"), 40);
        // Cut to 13 units the name would be "CON.xxxxx.mkv", which is reserved. The underscore
        // needs a place of its own, so one more "x" goes: "_CON.xxxx.mkv" is 13 units again.
        QTest::newRow("cut to a reserved name") << 240 << QStringLiteral("CON.") + repeat(QStringLiteral("x"), 20) + QStringLiteral(".mkv")
                                                << QStringLiteral("_CON.xxxx.mkv");
    }

    void pathCap()
    {
        QFETCH(int, folderLength);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The slash counts as part of the length, so one "f" less is added.
        const QString folder = QLatin1Char('/') + repeat(QStringLiteral("f"), folderLength - 1);
        const QString capped = DownloadLocation::capToWindowsPath(name, folder);
        QCOMPARE(capped, expected);
        // Checked only where a cut was made and there was a budget to keep. Windows allows 260
        // characters for a path with its closing NUL, hence 259. The row with a folder of 240
        // gives 240 + 1 + 13 + 5 = 259.
        if (capped != name && folderLength < 253)
            QVERIFY(folder.size() + 1 + capped.size() + 5 <= 259);
    }

    // These names fit the path budget of kFolder, at 124, 144 and 200 units, but not the byte
    // limit. In UTF-8 they take 364, 284 and 400 bytes, so the cut has to count bytes.
    void longNamesFitOneFileSystemName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CJK") << repeat(QStringLiteral("\u6F22\u5B57"), 60) + QStringLiteral(".mkv");
        QTest::newRow("emoji") << repeat(QStringLiteral("\U0001F3AC"), 70) + QStringLiteral(".mp4");
        QTest::newRow("no extension") << repeat(QStringLiteral("\u00E9"), 200);
    }

    void longNamesFitOneFileSystemName()
    {
        QFETCH(QString, name);
        const QString capped = DownloadLocation::targetName(name, kFolder);
        checkPlain(capped, kFolder);
        QVERIFY(capped.size() < name.size());
        // Taken from the last dot on. A name without a dot gives an empty extension, which any
        // name ends with, so the last check then passes by itself.
        const QString extension = name.contains(QLatin1Char('.')) ? name.mid(name.lastIndexOf(QLatin1Char('.'))) : QString();
        QVERIFY(capped.endsWith(extension));
    }

    void reservedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reserved");
        // The case of the letters does not matter, nor does an extension or a space before the
        // dot, as in "NUL .mkv". COM and LPT need one digit from 1 up.
        for (const char *yes : {"con", "Con.txt", "NUL .mkv", "com7.srt", "LPT1", "aux"})
            QTest::newRow(yes) << QString::fromLatin1(yes) << true;
        // Near misses: a digit after CON, the digit 0, two digits, a longer word, a name that
        // begins with the dot, and a letter in front.
        for (const char *no : {"CON1", "COM0", "console.txt", "LPT10.vtt", ".con", "xcon"})
            QTest::newRow(no) << QString::fromLatin1(no) << false;
    }

    void reservedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, reserved);
        QCOMPARE(DownloadLocation::isWindowsReservedName(name), reserved);
    }

    void shortLabels_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << QString() << QStringLiteral("Quintaro");
        // The separator at the end adds no segment, so a bare drive has one segment and that is
        // the whole label.
        QTest::newRow("drive") << QStringLiteral("C:\\") << QStringLiteral("C:");
        QTest::newRow("windows") << QStringLiteral("C:\\Users\\viewer\\Downloads\\Quintaro") << QStringLiteral("Downloads\\Quintaro");
        // The path is split at "/" as well, but the label is joined with a backslash all the same.
        QTest::newRow("linux") << QStringLiteral("/home/viewer/films/") << QStringLiteral("viewer\\films");
    }

    void shortLabels()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        QCOMPARE(DownloadLocation::shortLabel(path), label);
    }

    void paths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("under");
        QTest::newRow("inside") << QStringLiteral("/r/a/b.mkv") << QStringLiteral("/r") << true;
        QTest::newRow("the root") << QStringLiteral("/r/") << QStringLiteral("/r") << true;
        // The ".." is worked out before the comparison: the path means "/etc/passwd", although its
        // text begins with "/r/".
        QTest::newRow("climbs out") << QStringLiteral("/r/../etc/passwd") << QStringLiteral("/r") << false;
        // Comparing the beginning of the text is not enough. The root has to be followed by a
        // separator or by the end of the path.
        QTest::newRow("a sibling with the root as prefix") << QStringLiteral("/rx/a") << QStringLiteral("/r") << false;
        QTest::newRow("relative") << QStringLiteral("r/a") << QStringLiteral("/r") << false;
    }

    void paths()
    {
        QFETCH(QString, path);
        QFETCH(QString, root);
        QFETCH(bool, under);
        QCOMPARE(downloadpaths::liesUnder(path, root), under);
        // One slash goes between the folder and the name, whether or not the folder already ends
        // in one.
        QCOMPARE(downloadpaths::join(QStringLiteral("/r/"), QStringLiteral("a")), QStringLiteral("/r/a"));
        QCOMPARE(downloadpaths::join(QStringLiteral("/r"), QStringLiteral("a")), QStringLiteral("/r/a"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestDownloadNaming)
#include "test_download_naming.moc"
