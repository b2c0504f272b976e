// The player's copies: how a catalogue episode or a release-file row becomes a StreamOption,
// what its getters show, how copies group by height and which audio languages are offered;
// and the records a playback carries (local episode identity and runs).

#include "core/catalogue/files_api.h"
#include "core/stream/stream_catalogue.h"
#include "features/player/data/audio_choices.h"
#include "features/player/data/playback_context.h"
#include "features/player/data/resolution_group.h"
#include "features/player/data/stream_option.h"
#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QDir>
#include <QTest>

using OptText = std::optional<QString>;
using OptInt = std::optional<qint64>;

namespace {

// Gives the empty case the column's own type. Qt Test matches the type of a streamed value against
// its column, so a bare std::nullopt in a row or a QCOMPARE would not do.
OptText noOptText()
{
    return std::nullopt;
}

// Decodes the literal as UTF-8, which the expected labels containing "·" rely on. A bare literal
// streamed into a row would arrive as a QString, not as the optional the column was declared with.
OptText optText(const char *value)
{
    return QString::fromUtf8(value);
}

// Sets just the fields the tests vary and leaves the others at their StreamOption defaults. The
// message id is what the assertions use to tell copies apart, so it should differ within one list.
StreamOption option(qint64 message, const QString &name, OptText resolution = {},
                    QStringList languages = {})
{
    StreamOption o;
    o.channelId = 7;
    o.messageId = message;
    o.name = name;
    o.resolutionLabel = resolution;
    o.languages = languages;
    return o;
}

// Keeps the order of the choices, so a comparison against it checks their order as well as which
// ones are there.
QStringList codesOf(const QList<AudioChoice> &choices)
{
    QStringList out;
    for (const AudioChoice &c : choices)
        out.append(c.code);
    return out;
}

// Episode numbers start at 1 but the index starts at 0: runOf(3, 1) holds S01E01 to S01E03 and
// stands on S01E02. The index is stored without a range check.
LocalEpisodeRun runOf(int count, int index)
{
    LocalEpisodeRun run;
    for (int i = 1; i <= count; ++i)
        run.episodes.append(LocalEpisode::inFolder(QStringLiteral("S01E%1").arg(i, 2, 10, QLatin1Char('0')),
                                                   QStringLiteral("/downloads/Show"),
                                                   QStringLiteral("Show.S01E%1.mkv").arg(i)));
    run.index = index;
    return run;
}

} // namespace

// A slot ending in _data fills a table, and Qt Test then runs the slot of the same name once per
// row, where QFETCH reads the columns by name. A column and its QFETCH must therefore agree in
// both name and type. Slots without a table run once and build their input inline.
class TestStreamOptions : public QObject
{
    Q_OBJECT

private slots:
    // The season label and the file name disagree on resolution and overlap on languages, so the
    // result shows which source wins and how the two are merged.
    void fromEpisodeMergesLabelAndNameTags()
    {
        StreamEpisode episode;
        episode.channelId = 11;
        episode.messageId = 22;
        episode.name = QStringLiteral("Show.S01E02.2021.1080p.WEB.Japanese.English.Multi.x265.mkv");
        // 700 × 1,048,576 bytes, which is why the size label below comes out as a round 700 MB.
        episode.sizeBytes = 734'003'200;
        SeasonVariant variant;
        variant.key = QStringLiteral("s1-dual");
        variant.label = QStringLiteral("Season 1 Dual Audio [Hindi-English] 720p");

        const StreamOption o = StreamOption::fromEpisode(episode, variant);
        QCOMPARE(o.fileKey(), QStringLiteral("11:22"));
        // English is in both texts but is listed once: the label gives hin and eng, and the name
        // then adds jpn, the one it has that the label lacks.
        QCOMPARE(o.languages, (QStringList{"hin", "eng", "jpn"})); // the label's first
        QVERIFY(o.audioTags.dual);  // from the label
        QVERIFY(o.audioTags.multi); // from the name
        QCOMPARE(o.resolutionLabel, optText("720p")); // the label's resolution wins
        QCOMPARE(o.variantKey, optText("s1-dual"));
        // Neither the episode nor the variant was given a bitrate here, and the copy leaves it
        // empty instead of storing a 0.
        QCOMPARE(o.videoBitrateKbps, OptInt());
        QCOMPARE(o.sizeLabel(), QStringLiteral("700 MB"));
        // With languages asked for, the line spells out the names in list order. Without them it
        // falls back to the audio tags, and with both tags set the dual one is what shows.
        QCOMPARE(o.audioLine(true), optText("Hindi · English · Japanese"));
        QCOMPARE(o.audioLine(false), optText("Dual audio"));
    }

