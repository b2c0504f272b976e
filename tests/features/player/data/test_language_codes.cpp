// Languages in every form the player meets them, made canonical and named; the audio tags of
// release names and variant labels, and the audio line of a copy.

#include "features/player/data/audio_tags.h"
#include "features/player/data/language_codes.h"
#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QTest>

using OptText = std::optional<QString>;

namespace {

// Qt Test checks the type of each streamed value against its column, so a bare std::nullopt would
// not fit an OptText column. This returns an empty optional of the right type.
OptText none()
{
    return std::nullopt;
}

// The literals hold UTF-8 such as "å" and "ç", hence fromUtf8. text("") is an optional that holds
// an empty string, which is a different input from none(); the tables test both.
OptText text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row. Those slots hide the free functions they test, so the calls need the leading :: to
// reach the global function instead of the slot itself.
class TestLanguageCodes : public QObject
{
    Q_OBJECT

private slots:
    // Case, outer blanks, a region or script after "-" or "_" and a copy number all fall away
    // before the lookup. The canonical form follows no single ISO 639-2 variant: "fra" becomes
    // "fre" and "zho" becomes "chi", but "ice" becomes "isl". Comparing a raw code with a
    // canonical one can therefore miss a match.
    void canonicalLanguage_data()
    {
        QTest::addColumn<OptText>("value");
        QTest::addColumn<OptText>("code");
        QTest::newRow("en") << text("en") << text("eng");
        QTest::newRow("ENG") << text("ENG") << text("eng");
        QTest::newRow("English with blanks") << text("  English ") << text("eng");
        QTest::newRow("en-US") << text("en-US") << text("eng");
        QTest::newRow("en_gb") << text("en_gb") << text("eng");
        QTest::newRow("eng-2") << text("eng-2") << text("eng");
        QTest::newRow("fra") << text("fra") << text("fre");
        QTest::newRow("fr") << text("fr") << text("fre");
        QTest::newRow("French") << text("French") << text("fre");
        QTest::newRow("zh-Hans") << text("zh-Hans") << text("chi");
        QTest::newRow("zho") << text("zho") << text("chi");
        QTest::newRow("es-419") << text("es-419") << text("spa");
        QTest::newRow("jap") << text("jap") << text("jpn");
        QTest::newRow("ice") << text("ice") << text("isl");
        QTest::newRow("is") << text("is") << text("isl");
        QTest::newRow("tgl") << text("tgl") << text("fil");
        QTest::newRow("tl") << text("tl") << text("fil");
        QTest::newRow("fas") << text("fas") << text("per");
        QTest::newRow("fa") << text("fa") << text("per");
        QTest::newRow("Persian") << text("Persian") << text("per");
        QTest::newRow("nob") << text("nob") << text("nob");
        QTest::newRow("Norwegian Bokmål") << text("Norwegian Bokmål") << text("nob");
        QTest::newRow("nor") << text("nor") << text("nor");
        QTest::newRow("he") << text("he") << text("heb");
        // "no" is the two-letter ISO code for Norwegian, yet it must give nothing here, while
        // "nor" and "nob" stay usable and distinct.
        QTest::newRow("no is none") << text("no") << none();
        QTest::newRow("und") << text("und") << none();
        QTest::newRow("mul") << text("mul") << none();
        QTest::newRow("zxx") << text("zxx") << none();
        QTest::newRow("original") << text("original") << none();
        QTest::newRow("empty") << text("") << none();
        QTest::newRow("blank") << text("   ") << none();
        QTest::newRow("none") << none() << none();
        QTest::newRow("xyz") << text("xyz") << none();
        // The English name "French" resolves, but the language's own name for itself does not.
        QTest::newRow("Français") << text("Français") << none();
        QTest::newRow("region of an unknown code") << text("xx-US") << none();
    }
    void canonicalLanguage()
    {
        QFETCH(OptText, value);
        QFETCH(OptText, code);
        QCOMPARE(::canonicalLanguage(value), code);
    }

    // Naming is more lenient than canonicalising: a code without a name comes back in capitals
    // instead of being dropped. So "mul" gives "MUL" here but nothing from canonicalLanguage, and
    // a copy number survives, turning "eng-2" into "English 2".
    void languageName_data()
    {
        QTest::addColumn<OptText>("code");
        QTest::addColumn<OptText>("name");
        QTest::newRow("eng") << text("eng") << text("English");
        QTest::newRow("eng-2") << text("eng-2") << text("English 2");
        QTest::newRow("fas") << text("fas") << text("Persian");
        // The two-letter code is not made canonical first: "es" is shown as "ES", and only "spa"
        // yields "Spanish".
        QTest::newRow("es stays a code") << text("es") << text("ES");
        QTest::newRow("spa") << text("spa") << text("Spanish");
        QTest::newRow("nob") << text("nob") << text("Norwegian Bokmål");
        QTest::newRow("und") << text("und") << none();
        QTest::newRow("auto") << text("auto") << none();
        QTest::newRow("blank") << text(" ") << none();
        QTest::newRow("none") << none() << none();
        QTest::newRow("mul") << text("mul") << text("MUL");
        QTest::newRow("xx") << text("xx") << text("XX");
        QTest::newRow("xx-3") << text("xx-3") << text("XX 3");
    }
    void languageName()
    {
        QFETCH(OptText, code);
        QFETCH(OptText, name);
        QCOMPARE(::languageName(code), name);
    }

