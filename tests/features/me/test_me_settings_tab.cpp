// The Settings tab on the program's root view against the stand-in, as ada from the sidebar's
// account footer: the cards in their order and gaps, the subtitle languages and text encoding
// chosen through the menus (and sent to the service), software rendering following the player,
// and the download folder: its subtitle, its menu, a folder refused and one taken through the
// real folder chooser, the whole path on hover. Frames grabbed at 1280x800 and through the dock
// at 800x800.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/session/auth_service.h"
#include "core/session/interactions_store.h"
#include "core/theme/motion.h"
#include "core/platform/file_picker.h"
#include "core/platform/mac_window.h"
#include "features/download/engine/download_location.h"
#include "features/player/data/subtitle_codepage_prefs.h"
#include "features/player/data/subtitle_language_prefs.h"
#include "features/player/player_render_prefs.h"
#include "support/client_rig.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

namespace {

QString settingsTabText(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("(not shown)");
}

// The shown rows of the subtitles card, top to bottom.
QStringList settingsTabRows(QQuickItem *card)
{
    QStringList out;
    for (const char *row : {"subtitleRow0", "subtitleRow1", "subtitleRow2", "codepageRow"})
        out << settingsTabText(findVisible(findVisible(card, QString::fromLatin1(row)), QStringLiteral("selectPillLabel")));
    return out;
}

} // namespace