    // The row has no channel id, message id or resolution label. Missing ids read as 0, so the key
    // becomes 0:0, and the resolution has to come from the file name.
    void fromFileWithoutIds()
    {
        const ApiFile row = ApiFile::fromJson(
            Json{{"id", 5},
                 {"file_name", "Film.2019.2160p.UHD.BluRay.x265-GRP.mkv"},
                 {"file_size_bytes", 16106127360LL},
                 {"languages", {"English", "fr", "und"}}},
            QString());
        const StreamOption o = StreamOption::fromFile(row);
        QCOMPARE(o.channelId, 0);
        QCOMPARE(o.messageId, 0);
        QCOMPARE(o.fileKey(), QStringLiteral("0:0"));
        // The stored label stays empty even though the name has a resolution. The getters below
        // work it out from the name, so code that wants the effective value must call resolution()
        // or height() and not read the field.
        QCOMPARE(o.resolutionLabel, noOptText());
        QCOMPARE(o.resolution(), optText("2160p"));
        QCOMPARE(o.height(), 2160);
        // Names and two-letter codes are both turned into three-letter codes: English becomes eng
        // and fr becomes fre. The undetermined code und is dropped.
        QCOMPARE(o.languages, (QStringList{"eng", "fre"}));
        QCOMPARE(o.sizeLabel(), QStringLiteral("15 GB"));
        QCOMPARE(o.encoder(), optText("GRP"));
    }

    // With both sources present, the row's own languages come first and the name adds to them, so
    // eng from the row stands before hin from the name.
    void fromFileKeepsRowIdsAndAddsNameLanguages()
    {
        const ApiFile row = ApiFile::fromJson(Json{{"file_name", "Film.2020.1080p.WEB-DL.Hindi.x264.mkv"},
                                                   {"channel_id", 3},
                                                   {"message_id", 4},
                                                   {"resolution_label", "1080p"},
                                                   {"languages", {"eng"}}},
                                              QString());
        const StreamOption o = StreamOption::fromFile(row);
        QCOMPARE(o.fileKey(), QStringLiteral("3:4"));
        QCOMPARE(o.resolutionLabel, optText("1080p"));
        QCOMPARE(o.languages, (QStringList{"eng", "hin"}));
    }

    // The sources are tried in the order label, name, variant label, and a later one counts only
    // when the earlier ones give nothing. The second row shows this: 2160p in the name beats 720p
    // in the variant.
    void resolution_data()
    {
        QTest::addColumn<OptText>("label");
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptText>("variant");
        QTest::addColumn<OptText>("resolution");
        QTest::newRow("the label first") << optText("1080p") << "Film.2160p.mkv" << noOptText() << optText("1080p");
        QTest::newRow("then the name") << noOptText() << "Film.2160p.x265.mkv" << optText("720p") << optText("2160p");
        // The name holds both E720 and 2160p and the answer is 720p, so the 720 needs no "p" after
        // it and is not outranked by the greater height.
        QTest::newRow("a 720 anywhere wins") << noOptText() << "Film.E720.2160p.mkv" << noOptText() << optText("720p");
        // 4K is not a line count, yet it is reported as 2160p, so callers see one spelling for
        // that height.
        QTest::newRow("then the variant") << noOptText() << "Film.mkv" << optText("Season 1 4K") << optText("2160p");
        QTest::newRow("none") << noOptText() << "Film.mkv" << optText("Season 1") << noOptText();
    }
    void resolution()
    {
        QFETCH(OptText, label);
        QFETCH(QString, name);
        QFETCH(OptText, variant);
        QFETCH(OptText, resolution);
        StreamOption o = option(1, name, label);
        o.variantLabel = variant;
        QCOMPARE(o.resolution(), resolution);
    }

