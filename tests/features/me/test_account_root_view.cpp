// The account cards on the program's root view against the stand-in, with the production client:
// Me → Settings opened from the sidebar's account footer (wide) and the dock (narrow), as ada
// (password and Google, three sessions) and ben (Google only). Ending a session and all others
// through their questions, the e-mail change in three steps with the codes the stand-in sent,
// unlinking Google, a first password through the hidden dialog, and logging out; frames grabbed.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "support/stand_in.h"
#include "support/view_rig.h"

#include "support/test_main.h"

#include <QGuiApplication>
#include <QTest>

namespace {

// This string names Safari as well as Chrome, and the row is expected to say "Chrome on Mobile",
// so Chrome has to win over Safari.
constexpr char kRootAndroid[] = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
                            "Chrome/131.0 Mobile Safari/537.36";
// No Chrome in this one, so the same rule falls through to "Safari on Mobile".
constexpr char kRootIphone[] = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 "
                           "(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1";
// Eight full groups make 39 characters, a hard case for the address line of a narrow row.
constexpr char kLongIpv6[] = "2001:0db8:85a3:1200:8a2e:0370:7334:ab12";

} // namespace

class TestAccountRootView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Loaded and unloaded around each case, so item pointers taken from it must not be kept from
    // one case to the next.
    ShellScene scene;

    // Climbs from the content item to the topmost ancestor, so that items kept beside the content,
    // such as an overlay, are searched as well.
    QQuickItem *top() const
    {
        QQuickItem *item = scene.window->contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }

    // Returns the first visible match, or null, which lets it double as a check that something is
    // or isn't shown. Visible does not mean scrolled into view; press() sees to that. Names
    // repeated in several rows need the row passed as within.
    QQuickItem *named(const QString &name, QQuickItem *within = nullptr) const
    {
        for (QQuickItem *item : ViewRig::descendants(within ? within : top()))
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    // A sheet or dialog on the root navigator (a popup, not an item of the window).
    QObject *popup(const QString &name) const
    {
        // Looks at the top of the navigator alone, so a popup covered by another counts as not
        // open.
        QObject *top = scene.root()->topObject();
        return top && top->objectName() == name ? top : nullptr;
    }

    // The placeholder keeps a missing item apart from an empty one: comparing with QString()
    // passes only if the item is there and its text is empty.
    QString textOf(const QString &name, QQuickItem *within = nullptr) const
    {
        QQuickItem *item = named(name, within);
        return item ? item->property("text").toString() : QStringLiteral("(not shown)");
    }

    // Matches the whole text of any visible item, not a part of it. It serves for messages and
    // chips that the tests do not look up by object name.
    bool showsText(const QString &text) const
    {
        for (QQuickItem *item : ViewRig::descendants(top()))
            if (item->isVisible() && item->property("text").toString() == text)
                return true;
        return false;
    }

    // Counts upwards from sessionRow:0 and stops at the first number not shown, so rows 0, 1 and 3
    // would count as 2.
    int sessionRows() const
    {
        int rows = 0;
        while (named(QStringLiteral("sessionRow:%1").arg(rows)))
            ++rows;
        return rows;
    }

    // Signs in through the service, not the form, and blocks until the answer is in. A failed
    // QVERIFY in a helper like this marks the case failed but returns from the helper alone, so
    // the case itself runs on.
    void signIn(const TestAccount &account)
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(account.email),
                                                      QString::fromLatin1(account.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    // Scrolls the Me list until the item is in view above the dock.
    void reveal(QQuickItem *item)
    {
        QVERIFY(item);
        QQuickItem *list = named(QStringLiteral("meScroller"));
        if (list && list->isAncestorOf(item)) {
            // The item's position is measured against the list's top edge, and the lowest 120 px
            // count as covered. In a list 700 px high, an item 40 px high at y 900 ends at 940,
            // past the 580 px of room, so the list moves by 820 and the item lands 80 px below the
            // top.
            const qreal y = item->mapToItem(list, QPointF(0, 0)).y();
            const qreal room = list->height() - 120;
            if (y < 0 || y + item->height() > room) {
                // The furthest the list can scroll. Content shorter than the list would make this
                // negative, and std::clamp needs its upper bound to be no less than the lower.
                const qreal most = std::max(0.0, list->property("contentHeight").toReal() - list->height());
                const qreal to = std::clamp(list->property("contentY").toReal() + y - 80, 0.0, most);
                list->setProperty("contentY", to);
                // The layout has to settle first, or the click that follows could aim at the old
                // position.
                QVERIFY(QQuickTest::qWaitForPolish(scene.window));
            }
        }
    }

    // Use this for items in the Me list, which may be scrolled away; items outside the list are
    // clicked where they are. The null check is needed because a failed QVERIFY in reveal() does
    // not stop this method.
    void press(QQuickItem *item)
    {
        reveal(item);
        if (item)
            scene.click(item);
    }

    // The keys go to the window and reach whichever field has focus, so callers wait for the focus
    // first. Each character passes through Latin-1, so other characters cannot be typed this way.
    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }

    QStringList mint(const char *user, const Json &sessions)
    {
        const Json out = m_service->control("POST", QStringLiteral("/__control/accounts/sessions/mint"),
                                            Json{{"user", user}, {"sessions", sessions}});
        QStringList tokens;
        for (const Json &t : out["tokens"])
            tokens << QString::fromStdString(t.get<std::string>());
        return tokens;
    }

    Json flow(const char *user)
    {
        return m_service->control("GET", QStringLiteral("/__control/accounts/email-change?user=%1").arg(QLatin1String(user)));
    }

    // Opens Me from where a viewer would, then its Settings tab, and waits for the body to load.
    void openMe()
    {
        // The way in depends on the width, so a case that wants the dock must resize before it
        // calls this.
        if (scene.controller()->wide())
            scene.click(scene.find(QStringLiteral("accountFooter")));
        else
            scene.click(scene.find(QStringLiteral("dockItem:Me")));
        QTRY_VERIFY(named(QStringLiteral("meTab_settings")));
        scene.click(named(QStringLiteral("meTab_settings")));
        QTRY_VERIFY(named(QStringLiteral("meSettingsTab")));
        // The tab is there before its data is. Waiting for the sign-in methods and for a session
        // row means a case does not read the cards half loaded.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("googleMethod")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(sessionRows() > 0, 20000);
    }

    // Checks the title before pressing, so that the wrong question is not answered by mistake. It
    // returns once the dialog has gone, so the next click cannot land on it.
    void confirm(const char *expectedTitle)
    {
        QTRY_VERIFY(named(QStringLiteral("confirmDialog")));
        QVERIFY(showsText(QString::fromUtf8(expectedTitle)));
        scene.click(named(QStringLiteral("confirmAction")));
        QTRY_VERIFY(!named(QStringLiteral("confirmDialog")));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Set before this class first uses api() or AuthService, so that the origin is in place
        // when they are created.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // With animations off, a popup's opening and closing need not be waited out and the
        // grabbed frames do not catch one halfway.
        Motion::instance().setAnimationsOff(true);
    }

    void init()
    {
        m_service->reset();
        // The client is shared by the whole process, so answers cached in the last case would
        // otherwise hide the state that was just reset.
        api().clearCache();
        QVERIFY(scene.load(1280, 800));
    }

    void cleanup()
    {
        // The session belongs to the process and not to the scene; left open, it would carry over
        // into the next case.
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    void adaManagesHerAccountWide()
    {
        signIn(kAda);
        // The last minute of yesterday in local time, turned into UTC for the service. Run at
        // 00:30 this is 31 minutes ago and must still read "Active yesterday", so the label has to
        // go by calendar day and not by hours passed.
        const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(23, 59));
        const QString twoDays = QDateTime::currentDateTimeUtc().addSecs(-48 * 3600).toString(Qt::ISODate);
        mint("u-ada", Json::array({Json{{"userAgent", kRootAndroid}, {"ipAddress", kLongIpv6},
                                        {"updatedAt", yesterday.toUTC().toString(Qt::ISODate).toStdString()}},
                                   Json{{"userAgent", kRootIphone}, {"ipAddress", "203.0.113.24"},
                                        {"updatedAt", twoDays.toStdString()}}}));
        openMe();
        QCOMPARE(scene.controller()->selectedTab(), int(DockTab::Me));

        // The account card: address, Verified, member since, the chips.
        QCOMPARE(textOf(QStringLiteral("accountEmail")), QString::fromLatin1(kAda.email));
        QVERIFY(showsText(QStringLiteral("Verified")));
        QCOMPARE(textOf(QStringLiteral("memberSince")), QStringLiteral("Member since March 2024"));
        QVERIFY(showsText(QStringLiteral("Google · ada.lindqvist@gmail.test")));
        QVERIFY(showsText(QStringLiteral("Password")));
        // Sign-in methods: Google with its address and Unlink, since there is a password too.
        QCOMPARE(textOf(QStringLiteral("methodStatus"), named(QStringLiteral("googleMethod"))),
                 QStringLiteral("ada.lindqvist@gmail.test"));
        QVERIFY(named(QStringLiteral("unlinkGoogle")));
        QVERIFY(!named(QStringLiteral("createPassword")));
        QVERIFY(!named(QStringLiteral("onlyGoogleNote")));
        // Just the start is compared, because the address that follows is not fixed by this test.
        QVERIFY(textOf(QStringLiteral("methodStatus"), named(QStringLiteral("passwordMethod")))
                    .startsWith(QStringLiteral("Set — change it at ")));

        // Sessions: this device first, then yesterday's phone and the one of two days ago.
        QTRY_COMPARE_WITH_TIMEOUT(sessionRows(), 3, 20000);
        QQuickItem *first = named(QStringLiteral("sessionRow:0"));
        QVERIFY(named(QStringLiteral("thisDevicePill"), first));
        QCOMPARE(textOf(QStringLiteral("sessionActive"), first), QStringLiteral("Active now"));
        // The session in use has no button of its own to end it; logging out does that.
        QVERIFY(!named(QStringLiteral("terminateSession"), first));
        QQuickItem *phone = named(QStringLiteral("sessionRow:1"));
        QCOMPARE(textOf(QStringLiteral("sessionLabel"), phone), QStringLiteral("Chrome on Mobile"));
        QCOMPARE(textOf(QStringLiteral("sessionActive"), phone), QStringLiteral("Active yesterday"));
        QQuickItem *address = named(QStringLiteral("sessionAddress"), phone);
        QCOMPARE(address->property("text").toString(), QString::fromLatin1(kLongIpv6));
        // The text property gives back the full address whatever the layout does, so the layout is
        // checked by itself: one line, no wider than the item. The half pixel allows for rounding.
        QCOMPARE(address->property("lineCount").toInt(), 1);
        QVERIFY(address->property("contentWidth").toReal() <= address->width() + 0.5);
        QCOMPARE(textOf(QStringLiteral("sessionLabel"), named(QStringLiteral("sessionRow:2"))),
                 QStringLiteral("Safari on Mobile"));
        // The date depends on the day the test runs, so the comparison stops before it.
        QVERIFY(textOf(QStringLiteral("sessionActive"), named(QStringLiteral("sessionRow:2")))
                    .startsWith(QStringLiteral("Active on ")));
        QVERIFY(named(QStringLiteral("terminateAll")));
        scene.frame(QStringLiteral("account_ada_1280"));
        reveal(named(QStringLiteral("logOut")));
        scene.frame(QStringLiteral("account_ada_sessions_1280"));

        // Terminate the iPhone's session: asked first, then its row goes.
        press(named(QStringLiteral("terminateSession"), named(QStringLiteral("sessionRow:2"))));
        // confirm() waits for the dialog too, but the message and the frame have to be taken
        // before it closes the question.
        QTRY_VERIFY(named(QStringLiteral("confirmDialog")));
        QVERIFY(showsText(QStringLiteral("Safari on Mobile will be signed out immediately.")));
        scene.frame(QStringLiteral("account_terminate_question_1280"));
        confirm("Terminate this session?");
        // This device and the Android phone are left.
        QTRY_COMPARE_WITH_TIMEOUT(sessionRows(), 2, 20000);
        QTRY_VERIFY(showsText(QStringLiteral("Session revoked")));
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/revoke-session")), 1);

        // A dismissed question sends nothing.
        press(named(QStringLiteral("terminateAll")));
        QTRY_VERIFY(named(QStringLiteral("confirmDialog")));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!named(QStringLiteral("confirmDialog")));
        // Counted after the dialog has closed, so the Escape has already been handled.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth/revoke-other-sessions")), 0);
        // "All": only this device is left, and the header button goes.
        press(named(QStringLiteral("terminateAll")));
        confirm("Terminate all other sessions?");
        QTRY_COMPARE_WITH_TIMEOUT(sessionRows(), 1, 20000);
        QTRY_VERIFY(showsText(QStringLiteral("All other sessions revoked")));
        QVERIFY(!named(QStringLiteral("terminateAll")));

        // Unlink Google: the methods load again and show it gone.
        press(named(QStringLiteral("unlinkGoogle")));
        QTRY_VERIFY_WITH_TIMEOUT(showsText(QStringLiteral("Google unlinked")), 20000);
        // The message may show before the methods have loaded again, so the row gets a wait of its
        // own.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("methodStatus"), named(QStringLiteral("googleMethod"))),
                                  QStringLiteral("Not connected"), 20000);
        QVERIFY(!named(QStringLiteral("unlinkGoogle")));
        // The chip on the account card has to go along with the method row.
        QVERIFY(!showsText(QStringLiteral("Google · ada.lindqvist@gmail.test")));
    }

    void adaChangesHerAddress()
    {
        signIn(kAda);
        openMe();
        press(named(QStringLiteral("changeEmail")));
        QTRY_VERIFY(popup(QStringLiteral("emailChangeSheet")));
        QCOMPARE(textOf(QStringLiteral("emailChangeTitle")), QStringLiteral("Confirm it is you"));
        QCOMPARE(textOf(QStringLiteral("emailChangeSubtitle")), QStringLiteral("We sent a code to ad•••@quintaro.test."));
        // The sheet opens while the first code is still being requested. Once the button is no
        // longer busy, the message can be counted.
        QTRY_VERIFY_WITH_TIMEOUT(!named(QStringLiteral("emailChangeSubmit"))->property("busy").toBool(), 20000);
        QCOMPARE(flow("u-ada").value("emailsSent", 0), 1);

        // A wrong code: the step stays, the field empties.
        QQuickItem *code = named(QStringLiteral("codeField"));
        QTRY_VERIFY(code->hasActiveFocus());
        typeText(QStringLiteral("000000"));
        // Shows that the keys reached the field, so the refusal below is about this code and not
        // about an empty one.
        QCOMPARE(code->property("text").toString(), QStringLiteral("000000"));
        scene.frame(QStringLiteral("account_email_sheet_1280"));
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(showsText(QStringLiteral("Wrong code")), 20000);
        // An empty string here means the field is still shown and has been cleared; a missing
        // field would give the placeholder.
        QTRY_COMPARE(textOf(QStringLiteral("codeField")), QString());
        QCOMPARE(textOf(QStringLiteral("emailChangeTitle")), QStringLiteral("Confirm it is you"));

        // Clicking puts the focus back in the field before typing, whatever the refusal did to it.
        scene.click(named(QStringLiteral("codeField")));
        typeText(QString::fromStdString(flow("u-ada")["currentCode"].get<std::string>()));
        scene.click(named(QStringLiteral("emailChangeSubmit")));
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("emailChangeTitle")), QStringLiteral("Your new address"), 20000);
        // The field belongs to a step that has just appeared, so it is looked up on each try and
        // checked for null before its focus.
        QTRY_VERIFY(named(QStringLiteral("newAddressField")) && named(QStringLiteral("newAddressField"))->hasActiveFocus());
        typeText(QStringLiteral("  ada.new@quintaro.test "));
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(textOf(QStringLiteral("emailChangeTitle")), QStringLiteral("Confirm the new address"), 20000);
        // The mask keeps the first two letters and the domain, so the old and the new address look
        // the same here. The title is what tells the first step from the last.
        QCOMPARE(textOf(QStringLiteral("emailChangeSubtitle")), QStringLiteral("We sent a code to ad•••@quintaro.test."));
        QCOMPARE(named(QStringLiteral("emailChangeSubmit"))->property("label").toString(), QStringLiteral("Change email"));
        QTRY_VERIFY(named(QStringLiteral("codeField")) && named(QStringLiteral("codeField"))->hasActiveFocus());
        typeText(QString::fromStdString(flow("u-ada")["newCode"].get<std::string>()));
        scene.frame(QStringLiteral("account_email_sheet_confirm_1280"));
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!popup(QStringLiteral("emailChangeSheet")), 20000);
        QTRY_VERIFY(showsText(QStringLiteral("Email updated")));
        QCOMPARE(textOf(QStringLiteral("accountEmail")), QStringLiteral("ada.new@quintaro.test"));
        // A depth of 1 means the sheet has left the navigator and nothing else was left on top.
        QCOMPARE(scene.root()->depth(), 1);
        // One e-mail per start and one to the new address.
        QCOMPARE(flow("u-ada").value("emailsSent", 0), 2);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/account/email-change/start")), 1);

        // Opened again and dragged or tapped away: the flow is dropped, the address stays.
        press(named(QStringLiteral("changeEmail")));
        QTRY_VERIFY(popup(QStringLiteral("emailChangeSheet")));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!popup(QStringLiteral("emailChangeSheet")));
        QCOMPARE(textOf(QStringLiteral("accountEmail")), QStringLiteral("ada.new@quintaro.test"));

        // Log out ends on the signed-out Me.
        press(named(QStringLiteral("logOut")));
        // No question is asked before logging out, unlike ending other sessions, so there is no
        // confirm() here.
        QTRY_VERIFY_WITH_TIMEOUT(!AuthService::instance().isSignedIn(), 20000);
        QTRY_VERIFY(!named(QStringLiteral("meSettingsTab")));
        QTRY_VERIFY(named(QStringLiteral("signedOutMe")));
        QCOMPARE(scene.controller()->selectedTab(), int(DockTab::Me));
        scene.frame(QStringLiteral("account_signed_out_1280"));
    }

    void benCreatesAPasswordNarrow()
    {
        // Has to come before openMe(), which picks the dock or the sidebar by the current width.
        QVERIFY(scene.resize(800, 800));
        signIn(kBen);
        openMe();
        // Cards run the tab's full width.
        QQuickItem *card = named(QStringLiteral("signInMethodsCard"));
        QCOMPARE(card->width(), named(QStringLiteral("meSettingsTab"))->width());
        // The Me list keeps 16 px on either side.
        QCOMPARE(card->width(), named(QStringLiteral("meScroller"))->width() - 32);
        // Google is ben's one way to sign in, so the card explains this instead of offering to
        // unlink it.
        QVERIFY(named(QStringLiteral("onlyGoogleNote")));
        QVERIFY(!named(QStringLiteral("unlinkGoogle")));
        QCOMPARE(textOf(QStringLiteral("methodStatus"), named(QStringLiteral("passwordMethod"))),
                 QStringLiteral("Not set — you sign in with Google"));
        QCOMPARE(sessionRows(), 1);
        QVERIFY(!named(QStringLiteral("terminateAll")));
        scene.frame(QStringLiteral("account_ben_800"));

        // The dialog: hidden fields, the rule, then the password as typed.
        press(named(QStringLiteral("createPassword")));
        QTRY_VERIFY(popup(QStringLiteral("newPasswordDialog")));
        QQuickItem *first = nullptr;
        // The assignment sits inside the condition so that each try looks the field up again; the
        // pointer is set once the dialog has built it.
        QTRY_VERIFY((first = named(QStringLiteral("newPassword"))) && first->hasActiveFocus());
        QQuickItem *second = named(QStringLiteral("repeatPassword"));
        QCOMPARE(first->property("echoMode").toInt(), 2); // TextInput.Password
        QCOMPARE(second->property("echoMode").toInt(), 2);
        QCOMPARE(first->property("passwordCharacter").toString(), QStringLiteral("•"));
        typeText(QStringLiteral("abcdefg"));
        // displayText is what is drawn, text what is stored: seven letters have to show as seven
        // bullets.
        QCOMPARE(first->property("displayText").toString(), QString(7, QChar(0x2022)));
        QTest::keyClick(scene.window.data(), Qt::Key_Tab);
        QTRY_VERIFY(second->hasActiveFocus());
        // The same seven letters in both fields, so the length is the one rule broken and the
        // error cannot be about a mismatch.
        typeText(QStringLiteral("abcdefg"));
        scene.click(named(QStringLiteral("setPassword")));
        QTRY_COMPARE(textOf(QStringLiteral("passwordError")), QStringLiteral("At least 8 characters."));
        scene.click(first);
        // A click can put the cursor in the middle of the text; End makes sure the letter is
        // appended.
        QTest::keyClick(scene.window.data(), Qt::Key_End);
        typeText(QStringLiteral("h"));
        QTest::keyClick(scene.window.data(), Qt::Key_Return); // on to the second field
        QTRY_VERIFY(second->hasActiveFocus());
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        // Now the first field holds eight letters and the second still seven, so the length passes
        // and the comparison fails.
        QTRY_COMPARE(textOf(QStringLiteral("passwordError")), QStringLiteral("Those passwords don't match."));
        scene.frame(QStringLiteral("account_password_dialog_800"));
        // Both mistakes are caught in the dialog, before a request is made.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth-helper/set-password")), 0);
        scene.click(second);
        QTest::keyClick(scene.window.data(), Qt::Key_End);
        typeText(QStringLiteral("h"));
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        QTRY_VERIFY(!popup(QStringLiteral("newPasswordDialog")));
        QTRY_VERIFY_WITH_TIMEOUT(showsText(QStringLiteral("Password set")), 20000);
        // The request carries the letters as typed, not the bullets on show.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/auth-helper/set-password")).first().json()["newPassword"]
                     .get<std::string>(),
                 std::string("abcdefgh"));
        // The methods load again: a password now, and Google may be unlinked.
        QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("unlinkGoogle")), 20000);
        QVERIFY(!named(QStringLiteral("createPassword")));
        QVERIFY(showsText(QStringLiteral("Password")));
        scene.frame(QStringLiteral("account_ben_after_800"));
    }

    void benDismissesTheDialog()
    {
        QVERIFY(scene.resize(800, 800));
        signIn(kBen);
        openMe();
        press(named(QStringLiteral("createPassword")));
        QTRY_VERIFY(popup(QStringLiteral("newPasswordDialog")));
        // Focus has to arrive before typing, or the letters would miss the field and the later
        // check for empty fields would prove nothing.
        QTRY_VERIFY(named(QStringLiteral("newPassword"))->hasActiveFocus());
        typeText(QStringLiteral("abcdefgh"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!popup(QStringLiteral("newPasswordDialog")));
        QVERIFY(scene.root()->depth() == 1);
        // Opened again, the fields start empty.
        press(named(QStringLiteral("createPassword")));
        QTRY_VERIFY(popup(QStringLiteral("newPasswordDialog")));
        // The placeholder of textOf() differs from an empty string, so this also shows that the
        // field is there.
        QCOMPARE(textOf(QStringLiteral("newPassword")), QString());
        scene.click(named(QStringLiteral("cancelPassword")));
        QTRY_VERIFY(!popup(QStringLiteral("newPasswordDialog")));
        // A valid password was typed before the Escape, so a dialog that submitted on closing
        // would be caught here.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/auth-helper/set-password")), 0);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestAccountRootView)

#include "test_account_root_view.moc"
