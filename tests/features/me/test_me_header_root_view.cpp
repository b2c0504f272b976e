// The Me header, the profile edit sheet, trailer autoplay, privacy and the Telegram link on the
// program's root view against the stand-in: as ada from the sidebar's account footer (wide) and
// the dock (narrow), driven by clicks and keys; frames grabbed.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/file_picker.h"
#include "core/platform/mac_window.h"
#include "core/session/auth_service.h"
#include "core/site/site.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/me/account/telegram_connect.h"
#include "features/me/data/me_api.h"
#include "features/me/header/me_header.h"
#include "support/client_rig.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QImage>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <algorithm>

namespace {

// A file's entry in the list of the chooser on screen.
QQuickItem *chooserEntry(QQuickItem *under, const QUrl &file)
{
    // Matches on part of the class name and on the file the entry stands for. The result is null
    // until the chooser has listed the folder, so callers poll for it.
    for (QQuickItem *item : allItems(under))
        if (QByteArray(item->metaObject()->className()).contains("FileDialogDelegate") && item->property("file").toUrl() == file)
            return item;
    return nullptr;
}

QList<QQuickItem *> headerMenuRows(QQuickItem *root)
{
    // Recognises a menu row by its badgeRevision property: property() returns an invalid QVariant
    // for an item that has none. Hidden rows are left out, so the count is that of the menu on
    // screen.
    QList<QQuickItem *> out;
    for (QQuickItem *i : allItems(root))
        if (i->property("badgeRevision").isValid() && i->isVisible())
            out << i;
    return out;
}

} // namespace