    // The label joins codec and container with a dot, taking the codec from the name and, failing
    // that, from the variant label. A part that is not recognised is left out along with the
    // separator.
    void codecLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptText>("variant");
        QTest::addColumn<OptText>("label");
        QTest::newRow("codec and container") << "Film.2020.1080p.x264.mkv" << noOptText() << optText("H.264 · MKV");
        QTest::newRow("codec from the variant") << "Film.mp4" << optText("Season 1 HEVC") << optText("HEVC · MP4");
        // AV1 sits where an extension would be but is read as a codec, so nothing follows it in
        // the label.
        QTest::newRow("av1 alone") << "Film.AV1" << noOptText() << optText("AV1");
        // With no codec in the name and avi giving no container part, the result is an empty
        // optional and not an empty string.
        QTest::newRow("neither") << "Film.2020.avi" << noOptText() << noOptText();
    }
    void codecLabel()
    {
        QFETCH(QString, name);
        QFETCH(OptText, variant);
        QFETCH(OptText, label);
        StreamOption o = option(1, name);
        o.variantLabel = variant;
        QCOMPARE(o.codecLabel(), label);
    }

    // Sizes use binary units: a MB is 1,048,576 bytes and a GB is 1024 of those. Megabytes are
    // rounded to whole numbers, while gigabytes keep one decimal where it is not zero. Zero and
    // negative sizes give no label.
    void formatSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<OptText>("label");
        QTest::newRow("700 MB") << qint64(734'003'200) << optText("700 MB");
        // 1,572,864 / 1,048,576 is exactly 1.5, which pins the rounding of a half.
        QTest::newRow("half a MB rounds up") << qint64(1'572'864) << optText("2 MB");
        QTest::newRow("1.5 GB") << qint64(1'610'612'736) << optText("1.5 GB");
        QTest::newRow("15 GB") << qint64(16'106'127'360) << optText("15 GB");
        // A positive size still gets a label even when it rounds down to nothing, unlike a size of
        // 0.
        QTest::newRow("1 byte") << qint64(1) << optText("0 MB");
        QTest::newRow("0") << qint64(0) << noOptText();
        QTest::newRow("negative") << qint64(-5) << noOptText();
    }
    void formatSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(OptText, label);
        // The leading :: is needed because the slot has the same name as the function under test.
        // Inside the class the plain name would find the slot, which takes no arguments, and the
        // call would not compile.
        QCOMPARE(::formatSize(bytes), label);
    }

    // Bitrates step by 1000, not 1024: 4500 kbps is 4.5 Mbps and 12000 is 12, with no ".0". A
    // stored 0 is treated like a missing value.
    void formatBitrate_data()
    {
        QTest::addColumn<OptInt>("kbps");
        QTest::addColumn<OptText>("label");
        QTest::newRow("850") << OptInt(850) << optText("850 kbps");
        QTest::newRow("4500") << OptInt(4500) << optText("4.5 Mbps");
        QTest::newRow("12000") << OptInt(12000) << optText("12 Mbps");
        QTest::newRow("0") << OptInt(0) << noOptText();
        QTest::newRow("none") << OptInt() << noOptText();
    }
    void formatBitrate()
    {
        QFETCH(OptInt, kbps);
        QFETCH(OptText, label);
        QCOMPARE(::formatBitrate(kbps), label);
        StreamOption o = option(1, QStringLiteral("x"));
        o.videoBitrateKbps = kbps;
        QCOMPARE(o.bitrateLabel(), label);
    }

    // Copy 1 has its 720p in the name and copy 4 in the label, yet they share a group, so grouping
    // goes by the effective resolution. Copy 3 has neither.
    void groupByResolution()
    {
        const QList<StreamOption> options = {option(1, "A.720p.mkv"), option(2, "B.1080p.mkv"),
                                             option(3, "C.mkv"), option(4, "D.mkv", optText("720p"))};
        const QList<ResolutionGroup> groups = ::groupByResolution(options);
        QCOMPARE(groups.size(), 3);
        // The tallest group comes first although a 720p copy leads the input, and group labels are
        // in upper case, unlike what resolution() returns.
        QCOMPARE(groups[0].label, optText("1080P"));
        QCOMPARE(groups[0].options.size(), 1);
        QCOMPARE(groups[1].label, optText("720P"));
        QCOMPARE(groups[1].options.size(), 2);
        QCOMPARE(groups[1].options[0].messageId, 1); // input order inside a group
        QCOMPARE(groups[1].options[1].messageId, 4);
        // Copies without a resolution are kept, in a last group that has no label.
        QCOMPARE(groups[2].label, noOptText());
        QCOMPARE(groups[2].options[0].messageId, 3);
        QVERIFY(::groupByResolution({}).isEmpty());
    }

    // The copies differ in nothing but their languages, so once languages are left out of the
    // comparison, as in the last row, no difference remains.
    void rungAudioDiffers_data()
    {
        QTest::addColumn<QList<QStringList>>("languages");
        QTest::addColumn<bool>("withLanguages");
        QTest::addColumn<bool>("differs");
        QTest::newRow("same languages") << QList<QStringList>{{"eng"}, {"eng"}} << true << false;
        QTest::newRow("different languages") << QList<QStringList>{{"eng"}, {"hin"}} << true << true;
        QTest::newRow("a line and none") << QList<QStringList>{{"eng"}, {}} << true << true;
        QTest::newRow("without languages") << QList<QStringList>{{"eng"}, {"hin"}} << false << false;
    }
    void rungAudioDiffers()
    {
        QFETCH(QList<QStringList>, languages);
        QFETCH(bool, withLanguages);
        QFETCH(bool, differs);
        QList<StreamOption> options;
        for (const QStringList &l : languages)
            options.append(option(options.size(), QStringLiteral("x"), {}, l));
        QCOMPARE(::rungAudioDiffers(options, withLanguages), differs);
        // These two checks do not use the row: a single language is no choice to offer, two are.
        QVERIFY(!audioLanguagesWorthDrawing({"eng"}));
        QVERIFY(audioLanguagesWorthDrawing({"eng", "hin"}));
    }

    void audioChoicesOfferWhatSomeCopyCarries()
    {
        const StreamOption current = option(1, "Film.1080p.mkv", {}, {"eng", "hin"});
        // This copy comes before the 1080p Japanese one in the list, so a plain first match would
        // pick it. The open copy is 1080p, and the height match has to win.
        const StreamOption japanese720 = option(2, "Film.720p.mkv", {}, {"jpn"});
        const StreamOption japanese1080 = option(3, "Film.1080p.JPN.mkv", {}, {"jpn"});
        // The auto and no entries are not offered as choices, even though auto reports eng. Track
        // 1 says en and track 3 says eng, which count as the same language, and und on track 4
        // adds nothing.
        const QList<EngineAudioTrack> tracks = {{"auto", optText("eng")}, {"no", {}}, {"1", optText("en")},
                                                {"2", optText("hi")}, {"3", optText("eng")}, {"4", optText("und")}};
        const QList<AudioChoice> choices = audioChoices({current, japanese720, japanese1080}, current, tracks);
        // The open file's languages come first, followed by those found just in other copies.
        QCOMPARE(codesOf(choices), (QStringList{"eng", "hin", "jpn"}));
        QVERIFY(choices[0].inCurrentFile);
        QCOMPARE(choices[0].trackId, optText("1")); // the first track of the language
        QCOMPARE(choices[0].label, QStringLiteral("English"));
        QCOMPARE(choices[1].trackId, optText("2"));
        QVERIFY(!choices[2].inCurrentFile);
        // No track in the open file can play this language, so the choice has no track id and
        // names another copy to open instead.
        QCOMPARE(choices[2].trackId, noOptText());
        QCOMPARE(choices[2].option->messageId, 3); // the copy at the open copy's height
        QCOMPARE(choices[2].label, QStringLiteral("Japanese"));
    }

    void audioChoicesFromListedLanguagesAndNoCurrent()
    {
        const StreamOption current = option(1, "Film.mkv", {}, {"eng", "kor"});
        QList<AudioChoice> choices = audioChoices({current}, current, {{"1", optText("eng")}});
        QCOMPARE(codesOf(choices), (QStringList{"eng", "kor"}));
        QVERIFY(choices[1].inCurrentFile); // listed for the copy, no track behind it
        QCOMPARE(choices[1].trackId, noOptText());

        // With no copy open and no tracks, the choices come from the listed languages of the
        // copies alone.
        choices = audioChoices({option(2, "A.mkv", {}, {"ita"})}, std::nullopt, {});
        QCOMPARE(codesOf(choices), QStringList{"ita"});
        QCOMPARE(choices[0].option->messageId, 2);
        QVERIFY(audioChoices({}, std::nullopt, {{"1", optText("xx")}}).isEmpty());
    }

    // The height is a preference and not a filter. Copies 2 and 3 carry fre: 720 picks copy 3,
    // while 480 matches neither and falls back to copy 2, the earlier one.
    void optionForLanguage_data()
    {
        QTest::addColumn<std::optional<int>>("height");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("message"); // 0: none
        QTest::newRow("same height") << std::optional<int>(720) << "fre" << qint64(3);
        QTest::newRow("first without a height match") << std::optional<int>(480) << "fre" << qint64(2);
        QTest::newRow("first without a height") << std::optional<int>() << "fre" << qint64(2);
        QTest::newRow("nobody carries it") << std::optional<int>(720) << "ger" << qint64(0);
    }
    void optionForLanguage()
    {
        QFETCH(std::optional<int>, height);
        QFETCH(QString, code);
        QFETCH(qint64, message);
        const QList<StreamOption> options = {option(1, "A.720p.mkv", {}, {"eng"}),
                                             option(2, "B.1080p.mkv", {}, {"fre"}),
                                             option(3, "C.720p.mkv", {}, {"eng", "fre"})};
        const auto found = ::optionForLanguage(options, code, height);
        // The ids in the list start at 1, which leaves 0 free to stand for no match.
        QCOMPARE(found ? found->messageId : 0, message);
    }

    // A stored language is used when it is among those offered. Otherwise the first offered one is
    // taken, so the result is a language that can be played.
    void seededAudioLanguage_data()
    {
        QTest::addColumn<OptText>("preferred");
        QTest::addColumn<QString>("seeded");
        QTest::newRow("offered") << optText("hin") << "hin";
        QTest::newRow("not offered") << optText("ger") << "eng";
        QTest::newRow("nothing stored") << noOptText() << "eng";
    }
    void seededAudioLanguage()
    {
        QFETCH(OptText, preferred);
        QFETCH(QString, seeded);
        QCOMPARE(::seededAudioLanguage(preferred, {"eng", "hin"}), seeded);
    }

    // The whole label must fit the pattern, with capitals and at most three season digits. The
    // season key keeps the digits as written, so S01 keeps its zero, while the episode becomes a
    // number and 02 turns into 2.
    void localEpisodeIdentity_data()
    {
        QTest::addColumn<OptText>("label");
        QTest::addColumn<QString>("seasonKey"); // empty: none
        QTest::addColumn<int>("episode");
        QTest::newRow("S01E02") << optText("S01E02") << "local:S01" << 2;
        QTest::newRow("widest") << optText("S123E4567") << "local:S123" << 4567;
        QTest::newRow("lower case") << optText("s01e02") << "" << 0;
        QTest::newRow("a character after") << optText("S01E02a") << "" << 0;
        // In a regular expression a plain $ also matches just before a final newline, so this row
        // fails if the pattern is anchored that way.
        QTest::newRow("a newline after") << optText("S01E02\n") << "" << 0;
        QTest::newRow("too many season digits") << optText("S0001E02") << "" << 0;
        QTest::newRow("none") << noOptText() << "" << 0;
    }
    void localEpisodeIdentity()
    {
        QFETCH(OptText, label);
        QFETCH(QString, seasonKey);
        QFETCH(int, episode);
        const auto identity = ::localEpisodeIdentity(label);
        if (seasonKey.isEmpty()) {
            QVERIFY(!identity);
            return;
        }
        // QVERIFY leaves the slot on failure, so the identity is not dereferenced when it is
        // empty.
        QVERIFY(identity);
        QCOMPARE(identity->seasonKey, seasonKey);
        QCOMPARE(identity->episode, episode);
    }

    // Three episodes give the valid indexes 0 to 2. A step outside them yields nothing instead of
    // stopping at the nearest end: 0 + 5 gives no run, not episode 2.
    void localEpisodeRunStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("next"); // -1: none
        QTest::newRow("+1 in the middle") << 1 << 1 << 2;
        QTest::newRow("+1 at the last") << 2 << 1 << -1;
        QTest::newRow("-1 at the first") << 0 << -1 << -1;
        QTest::newRow("0 stays") << 1 << 0 << 1;
        QTest::newRow("far past the end") << 0 << 5 << -1;
    }
    void localEpisodeRunStep()
    {
        QFETCH(int, index);
        QFETCH(int, delta);
        QFETCH(int, next);
        const LocalEpisodeRun run = runOf(3, index);
        const auto stepped = run.step(delta);
        if (next < 0) {
            QVERIFY(!stepped);
            return;
        }
        QVERIFY(stepped);
        // step() returns a new run with the whole episode list and a moved index. The original is
        // const, so it can still serve as the reference for the label check.
        QCOMPARE(stepped->index, next);
        QCOMPARE(stepped->episodes.size(), 3);
        QCOMPARE(stepped->current()->label, run.episodes[next].label);
    }

    // The folder ends in a slash and the joined path must not double it. Separators become
    // backslashes on Windows and stay as they are elsewhere, so the expected value goes through
    // the same Qt conversion.
    void localEpisodePathUsesThePlatformSeparator()
    {
        const LocalEpisode e = LocalEpisode::inFolder(QStringLiteral("S01E01"), QStringLiteral("/downloads/Show/"),
                                                      QStringLiteral("Show.S01E01.mkv"));
        QCOMPARE(e.path, QDir::toNativeSeparators(QStringLiteral("/downloads/Show/Show.S01E01.mkv")));
        QCOMPARE(e.fileName, QStringLiteral("Show.S01E01.mkv"));
    }
};

// The .moc include that follows is required because the Q_OBJECT class is defined in a source
// file. It supplies the meta-object code through which Qt Test finds the slots.
QUINTARO_TEST_GUILESS_MAIN(TestStreamOptions)
#include "test_stream_options.moc"
