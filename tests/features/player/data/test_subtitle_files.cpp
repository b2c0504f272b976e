// The checks a subtitle file the viewer picks goes through, over real files: the extension,
// the size, and a look at the head of the file (UTF-8 and UTF-16 SubRip, ASS, WebVTT without its
// header, MicroDVD and SubViewer .sub); large files are never read, and files with a path are
// read no further than the check looks.

#include "features/player/data/subtitle_file.h"
#include "support/test_main.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kSrt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n";

QByteArray utf16(const QByteArray &utf8)
{
    QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encode(QString::fromUtf8(utf8));
}

const QString kExtension = QStringLiteral("Quintaro reads .srt, .ass, .vtt and .sub subtitles.");
const QString kLarge = QStringLiteral("That file is too large to be subtitles.");
const QString kEmpty = QStringLiteral("That file is empty.");
const QString kNoCues = QStringLiteral("Nothing in that file reads as subtitle cues.");

} // namespace

class TestSubtitleFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }

private slots:
    void extensions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("lower") << "a.srt" << "srt";
        QTest::newRow("upper") << "movie.SRT" << "srt";
        QTest::newRow("last dot") << "a.b.Ass" << "ass";
        QTest::newRow("no dot") << "subtitles" << "";
        QTest::newRow("trailing dot") << "a." << "";
    }
    void extensions()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(subtitleExtensionOf(name), extension);
    }

    // Each file is written to disk and read as the picker's wrapper reads it.
    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("UTF-8 SubRip") << "a.srt" << kSrt << "";
        QTest::newRow("UTF-8 SubRip with BOM") << "b.srt" << QByteArray("\xEF\xBB\xBF") + kSrt << "";
        QTest::newRow("UTF-16 SubRip") << "c.srt" << utf16(kSrt) << "";
        QTest::newRow("upper-case extension") << "movie.SRT" << kSrt << "";
        QTest::newRow("ASS events") << "d.ass" << QByteArray("[Script Info]\n\n[Events]\nFormat: Text\n") << "";
        QTest::newRow("SSA dialogue") << "e.ssa" << QByteArray("Dialogue: 0,0:00:01.00,0:00:02.00,,Hi\n") << "";
        QTest::newRow("ASS without events") << "f.ass" << kSrt << kNoCues;
        QTest::newRow("WebVTT without header") << "g.vtt" << QByteArray("00:01.000 --> 00:02.000\nHi\n") << "";
        QTest::newRow("WebVTT header only") << "h.vtt" << QByteArray("WEBVTT\n") << "";
        QTest::newRow("MicroDVD") << "i.sub" << QByteArray("{1}{25}Hello|there\n") << "";
        QTest::newRow("SubViewer") << "j.sub" << QByteArray("[INFORMATION]\n[TITLE]x\n") << "";
        QTest::newRow("sub without cues") << "k.sub" << QByteArray("just words\n") << kNoCues;
        QTest::newRow("SubRip without cues") << "l.srt" << QByteArray("<html>nothing</html>") << kNoCues;
        QTest::newRow("empty") << "m.srt" << QByteArray() << kEmpty;
        QTest::newRow("not subtitles") << "n.mp4" << kSrt << kExtension;
        QTest::newRow("no extension") << "subtitles" << kSrt << kExtension;
        QTest::newRow("cue after the check window")
            << "o.srt" << QByteArray(65'536, 'x') + kSrt << kNoCues;
        QTest::newRow("cue at the end of the window")
            << "p.srt" << QByteArray(65'536 - 3, 'x') + "-->" << "";
    }
    void files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        const QString path = write(name, bytes);
        QVERIFY(!path.isEmpty());
        const PickedFile picked = readPickedSubtitle(path);
        QCOMPARE(picked.name, name);
        QCOMPARE(picked.path.value_or(QString()), QFileInfo(path).absoluteFilePath());
        QCOMPARE(picked.size, bytes.size());
        QVERIFY(picked.bytes.size() <= kSubtitleCheckWindow);
        QCOMPARE(subtitleFileProblem(picked.name, picked.bytes, picked.size).value_or(QString()), problem);
    }

    // A 20 MB file is judged by its size alone: nothing of it is read.
    void aLargeFileIsNeverRead()
    {
        QFile f(dir.filePath(QStringLiteral("huge.srt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(20'000'000));
        f.close();
        const PickedFile picked = readPickedSubtitle(f.fileName());
        QVERIFY(picked.bytes.isEmpty());
        QCOMPARE(picked.size, 20'000'000);
        QCOMPARE(subtitleFileProblem(picked.name, picked.bytes, picked.size).value_or(QString()), kLarge);
        // One byte over the limit is too large; the limit itself is not.
        QCOMPARE(subtitleFileProblem(QStringLiteral("a.srt"), kSrt, 16'777'217).value_or(QString()), kLarge);
        QCOMPARE(subtitleFileProblem(QStringLiteral("a.srt"), kSrt, 16'777'216), std::nullopt);
    }

    // A file with a path is read only as far as the check looks.
    void aFileIsReadOnlyAsFarAsTheCheck()
    {
        const QString path = write(QStringLiteral("long.srt"), kSrt.repeated(10'000));
        const PickedFile picked = readPickedSubtitle(path);
        QCOMPARE(picked.bytes.size(), kSubtitleCheckWindow);
        QCOMPARE(picked.size, kSrt.size() * 10'000);
    }

    void aMissingFileFails()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readPickedSubtitle(dir.filePath(QStringLiteral("gone.srt"))));
    }

    // The skeleton drops zero bytes and keeps every other byte as one character.
    void skeleton()
    {
        QCOMPARE(_asciiSkeleton(QByteArray("a\0b\xE9", 4)), QString(QStringLiteral("ab")) + QChar(0xE9));
        QCOMPARE(_asciiSkeleton(QByteArray(70'000, 'y')).size(), 65'536);
    }

    // The track handed to the screen: the absolute path, titled with the file name; without a
    // path, the text in memory with malformed bytes replaced.
    void tracks()
    {
        const PlayerTrack byPath = subtitleTrackFor({kSrt, QStringLiteral("a b.srt"), QStringLiteral("/x/a b.srt"), 10});
        QCOMPARE(byPath.id, QStringLiteral("/x/a b.srt"));
        QCOMPARE(byPath.title, QStringLiteral("a b.srt"));
        QVERIFY(byPath.uri && !byPath.data);
        const PlayerTrack inMemory = subtitleTrackFor({QByteArray("ok \xFF!"), QStringLiteral("m.srt"), std::nullopt, 5});
        QVERIFY(inMemory.data && !inMemory.uri);
        QCOMPARE(inMemory.id, QStringLiteral("ok \uFFFD!"));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSubtitleFiles)
#include "test_subtitle_files.moc"