// The scene is loaded and unloaded around each test, but AuthService, the API client and
// TelegramConnect keep state for the whole process. init and cleanup therefore clear the cache and
// sign out, so that one test's account does not show up in the next.
class TestMeHeaderRootView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;

    // Climbs to the outermost parent so that searches also reach items lying beside the content
    // item and not only those inside it.
    QQuickItem *top() const
    {
        QQuickItem *item = scene.window->contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }
    // Returns null while nothing of that name is visible. Tests wait with QTRY_VERIFY before they
    // use an item that appears only after a reply or a click.
    QQuickItem *visible(const QString &name) const { return findVisible(top(), name); }
    // A missing item gives a readable text in place of a null access, so a failed comparison says
    // that the item was not shown, and QTRY_COMPARE can go on polling.
    QString textOf(const QString &name) const
    {
        QQuickItem *item = visible(name);
        return item ? item->property("text").toString() : QStringLiteral("(not shown)");
    }
    // Looks only at the top of the root view's stack, so a sheet covered by another one counts as
    // not there.
    QObject *popup(const QString &name) const
    {
        QObject *topObject = scene.root()->topObject();
        return topObject && topObject->objectName() == name ? topObject : nullptr;
    }
    // What the account holds, as the next start's session answer brings it.
    Json storedUser()
    {
        // Asks the service and not AuthService, so a test can tell a change that was stored from
        // one that is merely shown in the window.
        auto read = settle(api().getJson(QStringLiteral("/api/auth/get-session"), {}, false));
        return read.value ? read.value->value("user", Json()) : Json();
    }

    // Goes through AuthService, as the program itself does, and waits until the sign-in has ended,
    // so the header can be opened straight afterwards.
    void signIn(const TestAccount &account)
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(account.email),
                                                      QString::fromLatin1(account.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    // Scrolls the Me page until the item can be clicked. Items outside the scroller, such as those
    // in a sheet, are left where they are.
    void reveal(QQuickItem *item)
    {
        QVERIFY(item);
        QQuickItem *list = visible(QStringLiteral("meScroller"));
        if (!list || !list->isAncestorOf(item))
            return;
        const qreal y = item->mapToItem(list, QPointF(0, 0)).y();
        // Keeps the lowest 120 pixels free. With a list 800 high, an item at y 750 and 40 high
        // ends at 790, beyond 680, so the content moves by 750 - 80 = 670 and the item lands 80
        // below the top edge.
        if (y < 0 || y + item->height() > list->height() - 120) {
            // Content shorter than the view would make this negative, and std::clamp is undefined
            // when its upper bound is below its lower one.
            const qreal most = std::max(0.0, list->property("contentHeight").toReal() - list->height());
            list->setProperty("contentY", std::clamp(list->property("contentY").toReal() + y - 80, 0.0, most));
            // Waits for the layout to settle, because the click that follows uses the item's
            // position on screen.
            QVERIFY(QQuickTest::qWaitForPolish(scene.window));
        }
    }
    void press(QQuickItem *item)
    {
        reveal(item);
        // Checked again because a failing QVERIFY in reveal returns only from reveal. Without this
        // line a null item would go on to the click.
        QVERIFY(item);
        scene.click(item);
    }
    // Sends one key click per character to whatever has the focus, so the field must be clicked
    // first. Characters outside Latin-1 cannot be typed this way, as toLatin1() turns them into 0.
    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }
    void scrollToTop()
    {
        if (QQuickItem *list = visible(QStringLiteral("meScroller")))
            list->setProperty("contentY", 0);
        QVERIFY(QQuickTest::qWaitForPolish(scene.window));
    }

    // Takes the entry point that the current width offers, so a test has to set the window size
    // before it calls this. It returns once the header is visible.
    void openMe()
    {
        if (scene.controller()->wide())
            scene.click(scene.find(QStringLiteral("accountFooter")));
        else
            scene.click(scene.find(QStringLiteral("dockItem:Me")));
        QTRY_VERIFY(visible(QStringLiteral("meHero")));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Set before the first scene is loaded, so the program is pointed at the local service
        // from the start.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // With animations off, grabbed frames and click positions do not depend on how far a
        // transition has run.
        Motion::instance().setAnimationsOff(true);
    }
    void init()
    {
        m_service->reset();
        // The client is shared by all tests in the process, so answers cached for an earlier
        // account must go before the next scene loads.
        api().clearCache();
        QVERIFY(scene.load(1280, 800));
        // As start-up does: the choosers open on this window.
        MacWindow::instance().attach(scene.window);
    }
    void cleanup()
    {
        // Signing out comes before the scene is unloaded, while the view that shows the account
        // still exists.
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    // The strip's counts: deltas over the server's, held to 0 .. 2^31; Lists and Reviews as read.
    void stripCounts()
    {
        MeStats stats;
        stats.watched = 1;
        stats.watchedThisYear = 2;
        stats.watchlist = 2147483647;
        stats.liked = 5;
        stats.lists = 3;
        stats.ratingsAndReviews = 4;
        // Watched is 1 - 3 = -2, held at 0. This year is 2 + 2 = 4, from the separate last
        // argument. Watchlist passes the upper limit and stops at 2147483648, and Liked is 5 + 2 =
        // 7. Lists stays 3 although a delta of 5 is given for it.
        const QVariantList cells = MeHeader::cellsFor(&stats, {{"watched", -3}, {"watchlist", 9}, {"liked", 2}, {"lists", 5}}, 2);
        QStringList shown;
        for (const QVariant &cell : cells)
            shown << cell.toMap().value("label").toString() + "=" + cell.toMap().value("value").toString();
        QCOMPARE(shown, (QStringList{"Watched=0", "This year=4", "Watchlist=2147483648", "Liked=7", "Lists=3", "Reviews=4"}));
        // Without statistics the values are blank and not 0, so a strip that is still loading does
        // not claim an empty account.
        for (const QVariant &cell : MeHeader::cellsFor(nullptr, {}, 0))
            QCOMPARE(cell.toMap().value("value").toString(), QString());
    }

    // The shared link: a plain handle as it is, a name percent-encoded as one segment.
    void shareLinks_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tail");
        // The handle wins over the name when both are set.
        QTest::newRow("handle") << "ada" << "Ada Lindqvist" << "/@ada";
        // With no handle the name takes its place. A raw question mark would begin the query part
        // of the link, so it has to become %3F.
        QTest::newRow("name with a blank and ?") << "" << "Ada L?x" << "/@Ada%20L%3Fx";
        QTest::newRow("slash") << "a/b" << "" << "/@a%2Fb";
    }
    void shareLinks()
    {
        QFETCH(QString, username);
        QFETCH(QString, name);
        QFETCH(QString, tail);
        AuthUser user;
        user.name = name;
        // An empty column means that the user has no handle, so the optional stays unset and does
        // not hold an empty text.
        if (!username.isEmpty())
            user.username = username;
        QCOMPARE(MeHeader::shareUrl(user), serviceOrigin() + tail);
    }

    // Wide: the header, share, and the edit sheet doing its job with keys and clicks.
    void adaEditsHerProfileWide()
    {
        signIn(kAda);
        openMe();
        // Name and handle are compared at once after the page opens, while the member-since line
        // below gets time to arrive.
        QCOMPARE(textOf(QStringLiteral("meName")), QString::fromLatin1(kAda.name));
        QCOMPARE(textOf(QStringLiteral("meHandle")), QStringLiteral("@ada"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("meMemberSince")), QStringLiteral("Member since Mar 2024"), 20000);
        QList<QQuickItem *> values;
        findAllVisible(top(), QStringLiteral("meStatValue"), values);
        QCOMPARE(values.size(), 6);
        // A visit opens on the library.
        QCOMPARE(visible(QStringLiteral("meTab_library"))->property("selected").toBool(), true);
        QCOMPARE(visible(QStringLiteral("meTab_stats"))->property("selected").toBool(), false);
        scene.frame(QStringLiteral("me_header_wide"));

        // Share copies the profile link.
        scene.click(visible(QStringLiteral("meShareProfile")));
        QTRY_VERIFY(popup(QStringLiteral("shareSheet")));
        QTRY_VERIFY(visible(QStringLiteral("copyLink")));
        scene.click(visible(QStringLiteral("copyLink")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), serviceOrigin() + QStringLiteral("/@ada"));
        scene.click(visible(QStringLiteral("closeShare")));
        // The sheet has to be gone before the next click, which is aimed at the header beneath it.
        QTRY_VERIFY(!popup(QStringLiteral("shareSheet")));

        // Edit: a new name, a handle that is free, a gender; Save.
        scene.click(visible(QStringLiteral("meEditProfile")));
        QTRY_VERIFY(popup(QStringLiteral("profileEditSheet")));
        QTRY_VERIFY(visible(QStringLiteral("profileNameField")));
        scene.click(visible(QStringLiteral("profileNameField")));
        // Selects the old name so that typing replaces it. The handle below is extended instead:
        // End puts the cursor after "ada", and "_films" makes it "ada_films".
        QTest::keyClick(scene.window.data(), Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("Ada Q"));
        scene.click(visible(QStringLiteral("profileUsernameField")));
        QTest::keyClick(scene.window.data(), Qt::Key_End);
        typeText(QStringLiteral("_films"));
        // Catches the state in between first, which proves that the verdict in the next line comes
        // from a new check of the edited handle.
        QTRY_COMPARE(textOf(QStringLiteral("handleStatus")), QStringLiteral("Checking…"));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("handleStatus")), QStringLiteral("@ada_films is free"), 10000);
        scene.click(visible(QStringLiteral("genderChip_Female")));

        // A picture from disk, through the real chooser.
        QTemporaryDir pictures;
        // The directory is deleted when this object goes out of scope, so it is kept for the whole
        // test and the picture stays on disk until it has been saved.
        QVERIFY(pictures.isValid());
        const QString picture = pictures.filePath(QStringLiteral("portrait.png"));
        {
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(QColor(0xF5, 0x9E, 0x0B));
            QVERIFY(image.save(picture));
        }
        scene.click(visible(QStringLiteral("portraitPicker")));
        QTRY_VERIFY(QuickFilePicker::instance().openDialog());
        QObject *dialog = QuickFilePicker::instance().openDialog();
        QTRY_VERIFY(dialog->property("visible").toBool());
        // The viewer goes to the folder, clicks the file in the list and opens it.
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(pictures.path()));
        QQuickItem *entry = nullptr;
        // The folder is listed some time after it is set, so the search is repeated, and each try
        // assigns entry anew.
        QTRY_VERIFY_WITH_TIMEOUT((entry = chooserEntry(top(), QUrl::fromLocalFile(picture))) != nullptr, 10000);
        // An entry can exist before it is laid out. Its centre is a usable click position only
        // once it has a width.
        QTRY_VERIFY(entry->isVisible() && entry->width() > 0);
        QTest::mouseClick(scene.window.data(), Qt::LeftButton, {}, entry->mapToScene(entry->boundingRect().center()).toPoint());
        // Accepts the dialog by its own method, with the click above having chosen the file. The
        // search for the dialog's Open button is spared.
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("portraitPicture")), 10000);
        QTRY_VERIFY(visible(QStringLiteral("portraitPicture"))->property("ready").toBool());
        scene.frame(QStringLiteral("profile_edit_sheet_wide"));
        scene.click(visible(QStringLiteral("profileSave")));
        QTRY_VERIFY(!popup(QStringLiteral("profileEditSheet")));
        QTRY_COMPARE(textOf(QStringLiteral("meName")), QStringLiteral("Ada Q"));
        QCOMPARE(textOf(QStringLiteral("meHandle")), QStringLiteral("@ada_films"));
        const Json stored = storedUser();
        QCOMPARE(QString::fromStdString(stored.value("name", std::string())), QStringLiteral("Ada Q"));
        QCOMPARE(QString::fromStdString(stored.value("gender", std::string())), QStringLiteral("Female"));
        // Only the fixed part of the address is compared, since the rest of the uploaded picture's
        // name is not known here.
        QVERIFY(QString::fromStdString(stored.value("image", std::string())).contains(QStringLiteral("/person/avatar-ada-")));
        QTRY_VERIFY(visible(QStringLiteral("meAvatarPicture")) && visible(QStringLiteral("meAvatarPicture"))->property("ready").toBool());
        // The control path reports what the service received: one upload, under the file's own
        // name. Choosing the picture and then saving must not send it twice.
        const Json uploads = m_service->control("GET", QStringLiteral("/__control/profile-edit/avatars")).value("uploads", Json::array());
        QCOMPARE(uploads.size(), size_t(1));
        QCOMPARE(QString::fromStdString(uploads[0].value("fileName", std::string())), QStringLiteral("portrait.png"));
        scene.frame(QStringLiteral("me_header_after_edit"));
    }

    // Settings: trailer autoplay and a privacy row stick on the account; the Telegram card links.
    void adaSetsPrivacyAndLinksTelegram()
    {
        signIn(kAda);
        openMe();
        scene.click(visible(QStringLiteral("meTab_settings")));
        QTRY_VERIFY(visible(QStringLiteral("trailerAutoplayCard")));
        press(visible(QStringLiteral("trailerSwitch")));
        // First the program's own copy of the user, then the service's. The default of true in the
        // next line makes a missing field fail the check and not pass as switched off.
        QTRY_COMPARE(AuthService::instance().user()->trailerAutoplay, false);
        QTRY_COMPARE(storedUser().value("trailerAutoplay", true), false);

        // Kept so that the label can be looked up inside this row after the choice. A search from
        // the top would find the first visibilityLabel on the page.
        QQuickItem *watched = visible(QStringLiteral("visibility_privacyWatched"));
        press(watched);
        QTRY_COMPARE(headerMenuRows(top()).size(), 3);
        scene.frame(QStringLiteral("me_privacy_menu"));
        QQuickItem *onlyMe = nullptr;
        for (QQuickItem *row : headerMenuRows(top()))
            if (row->property("label").toString() == QLatin1String("Only me"))
                onlyMe = row;
        QVERIFY(onlyMe);
        scene.click(onlyMe);
        QTRY_COMPARE(findVisible(watched, QStringLiteral("visibilityLabel"))->property("text").toString(), QStringLiteral("Only me"));
        // The menu shows "Only me" but the account stores only_me, so both forms are checked.
        QTRY_COMPARE(QString::fromStdString(storedUser().value("privacyWatched", std::string())), QStringLiteral("only_me"));

        // Telegram: bind, open the claim, confirm it, see it linked.
        QTRY_VERIFY_WITH_TIMEOUT(visible(QStringLiteral("telegramField")), 20000);
        press(visible(QStringLiteral("telegramField")));
        typeText(QStringLiteral("@ada_tg"));
        press(visible(QStringLiteral("telegramContinue")));
        QTRY_VERIFY(visible(QStringLiteral("telegramClaimNote")));
        // Stands for the user confirming the claim in Telegram. It has to happen before Done is
        // pressed, as the card is expected to show the linked name after that press.
        m_service->control("POST", QStringLiteral("/__control/profile-edit/telegram/confirm"), Json{{"user", "u-ada"}});
        press(visible(QStringLiteral("telegramDone")));
        QTRY_COMPARE(textOf(QStringLiteral("telegramLinkedName")), QStringLiteral("@ada_tg"));
        reveal(visible(QStringLiteral("telegramCard")));
        scene.frame(QStringLiteral("me_settings_telegram_linked"));
    }

    // Priming learns the offer once per account: two primes share one read, another account asks
    // again, and an account without the offer gets none.
    void primingFollowsTheAccount()
    {
        signIn(kAda);
        const QString statusPath = QStringLiteral("/svc/api/me/telegram");
        // Both are started before either is waited for, so the second meets a read already under
        // way. The third call further down comes after the answer, and the count stays at 1 in
        // both cases.
        auto first = TelegramConnect::prime();
        auto second = TelegramConnect::prime();
        QVERIFY(settleVoid(std::move(first)).ok());
        QVERIFY(settleVoid(std::move(second)).ok());
        // The offer is an optional with three states: not known yet, there, or not there. The
        // fallback is chosen as the opposite of what is expected, so "not known" fails here and
        // also in the check for ben.
        QCOMPARE(TelegramConnect::available().value_or(false), true);
        QCOMPARE(m_service->count(statusPath), 1);
        QVERIFY(settleVoid(TelegramConnect::prime()).ok());
        QCOMPARE(m_service->count(statusPath), 1);

        QCoro::waitFor(AuthService::instance().signOut());
        signIn(kBen);
        QVERIFY(!TelegramConnect::available().has_value());
        // Makes ben's prime ask the service and not reuse an answer cached under ada.
        api().clearCache();
        QVERIFY(settleVoid(TelegramConnect::prime()).ok());
        QCOMPARE(TelegramConnect::available().value_or(true), false);

        // A read under way for one account does not decide for the next.
        QCoro::waitFor(AuthService::instance().signOut());
        signIn(kAda);
        m_service->hold(statusPath);
        auto held = TelegramConnect::prime();
        // Waits until the held request has arrived: one read for ada, one for ben and this one
        // make 3. Only then is the account changed, so the reply is sure to come after the switch.
        QTRY_COMPARE(m_service->count(statusPath), 3);
        QCoro::waitFor(AuthService::instance().signOut());
        signIn(kBen);
        m_service->release(statusPath);
        QVERIFY(settleVoid(std::move(held)).ok());
        // The late reply ends ada's prime without an error but leaves nothing behind for ben,
        // whose offer is still unknown until he primes himself.
        QVERIFY(!TelegramConnect::available().has_value());
    }

    // The connect sheet over the window; a second open while it shows opens nothing more.
    void theConnectSheet()
    {
        signIn(kAda);
        // This task ends only when the sheet is closed, so it is kept here and settled after the
        // click on the close button.
        auto opening = TelegramConnect::open(scene.root()->stack());
        QTRY_VERIFY(popup(QStringLiteral("telegramConnectSheet")));
        QVERIFY(TelegramConnect::isOpen());
        const int depth = scene.root()->depth();
        auto again = TelegramConnect::open(scene.root()->stack());
        // The second call finishes while the first sheet is still showing, and the unchanged depth
        // proves that nothing was pushed on the stack.
        QVERIFY(settleVoid(std::move(again)).ok());
        QCOMPARE(scene.root()->depth(), depth);
        QTRY_VERIFY(visible(QStringLiteral("telegramContinue")));
        scene.frame(QStringLiteral("telegram_connect_sheet"));
        scene.click(visible(QStringLiteral("closeTelegramSheet")));
        QVERIFY(settleVoid(std::move(opening)).ok());
        QVERIFY(!TelegramConnect::isOpen());
    }

    // Narrow: the same header from the dock, and the sheet at that size.
    void narrow()
    {
        // The resize comes before openMe, which then goes through the dock and not the sidebar
        // footer.
        QVERIFY(scene.resize(800, 800));
        signIn(kAda);
        openMe();
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("meMemberSince")), QStringLiteral("Member since Mar 2024"), 20000);
        scene.frame(QStringLiteral("me_header_narrow"));
        scene.click(visible(QStringLiteral("meEditProfile")));
        QTRY_VERIFY(popup(QStringLiteral("profileEditSheet")));
        QTRY_VERIFY(visible(QStringLiteral("profileSave")));
        scene.frame(QStringLiteral("profile_edit_sheet_narrow"));
        // Save with nothing changed closes without a request.
        scene.click(visible(QStringLiteral("profileSave")));
        QTRY_VERIFY(!popup(QStringLiteral("profileEditSheet")));
        // The sheet would close in the same way after a real save, so the request count is what
        // shows that nothing was sent.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/update-user")), 0);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestMeHeaderRootView)
#include "test_me_header_root_view.moc"
