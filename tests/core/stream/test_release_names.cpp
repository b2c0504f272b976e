#include "core/stream/release_names.h"
#include "support/test_main.h"

#include <QTest>

// Tables of release names and what each reader makes of them. An empty expected text stands
// for none.
class TestReleaseNames : public QObject
{
    Q_OBJECT

    static std::optional<QString> given(const QString &text, bool absent)
    {
        return absent ? std::nullopt : std::optional<QString>(text);
    }

private slots:
    void parseCodec_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("x264") << "Film.2020.1080p.WEB-DL.x264-GRP.mkv" << "h264";
        QTest::newRow("H.264 with a point") << "Film 2020 1080p H.264" << "h264";
        QTest::newRow("AVC upper case") << "Film.2020.1080p.BluRay.AVC.REMUX" << "h264";
        QTest::newRow("x265") << "Film.2020.2160p.x265-GRP" << "hevc";
        QTest::newRow("HEVC 10-bit") << "Show.S01E01.1080p.HEVC.10bit" << "hevc";
        QTest::newRow("AV1") << "Film.2020.1080p.WEB.AV1.Opus" << "av1";
        QTest::newRow("h264 wins over hevc") << "Film.h264.hevc" << "h264";
        QTest::newRow("no codec") << "Film.2020.1080p.WEB-DL" << "";
        QTest::newRow("empty") << "" << "";
    }

    void parseCodec()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(::parseCodec(name).value_or(QString()), expected);
    }

    void parseResolution_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2160p") << "Film.2020.2160p.x265-GRP.mkv" << "2160p";
        QTest::newRow("a 720 anywhere wins") << "Film.2020.2160p.x265-GRP720.mkv" << "720p";
        QTest::newRow("4K") << "Film 2020 4K HDR" << "2160p";
        QTest::newRow("UHD") << "Film.2020.UHD.BluRay" << "2160p";
        QTest::newRow("1440p") << "Film.1440p" << "1440p";
        QTest::newRow("1080i") << "Film.2020.1080i.HDTV" << "1080p";
        QTest::newRow("frame size") << "Film 1920x1080" << "1080p";
        QTest::newRow("576") << "Film.576.DVDRip" << "576p";
        QTest::newRow("540p") << "Film.540p" << "540p";
        QTest::newRow("480p") << "Film.480p.x264" << "480p";
        QTest::newRow("360p") << "Film.360p" << "360p";
        QTest::newRow("year only") << "Film.2020.WEB-DL" << "";
        QTest::newRow("Kelvin sign is not a K") << QString::fromUtf8("Film.4\u212A") << "";
        QTest::newRow("empty") << "" << "";
    }

    void parseResolution()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(::parseResolution(name).value_or(QString()), expected);
    }

    void resolutionHeight_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("absent");
        QTest::addColumn<int>("expected"); // 0: none
        QTest::newRow("4K") << "4K" << false << 2160;
        QTest::newRow("uhd") << "uhd" << false << 2160;
        QTest::newRow("1080p") << "1080p" << false << 1080;
        QTest::newRow("720P") << "720P" << false << 720;
        QTest::newRow("2160p") << "2160p" << false << 2160;
        QTest::newRow("two digits") << "HD 12" << false << 0;
        QTest::newRow("first long run") << "ab 12 345 7890" << false << 345;
        QTest::newRow("five digits at most") << "1234567" << false << 12345;
        QTest::newRow("no digits") << "p" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("absent") << "" << true << 0;
    }

    void resolutionHeight()
    {
        QFETCH(QString, label);
        QFETCH(bool, absent);
        QFETCH(int, expected);
        QCOMPARE(::resolutionHeight(given(label, absent)).value_or(0), expected);
    }

    void parseEncoder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("group tag") << "Film.2020.1080p.WEB-DL.x264-GROUP1.mkv" << "GROUP1";
        QTest::newRow("group as written") << "Film.2020.1080p.WEB-DL-SmUrF.MKV" << "SmUrF";
        QTest::newRow("release word is no group") << "Film.2020.1080p.x264-WEBRip.mkv" << "";
        QTest::newRow("release word upper case") << "Film.2020.1080p-HEVC.mkv" << "";
        QTest::newRow("yts in brackets") << "Film (2020) [1080p] [BluRay] [YTS.MX].mp4" << "YTS";
        QTest::newRow("yify before a group") << "Film.2020.720p.YIFY-GRP.mkv" << "YTS";
        QTest::newRow("Pahe") << "Film.2020.720p.BluRay.x264.Pahe.in.mkv" << "Pahe";
        QTest::newRow("pahe inside a word") << "Paheli.2005.DVDRip-GRP.avi" << "GRP";
        QTest::newRow("GalaxyRG anywhere") << "Film.2020.1080p.x265-GalaxyRG265.mkv" << "GalaxyRG";
        QTest::newRow("PSA") << "Film.2020.1080p.10bit.x265-PSA.mkv" << "PSA";
        QTest::newRow("psa inside a word") << "Psalm.2020.1080p-GRP.mkv" << "GRP";
        QTest::newRow("trailing bracket blocks") << "Film.2020.1080p-RARBG [eztv] [x].mkv" << "RARBG";
        QTest::newRow("no extension") << "Film.2020.1080p.WEB-NTb" << "NTb";
        QTest::newRow("surrounding spaces") << "  Film.2020-GRP.ts  " << "GRP";
        QTest::newRow("other extension") << "Film.2020-GRP.txt" << "";
        QTest::newRow("one letter") << "Film.2020-G" << "";
        QTest::newRow("digit first") << "Film.2020-1GRP" << "";
        QTest::newRow("twenty characters") << "Film-ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOPQRST";
        QTest::newRow("twenty-one characters") << "Film-ABCDEFGHIJKLMNOPQRSTU" << "";
        QTest::newRow("no hyphen") << "Film 2020 1080p" << "";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("Film-GR\u212A") << "";
        QTest::newRow("blank") << "   " << "";
    }

    void parseEncoder()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(::parseEncoder(name).value_or(QString()), expected);
    }

    void parseContainer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mkv") << "Film.2020.mkv" << "mkv";
        QTest::newRow("MP4 upper case") << "Film.2020.MP4" << "mp4";
        QTest::newRow("m4v") << "Film.m4v" << "m4v";
        QTest::newRow("trailing space") << "Film.mkv " << "mkv";
        QTest::newRow("avi is no container here") << "Film.avi" << "";
        QTest::newRow("no extension") << "Film 2020 1080p" << "";
    }

    void parseContainer()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(::parseContainer(name).value_or(QString()), expected);
        const auto upper = ::containerName(::parseContainer(name));
        QCOMPARE(upper.value_or(QString()), expected.toUpper());
    }

    void absentNames()
    {
        QVERIFY(!::parseCodec(std::nullopt));
        QVERIFY(!::parseResolution(std::nullopt));
        QVERIFY(!::parseEncoder(std::nullopt));
        QVERIFY(!::parseContainer(std::nullopt));
        QVERIFY(!::containerName(std::nullopt));
    }
};

QUINTARO_TEST_APPLESS_MAIN(TestReleaseNames)
#include "test_release_names.moc"
