// The series side of the download sheet in pure form: the three text forms of a season label, the
// joining of season buttons to Premium folders, the files a batch may start, the batch bar's
// words, and a batch's start order and refusal text; and the season rows read from the stand-in's
// buttons and folders.

#include "core/api/api_client.h"
#include "core/stream/download_file.h"
#include "features/download/sheet/download_batch.h"
#include "features/download/sheet/season_rows.h"
#include "features/download/sheet/subtitle_download_api.h"
#include "features/download/sheet/subtitle_sheet.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "features/content/data/detail_api.h"
#include "features/download/sheet/premium_download_api.h"

#include <QCoroTask>
#include <QTest>

namespace {

// "Label|url" per button.
QList<SeasonButton> buttonsOf(const QStringList &rows)
{
    // Each row is split at every bar, and value() gives an empty text for a missing part, so
    // "Season 2|" and "Season 2" both make a button whose url is empty.
    QList<SeasonButton> out;
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char('|'));
        out << SeasonButton{parts.value(0), parts.value(1)};
    }
    return out;
}

// "Label|token" per folder; the folder's button id is "f" and its place in the listing.
QList<PremiumNode> foldersOf(const QStringList &rows)
{
    QList<PremiumNode> out;
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char('|'));
        PremiumNode node;
        // The size is read before the folder is appended, so the first folder is "f0" and the
        // second "f1". The id is what tells two folders of the same label apart in the expected
        // rows.
        node.buttonId = QStringLiteral("f%1").arg(out.size());
        node.label = parts.value(0);
        // A row without a bar leaves the token as the node was constructed, so "A" is a folder to
        // which no token was given, while "A|" would be given an empty one.
        if (parts.size() > 1)
            node.token = parts.value(1);
        out << node;
    }
    return out;
}

// "label=f1" per row, "label=-" for a row without a folder, "+url" when the row has a link.
QStringList describe(const QList<DownloadSeason> &rows)
{
    QStringList out;
    // A link is printed only when it is both present and not empty, so the button "Season 2|"
    // shows without "+url". The node's own id is printed instead of its label, because the row
    // keeps the button's label even when the folder is called something else.
    for (const DownloadSeason &row : rows)
        out << row.label + QLatin1Char('=') + (row.node ? row.node->buttonId : QStringLiteral("-"))
                   + (row.url && !row.url->isEmpty() ? QStringLiteral("+url") : QString());
    return out;
}

// The number decides everything a test later compares: episode(3) has id 3, the name
// "Show.S01E03.mkv" (padded to two digits) and message id 503. With ids false both the channel and
// the message id keep their defaults, which makes the file one that cannot be streamed.
DownloadFile episode(int n, bool ids = true, qint64 bytes = 1000)
{
    DownloadFile f;
    f.id = n;
    f.fileName = QStringLiteral("Show.S01E%1.mkv").arg(n, 2, 10, QLatin1Char('0'));
    f.sizeBytes = bytes;
    if (ids) {
        f.channelId = -100;
        f.messageId = 500 + n;
    }
    return f;
}

// Rows append the token straight to this prefix, so the start parameter of the link is what the
// matching compares with the folders' tokens.
const QString kBot = QStringLiteral("https://t.me/bot?start=");

} // namespace