    // The table may hold several codes for one language: 111 entries reduce to 95 canonical codes,
    // 16 fewer. A new alias changes the first count only, a new language both. The loop
    // dereferences the result unchecked, so each code in the table must be one that
    // canonicalLanguage accepts.
    void nameTable()
    {
        const auto &table = languageNameTable();
        QCOMPARE(table.size(), 111);
        QSet<QString> canonical;
        for (const auto &[code, name] : table)
            canonical.insert(*::canonicalLanguage(code));
        QCOMPARE(canonical.size(), 95);
    }

    void canonicalLanguages_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("codes");
        // "en", "eng" and "English" collapse into one "eng" at the place of the first, "und" is
        // dropped, and "fr" follows as "fre".
        QTest::newRow("first seen, no repeats") << QStringList{"en", "eng", "English", "und", "fr"}
                                                << QStringList{"eng", "fre"};
        QTest::newRow("nothing usable") << QStringList{"xx", "", "none"} << QStringList{};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void canonicalLanguages()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, codes);
        QCOMPARE(::canonicalLanguages(values), codes);
    }

    // The second column says whether the text is a variant label or a release name, because the
    // two are searched differently: a label's words count more freely, while a name's words count
    // after a marker such as the year or resolution, in brackets, or as a trailing code.
    void parseAudioTags_data()
    {
        QTest::addColumn<OptText>("name");
        QTest::addColumn<bool>("isLabel");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("flags"); // d dual, b dubbed, m multi, s subbed
        QTest::newRow("label: dual with a bracket group")
            << text("Dual Audio [Hindi-English]") << true << QStringList{"hin", "eng"} << "d";
        // "English" directly before "Subs" describes the subtitles, so it sets the subbed flag and
        // stays out of the audio codes.
        QTest::newRow("label: english subs name subtitles")
            << text("Hindi + English Subs") << true << QStringList{"hin"} << "s";
        // "English" belongs to the episode title between the episode number and the resolution.
        // Only "Hindi", after 1080p, is taken as audio.
        QTest::newRow("label: episode title is no region")
            << text("S01E05 English Lessons 1080p Hindi") << true << QStringList{"hin"} << "";
        QTest::newRow("label: multi and dubbed")
            << text("Multi Dubbed") << true << QStringList{} << "bm";
        QTest::newRow("name after the marker is read whole")
            << text("Movie.2021.1080p.WEB-DL.Hindi.English.x264-GRP.mkv") << false
            << QStringList{"hin", "eng"} << "";
        QTest::newRow("name without a marker: title words do not count")
            << text("The.English.Patient.mkv") << false << QStringList{} << "";
        QTest::newRow("name without a marker: bracket group")
            << text("Movie (Hindi).mkv") << false << QStringList{"hin"} << "";
        QTest::newRow("name without a marker: trailing code tag")
            << text("movie-hin") << false << QStringList{"hin"} << "";
        QTest::newRow("name: esub and repeated language")
            << text("Show.2020.720p.Tamil.Tamil.ESub.mkv") << false << QStringList{"tam"} << "s";
        // Unlike language words, "Dual" counts even inside a title with no marker before it.
        QTest::newRow("name: dual audio words anywhere")
            << text("The.Dual.Life.mkv") << false << QStringList{} << "d";
        QTest::newRow("empty") << text("  ") << false << QStringList{} << "";
        QTest::newRow("none") << none() << true << QStringList{} << "";
    }
    void parseAudioTags()
    {
        QFETCH(OptText, name);
        QFETCH(bool, isLabel);
        QFETCH(QStringList, codes);
        QFETCH(QString, flags);
        const AudioTags tags = ::parseAudioTags(name, isLabel);
        QCOMPARE(tags.codes, codes);
        // A letter missing from the row asserts that its flag is false, so each row checks all
        // four flags. The order of the letters has no meaning.
        QCOMPARE(tags.dual, flags.contains('d'));
        QCOMPARE(tags.dubbed, flags.contains('b'));
        QCOMPARE(tags.multi, flags.contains('m'));
        QCOMPARE(tags.subbed, flags.contains('s'));
    }

    void audioSummary_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<OptText>("line");
        QTest::newRow("dual wins over multi") << QStringList{} << "dm" << text("Dual audio");
        QTest::newRow("multi") << QStringList{} << "m" << text("Multi audio");
        QTest::newRow("nothing") << QStringList{} << "" << none();
        // Known languages take precedence over the flags: "d" is set, yet the line lists the names
        // and not "Dual audio".
        QTest::newRow("names joined") << QStringList{"eng", "hin"} << "d" << text("English · Hindi");
        QTest::newRow("unknown code") << QStringList{"xx"} << "" << text("XX");
    }
    void audioSummary()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, flags);
        QFETCH(OptText, line);
        // The languages go in as their own argument and tags.codes is left alone; only the two
        // flags that the table varies are set.
        AudioTags tags;
        tags.dual = flags.contains('d');
        tags.multi = flags.contains('m');
        QCOMPARE(::audioSummary(languages, tags), line);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc must be included after
// it, or its meta-object code would be missing at link time.
QUINTARO_TEST_GUILESS_MAIN(TestLanguageCodes)
#include "test_language_codes.moc"