class TestMeSettingsTab : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    QQuickItem *visible(const QString &name) const { return findVisible(scene.window->contentItem(), name); }

    QQuickItem *menuPanel() const { return scene.find(QStringLiteral("liquidMenuPanel")); }

    // The rows of the open menu, as {value, label, selected}.
    QList<QQuickItem *> menuRows() const
    {
        QList<QQuickItem *> rows;
        QQuickItem *panel = menuPanel();
        if (!panel)
            return rows;
        for (QQuickItem *item : allItems(panel))
            if (item->property("badgeRevision").isValid())
                rows << item;
        return rows;
    }

    // Scrolls the Me list until the item is in view above the dock, then clicks it.
    void press(QQuickItem *item)
    {
        reveal(item);
        scene.click(item);
    }

    void reveal(QQuickItem *item)
    {
        QVERIFY(item);
        QQuickItem *list = scene.find(QStringLiteral("meScroller"));
        const qreal y = item->mapToItem(list, QPointF(0, 0)).y();
        if (y < 0 || y + item->height() > list->height() - 120) {
            const qreal most = std::max(0.0, list->property("contentHeight").toReal() - list->height());
            list->setProperty("contentY", std::clamp(list->property("contentY").toReal() + y - 80, 0.0, most));
            QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        }
    }

    // Picks the entry of the open menu with the code, scrolling the menu to it as a viewer would.
    void pickInMenu(const QString &code)
    {
        QTRY_VERIFY(menuPanel());
        QQuickItem *row = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem *r : menuRows())
                if (r->property("value").toString() == code)
                    row = r;
            return row != nullptr;
        }());
        QQuickItem *flick = row->parentItem();
        while (flick && !flick->property("contentY").isValid())
            flick = flick->parentItem();
        if (flick) {
            const qreal y = row->mapToItem(flick, QPointF(0, 0)).y();
            if (y < 0 || y + row->height() > flick->height()) {
                const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
                flick->setProperty("contentY",
                                   std::clamp(flick->property("contentY").toReal() + y, 0.0, most));
                QVERIFY(QQuickTest::qWaitForPolish(scene.window));
            }
        }
        QTest::qWait(50);
        scene.click(row);
        QTRY_VERIFY(!menuPanel());
    }

    // Leaves the Settings tab and comes back: a fresh body reads the preferences again.
    void reopenSettings()
    {
        scene.find(QStringLiteral("meScroller"))->setProperty("contentY", 0);
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        scene.click(visible(QStringLiteral("meTab_library")));
        QTRY_VERIFY(visible(QStringLiteral("libraryTab")));
        scene.click(visible(QStringLiteral("meTab_settings")));
        QTRY_VERIFY(visible(QStringLiteral("meSettingsTab")));
        QTRY_VERIFY(visible(QStringLiteral("subtitlesCard"))->property("controller").value<QObject *>()->property("loaded").toBool());
    }

    QQuickItem *subtitles() const { return visible(QStringLiteral("subtitlesCard")); }

    void storeLanguages(const QStringList &languages)
    {
        QVERIFY(settleVoid(SubtitleLanguagePrefs::save(languages, false)).ok());
    }

    QStringList storedLanguages()
    {
        Outcome<QStringList> stored = settle(SubtitleLanguagePrefs::load());
        return stored.ok() ? *stored.value : QStringList{QStringLiteral("(failed)")};
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        QVERIFY(scene.load(1280, 800));
        // The folder chooser opens on the program's window.
        MacWindow::instance().attach(scene.window);
        QCoro::Task<void> signingIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email),
                                                                     QString::fromLatin1(kAda.password));
        QVERIFY(settleVoid(std::move(signingIn)).ok());
        QTRY_VERIFY(AuthService::instance().isSignedIn());
        scene.click(scene.find(QStringLiteral("accountFooter")));
        QTRY_COMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        scene.click(visible(QStringLiteral("meTab_settings")));
        QTRY_VERIFY(visible(QStringLiteral("meSettingsTab")));
    }

    void cleanupTestCase() { scene.unload(); }

    // The fourteen cards in their order, 20 px apart; software rendering brings its own gap and
    // the Wi-Fi card none; a card that draws nothing keeps the gap after it.
    void cardsStandInOrderWithTheirGaps()
    {
        QQuickItem *tab = visible(QStringLiteral("meSettingsTab"));
        QTRY_VERIFY_WITH_TIMEOUT(findVisible(tab, QStringLiteral("sessionRow:0")), 20000);
        const QStringList order{QStringLiteral("supportCard"),         QStringLiteral("accountCard"),
                                QStringLiteral("signInMethodsCard"),   QStringLiteral("telegramCard"),
                                QStringLiteral("trailerAutoplayCard"), QStringLiteral("subtitlesCard"),
                                QStringLiteral("softwareRenderCard"),  QStringLiteral("downloadLocationCard"),
                                QStringLiteral("downloadNetworkCard"), QStringLiteral("privacyCard"),
                                QStringLiteral("importSection"),       QStringLiteral("clearHistoryCard"),
                                QStringLiteral("sessionsCard"),        QStringLiteral("appCard")};
        QList<QQuickItem *> cards;
        for (QQuickItem *child : tab->childItems())
            if (order.contains(child->objectName()))
                cards << child;
        QStringList names;
        for (QQuickItem *card : cards)
            names << card->objectName();
        QCOMPARE(names, order);
        for (QQuickItem *card : cards)
            QCOMPARE(card->width(), card->objectName() == QLatin1String("downloadNetworkCard") ? 0.0 : tab->width());

        // The gap after each card, to the next card that draws something.
        const auto gapAfter = [&](const QString &name) {
            const qsizetype at = order.indexOf(name);
            QQuickItem *card = cards.at(at);
            QQuickItem *next = nullptr;
            for (qsizetype i = at + 1; i < cards.size() && !next; ++i)
                if (cards.at(i)->isVisible() && cards.at(i)->height() > 0)
                    next = cards.at(i);
            return next->y() - (card->y() + card->height());
        };
        QCOMPARE(gapAfter(QStringLiteral("supportCard")), 20.0);
        QCOMPARE(gapAfter(QStringLiteral("accountCard")), 20.0);
        // ada's Telegram card shows once its status is known.
        QTRY_VERIFY_WITH_TIMEOUT(cards.at(3)->isVisible() && cards.at(3)->height() > 0, 20000);
        // The column places the cards below it at its next layout pass, not as the card shows.
        QTRY_COMPARE(gapAfter(QStringLiteral("signInMethodsCard")), 20.0);
        QCOMPARE(gapAfter(QStringLiteral("telegramCard")), 20.0);
        QCOMPARE(gapAfter(QStringLiteral("trailerAutoplayCard")), 20.0);
        QCOMPARE(gapAfter(QStringLiteral("subtitlesCard")), 20.0);
        // Its own 20 px lie inside it: the card above them, the folder right below.
        QQuickItem *render = cards.at(6);
        QCOMPARE(gapAfter(QStringLiteral("softwareRenderCard")), 0.0);
        QCOMPARE(render->childItems().first()->height() + 20, render->height());
        // No trace of the Wi-Fi card: the folder and privacy are 20 px apart.
        QCOMPARE(cards.at(8)->height(), 0.0);
        QCOMPARE(gapAfter(QStringLiteral("downloadLocationCard")), 20.0);
        // The import card sits 20 px below privacy and 20 px above clear history; drawing nothing,
        // it keeps both gaps.
        const qreal import = cards.at(10)->height();
        QCOMPARE(cards.at(11)->y() - (cards.at(9)->y() + cards.at(9)->height()), import > 0 ? 40 + import : 40.0);
        QCOMPARE(gapAfter(QStringLiteral("clearHistoryCard")), 20.0);
        QCOMPARE(gapAfter(QStringLiteral("sessionsCard")), 20.0);
        // The last card ends the tab.
        QCOMPARE(cards.last()->y() + cards.last()->height(), tab->height());
        scene.frame(QStringLiteral("me_settings_top"));

        // A card that draws nothing keeps the gap after it.
        cards.at(3)->setVisible(false);
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        QCOMPARE(cards.at(4)->y() - (cards.at(2)->y() + cards.at(2)->height()), 40.0);
        cards.at(3)->setVisible(true);
    }

    // The Part's cases of the three language rows, each through the row's menu.
    void languageRowsFollowTheChoice_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("shown");
        const QString none = QStringLiteral("None");
        QTest::newRow("none as second: French moves up")
            << QStringList{"eng", "ara", "fre"} << 1 << QString() << QStringList{"eng", "fre"}
            << QStringList{"English", "French", none};
        QTest::newRow("the first as second: it stays first, alone")
            << QStringList{"eng", "ara"} << 1 << QStringLiteral("eng") << QStringList{"eng"}
            << QStringList{"English", none, none};
        QTest::newRow("a third after one: it moves up")
            << QStringList{"eng"} << 2 << QStringLiteral("fre") << QStringList{"eng", "fre"}
            << QStringList{"English", "French", none};
        QTest::newRow("more than three: the rest goes")
            << QStringList{"eng", "ara", "fre", "ger"} << 0 << QStringLiteral("spa")
            << QStringList{"spa", "ara", "fre"} << QStringList{"Spanish", "Arabic", "French"};
        QTest::newRow("the shown one again: saved and sent again")
            << QStringList{"eng", "ara"} << 0 << QStringLiteral("eng") << QStringList{"eng", "ara"}
            << QStringList{"English", "Arabic", none};
    }

    void languageRowsFollowTheChoice()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(QStringList, after);
        QFETCH(QStringList, shown);
        storeLanguages(stored);
        reopenSettings();
        const int puts = m_service->count(QStringLiteral("/svc/api/me/playback-prefs"));
        press(findVisible(findVisible(subtitles(), QStringLiteral("subtitleRow%1").arg(row)), QStringLiteral("selectPillLabel")));
        pickInMenu(code);
        QCOMPARE(settingsTabRows(subtitles()).mid(0, 3), shown);
        QTRY_COMPARE(storedLanguages(), after);
        // The list goes to the service too.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/me/playback-prefs")), puts + 1, 20000);
        const auto sent = m_service->log(QStringLiteral("/svc/api/me/playback-prefs"));
        QCOMPARE(sent.last().method, QByteArray("PUT"));
        const Json kept = m_service->control("GET", QStringLiteral("/__control/playback-prefs?user=u-ada"));
        QCOMPARE(QString::fromStdString(kept["prefs"].value("subtitleLanguages", std::string())), after.join(QLatin1Char(',')));
    }

    void aDismissedMenuAndTheTextEncoding()
    {
        storeLanguages({QStringLiteral("eng"), QStringLiteral("ara")});
        QVERIFY(settleVoid(SubtitleCodepagePrefs::save(QStringLiteral("auto"))).ok());
        reopenSettings();
        const QStringList before = settingsTabRows(subtitles());
        QCOMPARE(before, (QStringList{"English", "Arabic", "None", "Detect automatically"}));
        const int puts = m_service->count(QStringLiteral("/svc/api/me/playback-prefs"));

        // Dismissed: nothing changes, nothing is sent.
        press(findVisible(findVisible(subtitles(), QStringLiteral("subtitleRow1")), QStringLiteral("selectPillLabel")));
        QTRY_VERIFY(menuPanel());
        scene.frame(QStringLiteral("me_settings_language_menu"));
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(!menuPanel());
        QCOMPARE(settingsTabRows(subtitles()), before);
        QCOMPARE(storedLanguages(), (QStringList{"eng", "ara"}));
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/me/playback-prefs")), puts);

        // The encoding menu lists the nine, the chosen one checked; a choice is stored.
        press(findVisible(findVisible(subtitles(), QStringLiteral("codepageRow")), QStringLiteral("selectPillLabel")));
        QTRY_COMPARE(menuRows().size(), 9);
        QCOMPARE(menuRows().first()->property("selected").toBool(), true);
        pickInMenu(QStringLiteral("cp1256"));
        QCOMPARE(settingsTabRows(subtitles()).last(), QStringLiteral("Arabic (Windows-1256)"));
        QTRY_COMPARE(*settle(SubtitleCodepagePrefs::load()).value, QStringLiteral("cp1256"));
        scene.frame(QStringLiteral("me_settings_subtitles"));
    }

    // A code that no option has shows as it is.
    void aBareCodeShowsAsItIs()
    {
        QQuickItem *row = findVisible(subtitles(), QStringLiteral("subtitleRow1"));
        QQuickItem *select = row->property("select").value<QQuickItem *>();
        QVERIFY(select);
        select->setProperty("value", QStringLiteral("zul"));
        QCOMPARE(settingsTabText(findVisible(row, QStringLiteral("selectPillLabel"))), QStringLiteral("zul"));
        reopenSettings();
    }

    // The player switches software drawing on by itself: the switch follows at once.
    void softwareRenderingFollowsThePlayer()
    {
        QQuickItem *toggle = visible(QStringLiteral("softwareRenderSwitch"));
        QVERIFY(toggle);
        QVERIFY(settleVoid(PlayerRenderPrefs::instance().setSoftwareRender(false)).ok());
        QTRY_VERIFY(!toggle->property("value").toBool());
        QVERIFY(settleVoid(PlayerRenderPrefs::instance().setSoftwareRender(true)).ok());
        QTRY_VERIFY(toggle->property("value").toBool());
        // And the viewer turns it off again.
        press(toggle);
        QTRY_VERIFY(!toggle->property("value").toBool());
        QVERIFY(!PlayerRenderPrefs::instance().softwareRender());
    }

    void theDownloadFolder()
    {
        QQuickItem *card = visible(QStringLiteral("downloadLocationCard"));
        QVERIFY(card);
        QVERIFY(settleVoid(DownloadLocation::instance().choose(std::nullopt)).ok());
        // The default folder under the profile's Downloads: its last two pieces after "…".
        const QString downloads = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).fileName();
        QTRY_COMPARE(settingsTabText(findVisible(card, QStringLiteral("settingsCardSubtitle"))),
                     QStringLiteral("…\\") + downloads + QStringLiteral("\\Quintaro"));
        QCOMPARE(settingsTabText(findVisible(card, QStringLiteral("selectPillLabel"))),
                 downloads + QStringLiteral("\\Quintaro"));

        // Two entries without a custom folder, the default one checked.
        press(visible(QStringLiteral("downloadFolderPill")));
        QTRY_COMPARE(menuRows().size(), 2);
        QCOMPARE(menuRows().at(0)->property("value").toString(), QStringLiteral("__default__"));
        QVERIFY(menuRows().at(0)->property("selected").toBool());
        QCOMPARE(menuRows().at(1)->property("label").toString(), QStringLiteral("Choose folder…"));
        scene.frame(QStringLiteral("me_settings_folder_menu"));

        // The bare root is refused with the snack, the folder stays.
        const QString before = DownloadLocation::instance().displayPath();
        pickInMenu(QStringLiteral("__pick__"));
        QTRY_VERIFY(QuickFilePicker::instance().openDialog());
        QObject *dialog = QuickFilePicker::instance().openDialog();
        QTRY_VERIFY(dialog->property("visible").toBool());
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(QStringLiteral("/")));
        dialog->setProperty("selectedFolder", QUrl::fromLocalFile(QStringLiteral("/")));
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_COMPARE_WITH_TIMEOUT(settingsTabText(visible(QStringLiteral("snackTitle"))), QStringLiteral("Could not use that folder"), 20000);
        QCOMPARE(settingsTabText(visible(QStringLiteral("snackDetail"))),
                 QStringLiteral("Pick a folder inside your own storage that opens as a normal path."));
        QCOMPARE(DownloadLocation::instance().displayPath(), before);
        scene.frame(QStringLiteral("me_settings_folder_refused"));

        // A folder of the viewer's own is taken; three entries then, the custom one checked.
        QTemporaryDir mine;
        QVERIFY(mine.isValid());
        QTRY_VERIFY(!card->property("controller").value<QObject *>()->property("busy").toBool());
        press(visible(QStringLiteral("downloadFolderPill")));
        pickInMenu(QStringLiteral("__pick__"));
        QTRY_VERIFY(QuickFilePicker::instance().openDialog());
        dialog = QuickFilePicker::instance().openDialog();
        QTRY_VERIFY(dialog->property("visible").toBool());
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(mine.path()));
        dialog->setProperty("selectedFolder", QUrl::fromLocalFile(mine.path()));
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_COMPARE_WITH_TIMEOUT(DownloadLocation::instance().displayPath(), mine.path(), 20000);
        QTRY_COMPARE(settingsTabText(findVisible(card, QStringLiteral("selectPillLabel"))), DownloadLocation::shortLabel(mine.path()));
        press(visible(QStringLiteral("downloadFolderPill")));
        QTRY_COMPARE(menuRows().size(), 3);
        QCOMPARE(menuRows().at(1)->property("value").toString(), mine.path());
        QVERIFY(menuRows().at(1)->property("selected").toBool());
        QVERIFY(!menuRows().at(0)->property("selected").toBool());
        // The same folder again moves nothing and keeps it.
        pickInMenu(mine.path());
        QTRY_VERIFY(!card->property("controller").value<QObject *>()->property("busy").toBool());
        QCOMPARE(DownloadLocation::instance().displayPath(), mine.path());

        // The whole path once the pointer has rested on the card.
        QObject *tip = card->findChild<QObject *>(QStringLiteral("downloadPathTip"));
        QVERIFY(tip);
        QVERIFY(!tip->property("opened").toBool());
        reveal(card);
        QTest::mouseMove(scene.window.data(), card->mapToScene(QPointF(card->width() / 2, 30)).toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(tip->property("opened").toBool(), 3000);
        QCOMPARE(tip->property("text").toString(), mine.path());
        scene.frame(QStringLiteral("me_settings_folder_tip"));

        // Back to the default.
        press(visible(QStringLiteral("downloadFolderPill")));
        pickInMenu(QStringLiteral("__default__"));
        QTRY_COMPARE_WITH_TIMEOUT(DownloadLocation::instance().customRoot(), std::nullopt, 20000);
    }

    // A mark moves the strip at once; a held write keeps its count until it settles.
    void theStripFollowsAMarkAtOnce()
    {
        scene.find(QStringLiteral("meScroller"))->setProperty("contentY", 0);
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        QQuickItem *strip = scene.find(QStringLiteral("meStatStrip"));
        QVERIFY(strip);
        // The strip makes its cells afresh for every change: read the watchlist cell anew each time.
        const auto watchlistShown = [strip] {
            QQuickItem *cell = findVisible(strip, QStringLiteral("meStat_2"));
            return cell ? settingsTabText(findVisible(cell, QStringLiteral("meStatValue"))) : QString();
        };
        QTRY_VERIFY(!watchlistShown().isEmpty() && watchlistShown() != QStringLiteral("(not shown)"));
        const int before = watchlistShown().toInt();
        constexpr qint64 title = 424242;
        QVERIFY(!InteractionsStore::instance().has(Interaction::watchlist, title));
        m_service->hold(QStringLiteral("/svc/api/interactions/watchlist"), "POST");
        QCoro::Task<bool> adding = InteractionsStore::instance().toggle(Interaction::watchlist, title);
        QTRY_COMPARE(watchlistShown().toInt(), before + 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->count(QStringLiteral("/svc/api/interactions/watchlist")) > 0, true, 20000);
        QCOMPARE(watchlistShown().toInt(), before + 1);
        scene.frame(QStringLiteral("me_strip_held"));
        // Refused: the count goes back.
        m_service->script(QStringLiteral("/svc/api/interactions/watchlist"), {StandIn::Answer{.status = 403, .body = "{}", .times = 5}}, "POST");
        m_service->release(QStringLiteral("/svc/api/interactions/watchlist"), "POST");
        (void)settle(std::move(adding));
        QTRY_COMPARE_WITH_TIMEOUT(watchlistShown().toInt(), before, 20000);
        QVERIFY(!InteractionsStore::instance().has(Interaction::watchlist, title));
    }

    // As a viewer would: log out, sign in from the sidebar's footer by typing, open Me, visit each
    // tab, change who sees the watch history, log out again.
    void aVisitFromSignInToLogOut()
    {
        press(visible(QStringLiteral("logOut")));
        QTRY_VERIFY_WITH_TIMEOUT(!AuthService::instance().isSignedIn(), 20000);
        QTRY_VERIFY(visible(QStringLiteral("signedOutMe")));

        scene.click(scene.find(QStringLiteral("accountFooter")));
        QQuickItem *login = nullptr;
        QTRY_VERIFY((login = visible(QStringLiteral("loginScreen"))));
        for (const auto &[field, text] : {std::pair{"emailField", kAda.email}, std::pair{"passwordField", kAda.password}}) {
            QQuickItem *row = findVisible(login, QString::fromLatin1(field));
            QVERIFY(row);
            scene.click(row->findChild<QQuickItem *>(QStringLiteral("input")));
            for (const char *c = text; *c; ++c)
                QTest::keyClick(scene.window.data(), *c);
        }
        scene.frame(QStringLiteral("me_visit_sign_in"));
        scene.click(findVisible(login, QStringLiteral("signInButton")));
        QTRY_VERIFY_WITH_TIMEOUT(AuthService::instance().isSignedIn(), 20000);
        QTRY_VERIFY(!visible(QStringLiteral("loginScreen")));
        scene.click(scene.find(QStringLiteral("accountFooter")));
        QTRY_COMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        QTRY_VERIFY(visible(QStringLiteral("meScroller")));

        for (const char *tab : {"library", "stats", "subscription", "settings"}) {
            scene.find(QStringLiteral("meScroller"))->setProperty("contentY", 0);
            QVERIFY(QQuickTest::qWaitForPolish(scene.window));
            scene.click(visible(QStringLiteral("meTab_") + QString::fromLatin1(tab)));
            const QString body = QString::fromLatin1(tab) == QLatin1String("library") ? QStringLiteral("libraryTab")
                               : QString::fromLatin1(tab) == QLatin1String("stats") ? QStringLiteral("meStatsTab")
                               : QString::fromLatin1(tab) == QLatin1String("subscription") ? QStringLiteral("subscriptionTab")
                                                                                           : QStringLiteral("meSettingsTab");
            QTRY_VERIFY(visible(body));
        }

        QQuickItem *privacy = nullptr;
        QTRY_VERIFY((privacy = visible(QStringLiteral("privacyCard"))));
        QQuickItem *history = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((history = findVisible(privacy, QStringLiteral("visibility_privacyWatched"))), 20000);
        press(history);
        pickInMenu(QStringLiteral("only_me"));
        QTRY_COMPARE_WITH_TIMEOUT(settingsTabText(findVisible(history, QStringLiteral("visibilityLabel"))), QStringLiteral("Only me"), 20000);
        scene.frame(QStringLiteral("me_visit_privacy"));

        press(visible(QStringLiteral("logOut")));
        QTRY_VERIFY_WITH_TIMEOUT(!AuthService::instance().isSignedIn(), 20000);
        QTRY_VERIFY(visible(QStringLiteral("signedOutMe")));
        QVERIFY(!visible(QStringLiteral("meSettingsTab")));

        // Back in for the narrow run; the tab chosen before is kept.
        QCoro::Task<void> signingIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email),
                                                                     QString::fromLatin1(kAda.password));
        QVERIFY(settleVoid(std::move(signingIn)).ok());
        QTRY_VERIFY(visible(QStringLiteral("meSettingsTab")));
    }

    void narrowThroughTheDock()
    {
        scene.controller()->go(DockTab::Home);
        QVERIFY(scene.resize(800, 800));
        scene.click(scene.find(QStringLiteral("dockItem:Me")));
        QTRY_COMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        // The tab chosen before is still chosen.
        QTRY_VERIFY(visible(QStringLiteral("meSettingsTab")));
        QVERIFY(visible(QStringLiteral("subtitlesCard")));
        press(visible(QStringLiteral("subtitlesCard")));
        scene.frame(QStringLiteral("me_settings_narrow"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestMeSettingsTab)
#include "test_me_settings_tab.moc"