// The class has no fields: each slot builds its own data, and the slots that need the service make
// their own StandIn and ClientRig, so they can run alone or in any order. A slot with a "_data"
// partner runs once for each row of it.
class TestSeriesDownloadRules : public QObject
{
    Q_OBJECT

private slots:
    // The key form trims, lowers the case and joins runs of white space. The bare form also drops
    // the brackets but keeps the words in them, and the stripped form removes a round group with
    // its words while square brackets stay, as "season 1 [1080p]" shows.
    void labelForms_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("bare");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("year and quality") << "Season 1 (2019) [1080p]" << "season 1 (2019) [1080p]"
                                          << "season 1 2019 1080p" << "season 1 [1080p]";
        QTest::newRow("spaces and case") << "  SEASON \t 1 " << "season 1" << "season 1" << "season 1";
        // Without a closing parenthesis there is no group to remove, so the stripped form equals
        // the key. The bare form drops the lone bracket all the same.
        QTest::newRow("unclosed group") << "Season (1" << "season (1" << "season 1" << "season (1";
        // A label that is nothing but a group strips to an empty text, so an empty stripped form
        // does not mean that the label was empty.
        QTest::newRow("only a group") << "(2019)" << "(2019)" << "2019" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void labelForms()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        QFETCH(QString, bare);
        QFETCH(QString, stripped);
        QCOMPARE(seasonLabelKey(label), key);
        QCOMPARE(seasonLabelBare(label), bare);
        QCOMPARE(seasonLabelStripped(label), stripped);
    }

    // Buttons, folders and expected rows use the notations of buttonsOf, foldersOf and describe.
    // In the expected rows the buttons come first in their own order, followed by the folders that
    // no button took, in listing order.
    void matching_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no buttons: one row per folder")
            << QStringList{} << QStringList{"A", "B"} << QStringList{"A=f0", "B=f1"};
        // The second folder carries "tok", so it becomes the row's folder although no form of
        // "Whatever" equals "Season 1". The row keeps the button's label, and the folder left over
        // follows under its own.
        QTest::newRow("token wins over different labels")
            << QStringList{"Season 1|" + kBot + "tok"} << QStringList{"Other|x", "Whatever|tok"}
            << QStringList{"Season 1=f1+url", "Other=f0"};
        // "%2D" stands for a hyphen, so the link's token has to be decoded to "tok-one" before it
        // can equal the folder's.
        QTest::newRow("percent-encoded token")
            << QStringList{"S1|" + kBot + "tok%2Done"} << QStringList{"Zed|tok-one"} << QStringList{"S1=f0+url"};
        // Both folders carry the token "t". The second one's label collapses to the key "season
        // 1", the same as the button's, and so it beats the folder listed before it.
        QTest::newRow("two folders with the token: same key wins")
            << QStringList{"Season 1|" + kBot + "t"} << QStringList{"Season 1 (x)|t", "season  1|t"}
            << QStringList{"Season 1=f1+url", "Season 1 (x)=f0"};
        // Neither label equals the button's, so the token alone decides and the listing order
        // breaks the tie.
        QTest::newRow("two folders with the token: else the first")
            << QStringList{"Season 1|" + kBot + "t"} << QStringList{"A|t", "B|t"}
            << QStringList{"Season 1=f0+url", "B=f1"};
        QTest::newRow("unknown token falls back to the label")
            << QStringList{"Season 2|" + kBot + "nope"} << QStringList{"Season 2|other"} << QStringList{"Season 2=f0+url"};
        // The first folder has the button's key, "season 1", while the second would agree only
        // once its round group was stripped. The key is tried before the looser forms, so the
        // exact folder is found and the other gets a row of its own.
        QTest::newRow("key: white space and case")
            << QStringList{"Season 1|"} << QStringList{"SEASON  1", "Season 1 (1080p)"}
            << QStringList{"Season 1=f0", "Season 1 (1080p)=f1"};
        // The keys differ by the brackets, "season 1 [dual]" against "season 1 dual"; the bare
        // forms are the same.
        QTest::newRow("bare form") << QStringList{"Season 1 [Dual]|"} << QStringList{"Season 1 Dual"}
                                   << QStringList{"Season 1 [Dual]=f0"};
        // Here the bare forms differ too, "season 1 2019" against "season 1", and only the
        // stripped forms agree.
        QTest::newRow("stripped form") << QStringList{"Season 1 (2019)|"} << QStringList{"Season 1"}
                                       << QStringList{"Season 1 (2019)=f0"};
        // A label that fits two folders equally picks neither, unlike a shared token, where the
        // first is taken. Both folders still appear as rows, so their files stay within reach.
        QTest::newRow("two equal folders: none, both appended")
            << QStringList{"Season 1|"} << QStringList{"Season 1", "Season 1"}
            << QStringList{"Season 1=-", "Season 1=f0", "Season 1=f1"};
        // Neither token names the folder, but both labels have the key "season 1". A folder is not
        // used up by the first button that finds it, and it is not listed again at the end.
        QTest::newRow("two buttons share a folder")
            << QStringList{"Season 1|" + kBot + "a", "season 1|" + kBot + "b"} << QStringList{"Season 1"}
            << QStringList{"Season 1=f0+url", "season 1=f0+url"};
        QTest::newRow("no folders: buttons only")
            << QStringList{"Season 1|" + kBot + "a", "Season 2|"} << QStringList{}
            << QStringList{"Season 1=-+url", "Season 2=-"};
        // A broken escape is kept as written: it still names a folder of that token, and the
        // other rows are unaffected.
        QTest::newRow("malformed token as written")
            << QStringList{"S4|" + kBot + "bad%zz", "Season 2|"} << QStringList{"Season 2", "Four|bad%zz"}
            << QStringList{"S4=f1+url", "Season 2=f0"};
        // No folder has the token "bad%zz", so the labels are compared, and "season 4 (2022)"
        // meets "season 4" in the stripped form.
        QTest::newRow("malformed token, label decides")
            << QStringList{"Season 4 (2022)|" + kBot + "bad%zz"} << QStringList{"Season 4"}
            << QStringList{"Season 4 (2022)=f0+url"};
    }
    void matching()
    {
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, rows);
        QCOMPARE(describe(matchSeasonRows(buttonsOf(buttons), foldersOf(folders))), rows);
    }

    // The same folder is converted twice with only its kind changed, which shows that isMenu
    // follows the kind "menu" and nothing else. The count and the size arrive as optionals that
    // are set.
    void toNode()
    {
        PremiumNode folder;
        folder.buttonId = QStringLiteral("b");
        folder.label = QStringLiteral("Extras");
        folder.kind = QStringLiteral("menu");
        folder.fileCount = 3;
        folder.totalBytes = 99;
        const DownloadNode node = _toNode(folder);
        QVERIFY(node.isMenu);
        QCOMPARE(node.fileCount, std::optional<qint64>(3));
        QCOMPARE(node.totalBytes, std::optional<qint64>(99));
        folder.kind = QStringLiteral("files");
        QVERIFY(!_toNode(folder).isMenu);
    }

    // What a batch may start: both ids, and an episode not on this device (files without an
    // episode label always).
    void startable()
    {
        // This file has both ids, but its name holds no season and episode number to look up among
        // the owned labels.
        DownloadFile unlabelled = episode(9);
        unlabelled.fileName = QStringLiteral("Extras.mkv");
        // Of the five files, episode 3 lacks its ids, which leaves four that can be streamed.
        // Episode 2 is owned, which leaves three to start, still in the order given.
        const QList<DownloadFile> files{episode(1), episode(2), episode(3, false), episode(4), unlabelled};
        const QSet<QString> owned{QStringLiteral("S01E02")};
        QCOMPARE(streamableFiles(files).size(), 4);
        QStringList names;
        for (const DownloadFile &f : startableFiles(files, owned))
            names << f.fileName;
        QCOMPARE(names, (QStringList{"Show.S01E01.mkv", "Show.S01E04.mkv", "Extras.mkv"}));
        QVERIFY(isOwnedFile(episode(2), owned));
        // A file without an episode label must not match an empty text in the owned set; otherwise
        // one empty entry there would keep every such file out of the batch.
        QVERIFY(!isOwnedFile(unlabelled, {QStringLiteral("")}));
    }

    // The byte values are written as qint64 because QTest::addColumn fixes the type of a column,
    // and a plain int literal in that place would fail the type check.
    void barLabels_data()
    {
        QTest::addColumn<bool>("selecting");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // 1536 × 1048576 bytes is 1.5 × 1024³, shown as "1.5 GB", so the units are powers of 1024.
        QTest::newRow("all") << false << 2 << qint64(1536LL * 1048576) << false << "Download all 2 \u00b7 1.5 GB" << true;
        // A total of 0 drops the size together with its dot; "0 B" is not shown.
        QTest::newRow("all, no size") << false << 3 << qint64(0) << false << "Download all 3" << true;
        QTest::newRow("nothing left") << false << 0 << qint64(0) << false << "Everything downloaded" << false;
        // With a count of 0 the selecting flag chooses the words: nothing picked yet here, nothing
        // left to download in the row before. The bar is disabled in both cases.
        QTest::newRow("pick nothing") << true << 0 << qint64(0) << false << "Pick episodes" << false;
        QTest::newRow("picked") << true << 1 << qint64(512) << false << "Download 1 \u00b7 512 B" << true;
        // While a batch is being started the bar has no text and cannot be pressed, whatever the
        // count and size say.
        QTest::newRow("busy") << false << 2 << qint64(5) << true << "" << false;
    }
    void barLabels()
    {
        QFETCH(bool, selecting);
        QFETCH(int, count);
        QFETCH(qint64, bytes);
        QFETCH(bool, busy);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        const BatchBarLabel label = batchBarLabel(selecting, count, bytes, busy);
        QCOMPARE(label.text, text);
        QCOMPARE(label.enabled, enabled);
    }

    void refusalText_data()
    {
        QTest::addColumn<int>("started");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("text");
        QTest::newRow("third of five") << 2 << 5 << "No room." << "Started 2 of 5. No room.";
        // When nothing went through, the "Started … of …" part is left out and the reason stands
        // alone.
        QTest::newRow("first") << 0 << 5 << "No room." << "No room.";
        QTest::newRow("no reason") << 1 << 3 << "" << "Started 1 of 3. Something went wrong.";
    }
    void refusalText()
    {
        QFETCH(int, started);
        QFETCH(int, total);
        QFETCH(QString, reason);
        QFETCH(QString, text);
        // QTest rows hold plain strings, so an empty reason stands for a missing one. It is passed
        // on as nullopt, which brings out the general sentence.
        QCOMPARE(batchRefusalText(started, total, reason.isEmpty() ? std::nullopt : std::optional(reason)), text);
    }

    // Files start one after another in the order given, each with the batch's values; a refusal
    // stops the batch there.
    void batchStartsInOrderAndStopsAtARefusal_data()
    {
        // refuseAt counts from 1. The value 0 refuses nothing, because the starter compares it
        // only after it has recorded a request.
        QTest::addColumn<int>("refuseAt");
        QTest::addColumn<int>("tried");
        QTest::addColumn<QString>("answer");
        QTest::newRow("all started") << 0 << 5 << "";
        QTest::newRow("third refused") << 3 << 3 << "Started 2 of 5. Not enough space.";
        QTest::newRow("first refused") << 1 << 1 << "Not enough space.";
    }
    void batchStartsInOrderAndStopsAtARefusal()
    {
        QFETCH(int, refuseAt);
        QFETCH(int, tried);
        QFETCH(QString, answer);
        QList<DownloadStart> seen;
        // The lambda is a coroutine and holds seen by reference, so both must outlive every task
        // it returns. They do, as waitFor returns only once the batch has finished.
        const DownloadStarter starter = [&seen, refuseAt](DownloadStart request) -> QCoro::Task<DownloadResult> {
            seen << request;
            DownloadResult result;
            // The request was appended above, so the size is this request's number counted from 1.
            // A result with a message and no id is a refusal; one with an id is a start.
            if (int(seen.size()) == refuseAt)
                result.message = QStringLiteral("Not enough space.");
            else
                result.id = QStringLiteral("q_%1").arg(seen.size());
            co_return result;
        };
        // The files are out of episode order on purpose: a batch that sorted them would start with
        // episode 1, and the checks on the first two requests would fail.
        const QList<DownloadFile> files{episode(3), episode(1), episode(5), episode(2), episode(4)};
        const auto told = QCoro::waitFor(startDownloadBatch(nullptr, files, 77, QStringLiteral("p.jpg"),
                                                            QStringLiteral("Season 1"), QStringLiteral("Show"), starter));
        // A batch that started everything returns no text at all, which value_or turns into the
        // empty answer of the first row.
        QCOMPARE(told.value_or(QString()), answer);
        QCOMPARE(int(seen.size()), tried);
        QCOMPARE(seen.constFirst().fileName, QStringLiteral("Show.S01E03.mkv"));
        QCOMPARE(seen.constFirst().episodeLabel, std::optional<QString>(QStringLiteral("S01E03")));
        QCOMPARE(seen.constFirst().seasonLabel, std::optional<QString>(QStringLiteral("Season 1")));
        QCOMPARE(seen.constFirst().contentId, std::optional<qint64>(77));
        QCOMPARE(seen.constFirst().messageId, qint64(503));
        QVERIFY(seen.constFirst().isSeries);
        if (seen.size() > 1)
            QCOMPARE(seen.at(1).fileName, QStringLiteral("Show.S01E01.mkv"));
        // An empty batch is no refusal, so there is no text to show.
        QVERIFY(!QCoro::waitFor(startDownloadBatch(nullptr, {}, 77, {}, {}, {}, starter)));
    }

    // The stand-in's title whose buttons and folders meet every rule: each button finds its
    // folder, two share one, the malformed token still loads, and the unnamed folder comes last.
    void seasonRowsOfTheStandIn()
    {
        // The service is declared before the rig, which takes its address from it, and so it is
        // also the last of the two to be destroyed.
        StandIn service;
        ClientRig rig(service.origin());
        const auto buttons = settle(fetchSeasonButtons(990201, rig.client));
        // QVERIFY leaves the function when it fails, so the values below are dereferenced only
        // after a good answer.
        QVERIFY(buttons.ok());
        const auto listing = settle(PremiumDownloadApi::forContent(990201, &rig.client));
        QVERIFY(listing.ok());
        const auto rows = matchSeasonRows(*buttons.value, std::get<PremiumNodes>(*listing.value).nodes);
        // The two "Season 5" buttons lead to the same folder "pages-5", "Season 6" has neither
        // folder nor link, and "menu-specials" is the folder that no button claimed.
        QCOMPARE(describe(rows), (QStringList{"Season 1 (2019) [1080p]=dups-1+url", "SEASON  2=k2000-2+url",
                                              "Season 3 [Dual]=holes-3+url", "Season 4 (2022)=short-4+url",
                                              "Season 5=pages-5+url", "Season 5=pages-5+url", "Season 6=-",
                                              "Specials=menu-specials"}));
    }

    // The library listing: episodes whose season is a text are skipped, episodes left without
    // tracks vanish, missing languages read "und", labels fall back to the language; a field of
    // the wrong kind spoils the whole answer.
    void subtitleListing()
    {
        // Of the six film entries, the one without a key, the one with an empty key and the bare
        // number are dropped. The French track comes first in the answer but second in the result,
        // so the listing orders its tracks.
        const Json answer = Json::parse(R"({
            "movie": [{"key": "m/fre", "language": "fre", "label": "Français"}, {"key": "m/eng", "language": "eng"},
                      {"key": "m/none"}, {"language": "ger"}, {"key": ""}, 7],
            "episodes": [{"season": 1, "episode": 2, "tracks": [{"key": "a", "language": "eng"}]},
                         {"season": "2", "episode": 1, "tracks": [{"key": "b", "language": "eng"}]},
                         {"season": 3, "episode": 1, "tracks": [{"language": "eng"}]},
                         {"season": 1.9, "episode": 2.2, "tracks": [{"key": "c", "language": "ara"}]},
                         {"season": 4, "episode": 1, "tracks": [{"key": "d"}]}]})");
        const auto listing = SubtitleDownloadApi::parseListing(answer);
        QVERIFY(listing);
        QStringList movie;
        for (const CatalogueSubTrack &t : listing->movieTracks)
            movie << t.key + QLatin1Char('=') + t.language + QLatin1Char('/') + t.label;
        QCOMPARE(movie, (QStringList{"m/eng=eng/eng", "m/fre=fre/Français", "m/none=und/und"}));
        // Five entries come in. The season given as "2" is skipped and season 3 loses its only
        // track for want of a key, which leaves three. The track "d" stays although it has no
        // language.
        QCOMPARE(listing->episodes.size(), 3);
        const auto byLabel = listing->byEpisodeLabel();
        // Fractions are cut off, so season 1.9, episode 2.2 becomes S01E02 and falls together with
        // the first entry. Three episodes therefore give two labels.
        QCOMPARE(byLabel.size(), 2);
        QCOMPARE(byLabel.at(0).first, QStringLiteral("S01E02"));
        QCOMPARE(byLabel.at(0).second.constFirst().key, QStringLiteral("c")); // the later entry wins
        QCOMPARE(byLabel.at(1).first, QStringLiteral("S04E01"));
        QCOMPARE(listing->seasons(), (QList<qint64>{1, 4}));
        // A missing label is filled in, but a number in its place makes the parser return nothing,
        // not even the other tracks.
        QVERIFY(!SubtitleDownloadApi::parseListing(Json::parse(R"({"movie": [{"key": "x", "label": 5}]})")));
        QVERIFY(!SubtitleDownloadApi::parseListing(Json::array()));
    }

    void moreRows()
    {
        const Json answer = Json::parse(R"({"rows": [
            {"key": "r1", "source": "release", "language": "eng", "release": "  Film.mkv  ", "forced": true,
             "hearingImpaired": "yes", "downloads": 4},
            {"key": "r2", "source": "opensubtitles", "language": "fre", "release": "   ", "resolution": "720p"},
            {"key": "r3", "source": "elsewhere", "language": "eng"},
            {"key": "", "source": "release", "language": "eng"},
            {"source": "release", "language": "eng"},
            "text"]})");
        const QList<CatalogSubtitle> rows = SubtitleDownloadApi::parseMoreRows(answer);
        // Only r1 and r2 remain of the six entries: the unknown source, the empty key, the missing
        // key and the bare text are each left out without failing the answer.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).release, std::optional<QString>(QStringLiteral("Film.mkv")));
        // "yes" is a text and not a boolean, so the hearing impaired flag stays false.
        QVERIFY(rows.at(0).forced && !rows.at(0).hearingImpaired && rows.at(0).fromRelease());
        QCOMPARE(rows.at(0).label, QStringLiteral("eng"));
        // A release name of nothing but spaces is trimmed to nothing and counts as absent.
        QVERIFY(!rows.at(1).release);
        QCOMPARE(rows.at(1).resolution, std::optional<QString>(QStringLiteral("720p")));
        // A download count of the wrong kind throws and loses the whole answer, whereas a flag of
        // the wrong kind merely reads false.
        QVERIFY_THROWS_EXCEPTION(FormatError, SubtitleDownloadApi::parseMoreRows(
                                                  Json::parse(R"({"rows": [{"key": "a", "source": "release", "language": "eng", "downloads": "many"}]})")));
        QVERIFY(SubtitleDownloadApi::parseMoreRows(Json::parse(R"({"rows": 3})")).isEmpty());
    }

    void vttBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("failure"); // -1: the text
        QTest::newRow("vtt") << "WEBVTT\n\n" << -1;
        QTest::newRow("after white space") << " \n\tWEBVTT\n" << -1;
        QTest::newRow("extracting") << R"({"state": "extracting"})" << int(SubtitleFetchFailure::extracting);
        // The marker has to open the text. An HTML page that merely contains it is no subtitle.
        QTest::newRow("html") << "<html>WEBVTT</html>" << int(SubtitleFetchFailure::unavailable);
        QTest::newRow("empty") << "" << int(SubtitleFetchFailure::unavailable);
    }
    void vttBodies()
    {
        QFETCH(QString, body);
        QFETCH(int, failure);
        const SubtitleFetch fetch = SubtitleDownloadApi::fetchFromBody(body);
        if (failure < 0)
            QCOMPARE(std::get<QString>(fetch), body); // kept whole, leading white space too
        else
            QCOMPARE(int(std::get<SubtitleFetchFailure>(fetch)), failure);
    }

    // The converter on the stand-in: each answer it gives and the failure it means; only listed
    // keys are answered; "lang" goes only with a language.
    void fetchVttOnTheStandIn_data()
    {
        QTest::addColumn<qint64>("title");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("failure");
        QTest::newRow("text") << qint64(55) << "subs/55/movie/eng.vtt" << -1;
        QTest::newRow("extracting") << qint64(990303) << "subs/990303/movie/extractalways.vtt"
                                    << int(SubtitleFetchFailure::extracting);
        QTest::newRow("extract limit") << qint64(990303) << "subs/990303/movie/limit-extract.vtt"
                                       << int(SubtitleFetchFailure::extractLimit);
        QTest::newRow("daily limit") << qint64(990303) << "subs/990303/movie/limit-daily.vtt"
                                     << int(SubtitleFetchFailure::dailyLimit);
        QTest::newRow("premium") << qint64(990303) << "subs/990303/movie/premium.vtt"
                                 << int(SubtitleFetchFailure::premiumRequired);
        QTest::newRow("signed out") << qint64(990303) << "subs/990303/movie/signedout.vtt"
                                    << int(SubtitleFetchFailure::signedOut);
        // The key belongs to title 56 but is asked for under title 55, where it is not listed.
        QTest::newRow("not listed") << qint64(55) << "subs/56/movie/eng.vtt" << int(SubtitleFetchFailure::unavailable);
    }
    void fetchVttOnTheStandIn()
    {
        QFETCH(qint64, title);
        QFETCH(QString, key);
        QFETCH(int, failure);
        // Every row gets a new service with an empty log, so the first logged request below is the
        // one this row made.
        StandIn service;
        ClientRig rig(service.origin());
        const SubtitleFetch fetch = QCoro::waitFor(SubtitleDownloadApi::fetchVtt(title, key, std::nullopt, &rig.client));
        if (failure < 0) {
            QVERIFY(std::get<QString>(fetch).startsWith(QStringLiteral("\n  WEBVTT")));
            const auto sent = service.log(QStringLiteral("/svc/api/subtitles/55/file"));
            QCOMPARE(sent.constFirst().queryItems().queryItemValue(QStringLiteral("format")), QStringLiteral("vtt"));
            QVERIFY(!sent.constFirst().queryItems().hasQueryItem(QStringLiteral("lang")));
            // The same file is asked for again, now with a language; the last log entry is then
            // this second request.
            QCoro::waitFor(SubtitleDownloadApi::fetchVtt(title, key, QStringLiteral("spa"), &rig.client));
            QCOMPARE(service.log(QStringLiteral("/svc/api/subtitles/55/file")).constLast().queryItems().queryItemValue(
                         QStringLiteral("lang")),
                     QStringLiteral("spa"));
        } else {
            QCOMPARE(int(std::get<SubtitleFetchFailure>(fetch)), failure);
        }
    }

    // The listing and the two sources of further subtitles on the stand-in; a failing source
    // leaves only the other's rows.
    void listingsOnTheStandIn()
    {
        StandIn service;
        ClientRig rig(service.origin());
        const auto listing = QCoro::waitFor(SubtitleDownloadApi::list(55, &rig.client));
        QVERIFY(listing);
        QCOMPARE(listing->movieTracks.size(), 4);
        QCOMPARE(listing->seasons(), (QList<qint64>{1, 3}));
        const QList<CatalogSubtitle> more = QCoro::waitFor(SubtitleDownloadApi::more(55, &rig.client));
        QStringList keys;
        for (const CatalogSubtitle &row : more)
            keys << row.key;
        // The rows of the release source come before those of OpenSubtitles. Both sources have
        // English, and neither entry replaces the other.
        QCOMPARE(keys, (QStringList{"rel/55/eng", "rel/55/fre", "os/55/eng", "os/55/und", "os/55/ger", "os/55/spa"}));
        // The four rows left start with OpenSubtitles, so it is the release source that fails for
        // this title.
        const QList<CatalogSubtitle> failing = QCoro::waitFor(SubtitleDownloadApi::more(990302, &rig.client));
        QCOMPARE(failing.size(), 4);
        QCOMPARE(failing.constFirst().source, QStringLiteral("opensubtitles"));
    }

    void moreSubtitleTexts()
    {
        // One row is changed step by step, so each check depends on the fields left by the steps
        // before it, and a new check has to be put where those values hold.
        CatalogSubtitle row;
        row.key = QStringLiteral("k");
        row.source = QStringLiteral("release");
        row.language = QStringLiteral("eng");
        row.forced = true;
        row.machineTranslated = true;
        row.release = QStringLiteral("Some.Film.2019.1080p.WEB.mkv");
        QCOMPARE(moreSubtitleTitle(row), QStringLiteral("From our release \u00b7 forced, machine translated"));
        QCOMPARE(moreSubtitleDetail(row), std::optional<QString>(QStringLiteral("Some.Film.2019.1080p.WEB")));
        // The ending is cut only in lower case: ".mkv" went in the check before, while ".MKV"
        // stays.
        row.release = QStringLiteral("Some.Film.MKV");
        QCOMPARE(moreSubtitleDetail(row), std::optional<QString>(QStringLiteral("Some.Film.MKV")));
        // The resolution is shown only when there is no release name, and without either there is
        // no detail line.
        row.release.reset();
        row.resolution = QStringLiteral("720p");
        QCOMPARE(moreSubtitleDetail(row), std::optional<QString>(QStringLiteral("720p")));
        row.resolution.reset();
        QVERIFY(!moreSubtitleDetail(row));
        row.source = QStringLiteral("opensubtitles");
        row.forced = row.machineTranslated = false;
        row.hearingImpaired = true;
        QCOMPARE(moreSubtitleTitle(row), QStringLiteral("OpenSubtitles \u00b7 SDH"));
        // The sheet's items carry these keys as object names, and the tests of the sheet find
        // their rows and buttons by them.
        QCOMPARE(moreSubtitlesLanguageKey(QStringLiteral("eng")), QStringLiteral("more-subs-eng"));
        // Without an episode the word "title" takes its place, so a film's track and an episode's
        // track never share a key by accident of a missing part.
        QCOMPARE(subtitleSaveKey(QStringLiteral("a/b.vtt"), std::nullopt), QStringLiteral("sub-save-title-a/b.vtt"));
        QCOMPARE(subtitleSaveKey(QStringLiteral("k"), QStringLiteral("S01E02")), QStringLiteral("sub-save-S01E02-k"));
    }

    // English first, the unknown language last, the others by display name between them.
    void groupsOfFurtherSubtitles()
    {
        QList<CatalogSubtitle> rows;
        // The keys are positions, so the groups come out as eng with 2 and 5, fre with 3, spa with
        // 1 and 4, and und with 0.
        for (const char *code : {"und", "spa", "eng", "fre", "spa", "eng"}) {
            CatalogSubtitle row;
            row.key = QString::number(rows.size());
            row.language = QString::fromLatin1(code);
            rows << row;
        }
        const QList<MoreSubtitleGroup> groups = groupMoreSubtitles(rows);
        QStringList names;
        for (const MoreSubtitleGroup &g : groups)
            names << g.name + QLatin1Char(':') + QString::number(g.rows.size());
        QCOMPARE(names.constFirst(), catalogueSubName(QStringLiteral("eng")) + QStringLiteral(":2"));
        QCOMPARE(names.constLast(), QStringLiteral("Unknown language:1"));
        // The expected order below rests on the French display name sorting before the Spanish
        // one, so that is checked first.
        QVERIFY(catalogueSubName(QStringLiteral("fre")) < catalogueSubName(QStringLiteral("spa")));
        QCOMPARE(names.at(1), catalogueSubName(QStringLiteral("fre")) + QStringLiteral(":1"));
        QCOMPARE(groups.at(2).rows.constFirst().key, QStringLiteral("1")); // rows keep their order
    }

    void subtitleNames_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("episode");
        QTest::addColumn<QString>("name");
        QTest::newRow("downloaded film") << "Arrival.2016.1080p" << "Arrival" << "" << "Arrival.2016.1080p.eng.vtt";
        // The name of the downloaded video is used as it stands, and the episode is not added a
        // second time.
        QTest::newRow("downloaded episode") << "Show.S01E02.720p" << "Show" << "S01E02" << "Show.S01E02.720p.eng.vtt";
        // With no video to follow, the trimmed title and the episode make the name.
        QTest::newRow("episode not downloaded") << "" << " Show " << "S01E02" << "Show.S01E02.eng.vtt";
        QTest::newRow("film without a title") << "" << "" << "" << "subtitles.eng.vtt";
    }
    void subtitleNames()
    {
        QFETCH(QString, stem);
        QFETCH(QString, title);
        QFETCH(QString, episode);
        QFETCH(QString, name);
        QCOMPARE(subtitleFileName(stem.isEmpty() ? std::nullopt : std::optional(stem), title,
                                  episode.isEmpty() ? std::nullopt : std::optional(episode), QStringLiteral("eng")),
                 name);
    }

    void saveMessages()
    {
        // The braces give the failure first and the path second, and a save sets one of them. A
        // success shows only the file's name, not its folder.
        QCOMPARE(subtitleSaveMessage({std::nullopt, QStringLiteral("/d/Show/Show.S01E02.eng.vtt")}).detail,
                 QStringLiteral("Show.S01E02.eng.vtt"));
        QCOMPARE(subtitleSaveMessage({SubtitleFetchFailure::extracting, std::nullopt}).title,
                 QStringLiteral("Still extracting that subtitle"));
        QCOMPARE(subtitleSaveMessage({SubtitleFetchFailure::signedOut, std::nullopt}).title,
                 QStringLiteral("Sign in to download subtitles"));
        QCOMPARE(subtitleSaveMessage({SubtitleFetchFailure::unavailable, std::nullopt}).detail,
                 QStringLiteral("Try again in a moment."));
    }
};

// The test class is declared in this source and not in a header, so its moc output must be
// included here; without it the class has no meta object and the program does not link.
QUINTARO_TEST_MAIN(TestSeriesDownloadRules)
#include "test_series_download_rules.moc"
