// The names the tracks panel gives tracks, the numbering of repeated names, and the text track
// the automatic choice stands for, as tables.

#include "features/player/data/track_labels.h"
#include "support/test_main.h"

#include <QTest>


namespace {

// Checks how a track gets its name in the panel, how names that repeat are told apart, and which
// track the automatic choice stands for. The naming goes in stages: a label from id, title and
// language, an attribute found in the title, then a pass over the whole list that adds attributes
// or numbers where labels clash. The last table follows the automatic choice down its order of
// preference. The builder here takes the language before the title, while the braces fill
// PlayerTrack in its field order.
PlayerTrack labelled(const QString &id, const QString &language, const QString &title = {},
                  const QString &codec = QStringLiteral("subrip"))
{
    return {id, title, language, codec};
}

} // namespace

class TestTrackLabels : public QObject
{
    Q_OBJECT

private slots:
    void labels_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        // The id decides before title or language is looked at.
        QTest::newRow("off whatever it says") << "no" << "English" << "eng" << "Off";
        // A known language wins over the title, so "Director's cut" does not show in the label.
        QTest::newRow("language over title") << "2" << "Director's cut" << "eng" << "English";
        QTest::newRow("two-letter code") << "2" << "" << "en" << "English";
        // A code without a known name is still shown, in capitals, rather than dropped for the
        // track number.
        QTest::newRow("unknown code in capitals") << "3" << "" << "xx" << "XX";
        // "und" names no language, so the title is used, with its outer spaces removed.
        QTest::newRow("und with a title") << "3" << "  Full subs  " << "und" << "Full subs";
        // A title that reads as an advert is refused as a label, and the fallback is the track's
        // id as a number: "Track 4".
        QTest::newRow("und with an advert") << "4" << "Join our channel" << "und" << "Track 4";
        QTest::newRow("no language no title") << "5" << "" << "" << "Track 5";
        QTest::newRow("short link") << "6" << "subs by t.me/xyzsubs" << "" << "Track 6";
        QTest::newRow("handle") << "6" << "by @subber" << "" << "Track 6";
        QTest::newRow("web address") << "6" << "www.example" << "" << "Track 6";
        QTest::newRow("domain ending") << "6" << "grab at subs.club now" << "" << "Track 6";
        QTest::newRow("scheme") << "6" << "HTTPS://x" << "" << "Track 6";
        QTest::newRow("subscribe") << "6" << "Please SUBSCRIBE" << "" << "Track 6";
        // Advert words count as whole words, so a longer word that merely contains one does not
        // cost the track its title.
        QTest::newRow("word inside another") << "6" << "Downloaded feelings" << "" << "Downloaded feelings";
        // An at sign followed by a space is not a handle, unlike "@subber" above.
        QTest::newRow("mail-like at sign alone") << "6" << "Rock @ night" << "" << "Rock @ night";
        // The language "auto" marks an added file here. Both bracketed parts go, the spaces they
        // leave are closed up, the one before the dot too, and "Movie.srt" remains.
        QTest::newRow("added file") << "7" << "Movie {ads} [ENG] .srt" << "auto" << "Movie.srt";
        // Nothing is left once the tag is cut, so a fixed name takes over instead of a track
        // number.
        QTest::newRow("added file, tags only") << "7" << "[ENG]" << "auto" << "Added subtitle";
        // The language mark is matched without regard to case, and the advert check covers added
        // files too.
        QTest::newRow("added file, advert") << "7" << "visit [x] now.srt" << "AUTO" << "Added subtitle";
        // The closing bracket need not be of the same kind as the opening one: "[b}" is cut as one
        // part.
        QTest::newRow("mixed brackets") << "7" << "a [b} c" << "auto" << "a c";
    }
    void labels()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, language);
        QFETCH(QString, label);
        QCOMPARE(trackLabel(id, title, language), label);
    }

    void attributes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("none") << "" << "-";
        QTest::newRow("blank") << "   " << "-";
        QTest::newRow("forced") << "English FORCED" << "Forced";
        // One attribute is given per title, and forced comes before SDH when both are there.
        QTest::newRow("forced first") << "Forced SDH" << "Forced";
        QTest::newRow("sdh") << "English SDH" << "SDH";
        // The underscore is accepted between the two words, and the result is the short form SDH.
        QTest::newRow("hearing impaired") << "Hearing_Impaired" << "SDH";
        QTest::newRow("commentaries") << "Director commentaries" << "Commentary";
        QTest::newRow("signs") << "Signs & Songs" << "Signs";
        // "designs" ends in "signs", which must not be taken for the attribute.
        QTest::newRow("inside a word") << "designs" << "-";
    }
    void attributes()
    {
        QFETCH(QString, title);
        QFETCH(QString, attribute);
        // The attribute is optional; the dash in the table stands for none.
        QCOMPARE(trackTitleAttribute(title).value_or(QStringLiteral("-")), attribute);
    }

    void disambiguation_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unique") << QStringList{"English", "Arabic"} << QStringList{"", ""}
                                << QStringList{"English", "Arabic"};
        // Numbering starts at 1, but "English 1" is already a label of its own, so the two repeats
        // become 2 and 3 and the third label stays as it was.
        QTest::newRow("taken number skipped")
            << QStringList{"English", "English", "English 1"} << QStringList{"", "", ""}
            << QStringList{"English 2", "English 3", "English 1"};
        // The attribute is tried before numbers. It changes the first label to "English (SDH)",
        // which leaves the second one unique, so neither needs a number.
        QTest::newRow("attribute makes unique") << QStringList{"English", "English"} << QStringList{"English SDH", ""}
                                                << QStringList{"English (SDH)", "English"};
        // The first of the repeated labels is numbered as well, and the unique label between them
        // is left alone.
        QTest::newRow("all numbered") << QStringList{"Japanese", "English", "Japanese"} << QStringList{"", "", ""}
                                      << QStringList{"Japanese 1", "English", "Japanese 2"};
        // Both titles give the same attribute, so the labels still clash after it is added and the
        // number follows it.
        QTest::newRow("same attribute twice")
            << QStringList{"English", "English"} << QStringList{"Forced", "forced subs"}
            << QStringList{"English (Forced) 1", "English (Forced) 2"};
        QTest::newRow("empty") << QStringList{} << QStringList{} << QStringList{};
    }
    void disambiguation()
    {
        QFETCH(QStringList, labels);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, expected);
        // Labels and titles belong together by position, and the answer keeps that order.
        QCOMPARE(disambiguateTrackLabels(labels, titles), expected);
    }

    void automaticSubtitle_data()
    {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("id");
        const PlayerTrack a = PlayerTrack::autoTrack(), n = PlayerTrack::noTrack();
        // The order of the preferred languages outranks the order of the list: Arabic is wanted
        // first, so track 2 beats the English track 1.
        QTest::newRow("earliest preferred wins over order")
            << QList<PlayerTrack>{a, n, labelled("1", "eng"), labelled("2", "ara")} << QStringList{"ara", "eng"} << "2";
        // No track is Spanish, so English is tried. A language code beginning with "en" ranks
        // above an English title, which puts track 3 ahead of 2, and both rank above the first
        // track.
        QTest::newRow("en-GB before a title and the first")
            << QList<PlayerTrack>{a, n, labelled("1", "fre"), labelled("2", "", "English"), labelled("3", "en-GB")}
            << QStringList{"spa"} << "3";
        // Track 2 has no language, but its title says English, in any case of letters, and that
        // beats the French track listed first.
        QTest::newRow("title with eng")
            << QList<PlayerTrack>{a, n, labelled("1", "fre"), labelled("2", "", "ENGLISH full")} << QStringList{} << "2";
        QTest::newRow("first candidate")
            << QList<PlayerTrack>{a, n, labelled("1", "fre"), labelled("2", "ger")} << QStringList{"spa"} << "1";
        // Track 1 is in the preferred language but holds pictures, so it is no candidate and the
        // French text track is taken.
        QTest::newRow("picture tracks skipped")
            << QList<PlayerTrack>{a, n, labelled("1", "eng", "", "hdmv_pgs_subtitle"), labelled("2", "fre")}
            << QStringList{"eng"} << "2";
        // The automatic choice may stand for nothing, so the result has to be checked before its
        // id is read.
        QTest::newRow("only pictures")
            << QList<PlayerTrack>{a, n, labelled("1", "eng", "", "hdmv_pgs_subtitle"), labelled("2", "ara", "", "dvd_subtitle")}
            << QStringList{"eng"} << "-";
        QTest::newRow("nothing") << QList<PlayerTrack>{a, n} << QStringList{"eng"} << "-";
    }
    void automaticSubtitle()
    {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(QStringList, preferred);
        QFETCH(QString, id);
        const auto picked = resolveAutoSubtitle(tracks, preferred);
        QCOMPARE(picked ? picked->id : QStringLiteral("-"), id);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestTrackLabels)
#include "test_track_labels.moc"
