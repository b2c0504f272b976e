// What a viewer does in a chat room, in the program's root view against the stand-in, as ada in
// "Film Club": typing and Enter sends; the action sheet's Reply, Edit, Copy text, a quick
// reaction and Delete; the attach menu's shared title (found by typing, its card opens the
// title), watch-together card and poll (voted by ada and by ben through the stand-in); "New
// circle" from the Circles page; and the narrow window, where the sheets rise from the bottom.

#include "../../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/app_state_source.h"
#include "core/session/auth_service.h"
#include "core/theme/motion.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/snack_queue.h"
#include "features/circle/room/chat_room_controller.h"
#include "features/circle/room/circle_chat_opener.h"
#include "features/home/title_opener.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QClipboard>

#include <algorithm>
#include <functional>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

class TestChatActionsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // One scene serves all the tests: init loads it and cleanup unloads it, so no item pointer may
    // be kept from one test to the next.
    ShellScene scene;
    // Read again after each reset, so the ids in it belong to the data the current test runs on.
    Json m_examples;

    qint64 club() const { return m_examples["filmClub"].get<qint64>(); }
    QQuickItem *top() const { return scene.window->contentItem(); }
    // A chat screen that exists but is hidden counts as absent, so callers get null in both cases.
    QQuickItem *screen() const
    {
        QQuickItem *s = scene.find(QStringLiteral("circleChatScreen"));
        return s && s->isVisible() ? s : nullptr;
    }
    // Null until the chat screen is shown. The tests use room() without a check, which holds only
    // after settleRoom or their own wait for it.
    ChatRoomController *room() const
    {
        QQuickItem *s = screen();
        return s ? s->property("room").value<ChatRoomController *>() : nullptr;
    }
    QQuickItem *list() const { return screen() ? screen()->property("list").value<QQuickItem *>() : nullptr; }
    // Searches from the window's content item and not from the chat screen, so sheets, dialogs and
    // the Circles page are found too.
    QQuickItem *shown(const char *name) const { return findVisible(top(), QString::fromLatin1(name)); }
    // Top to bottom as drawn.
    static QList<QQuickItem *> findAllVisible(QQuickItem *root, const QString &name)
    {
        // The leading colons below reach the global function; without them the name would mean
        // this member, which takes no output list.
        QList<QQuickItem *> out;
        ::findAllVisible(root, name, out);
        // Index picks such as at(1) mean "second from the top" because of this sort. It is stable,
        // so items at the same height keep the order they were found in.
        std::stable_sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF(0, 0)).y() < b->mapToScene(QPointF(0, 0)).y();
        });
        return out;
    }

    // The bubble of a message as the list holds it now, if it is built.
    QQuickItem *builtBubble(qint64 messageId) const
    {
        // A message row is known by carrying both a messageId and a kind; an item with only one of
        // them is passed over. The bubble is then found inside that row by its object name.
        for (QQuickItem *item : allItems(list()))
            if (item->property("messageId").isValid() && item->property("kind").isValid()
                && item->property("messageId").toLongLong() == messageId && item->isVisible())
                for (QQuickItem *box : allItems(item))
                    if (box->objectName() == QLatin1String("chatBubbleBox") && box->isVisible())
                        return box;
        // Null also when the message exists but the list has no visible row for it at the present
        // scroll position; bubbleOf scrolls until there is one.
        return nullptr;
    }

    // The bubble of a message, scrolled to the middle of the view.
    QQuickItem *bubbleOf(qint64 messageId)
    {
        QQuickItem *found = nullptr;
        // Every call moves the list, even if the bubble was already in view, so an item found in
        // the list earlier should be looked up again afterwards.
        QMetaObject::invokeMethod(list(), "positionViewAtEnd");
        // Looks at up to 40 positions, each 250 pixels above the last, so the highest one searched
        // is 39 × 250 = 9750 pixels above the end. A message further up gives null.
        for (int step = 0; step < 40 && !(found = builtBubble(messageId)); ++step) {
            list()->setProperty("contentY", list()->property("contentY").toReal() - 250);
            // Lets the event loop run so that the list can build the rows for its new position
            // before the next look.
            QTest::qWait(20);
        }
        if (!found)
            return nullptr;
        QQuickItem *content = list()->property("contentItem").value<QQuickItem *>();
        // Measured in the list's content, not in the window, because contentY uses the same
        // coordinates. With the bubble's top at 1000 and a list 600 high, contentY becomes 700 and
        // the top is drawn 300 down.
        const qreal y = found->mapToItem(content, QPointF(0, 0)).y();
        list()->setProperty("contentY", y - list()->height() / 2);
        scene.frame();
        // Moving the list may have handed the row to another message.
        return builtBubble(messageId);
    }

    // A row of the open action sheet, by its label.
    QQuickItem *actionRow(const QString &label) const
    {
        // Compares the label in the row's model data and looks at visible rows only, so a closed
        // sheet gives null.
        for (QQuickItem *row : findAllVisible(top(), QStringLiteral("chatActionRow")))
            if (row->property("modelData").toMap().value("label").toString() == label)
                return row;
        return nullptr;
    }

    // Taps an item once the frame it is in has been laid out and drawn.
    void tapSettled(const std::function<QQuickItem *()> &item)
    {
        // The item comes as a function so that it is looked up afresh for the click. A pointer
        // taken before the frames below could be to an item that has since been replaced.
        QTRY_VERIFY(item());
        scene.frame();
        QTest::qWait(30);
        scene.frame();
        scene.click(item());
    }
    void tapAction(const QString &label)
    {
        // The sheet may still be opening when this is called: the row is looked for again until it
        // appears.
        tapSettled([this, label] { return actionRow(label); });
    }

    void typeText(const QString &text)
    {
        // The keys go to the window and reach whichever item has the focus, so callers see to the
        // focus first. toLatin1 gives 0 for a character outside Latin-1, so emoji are put in
        // through the emoji sheet instead.
        for (const QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }

    void openFilmClubWide()
    {
        // Needs a window wide enough to show the sidebar; the narrow window has its own way in
        // below.
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QQuickItem *row = nullptr;
        // Rows are read again on each try, since the circles may not be listed yet when the page
        // opens.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     for (QQuickItem *r : findAllVisible(top(), QStringLiteral("circleRow")))
                                         if (r->property("title").toString() == QStringLiteral("Film Club"))
                                             row = r;
                                     return row != nullptr;
                                 }()),
                                 10000);
        scene.click(row);
        settleRoom();
    }

    void openFilmClubNarrow()
    {
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<QQuickItem *>(scene.root()->topObject())));
        // Calls the opener directly on the root object, so this way in does not depend on the
        // sidebar or the Circles page.
        openCircleChat(home, club(), QStringLiteral("Film Club"), 3);
        settleRoom();
    }

    void settleRoom()
    {
        // The order matters: the lines below read through room(), which is null until the screen
        // is up. Waiting for the end of the list last means each test starts with the newest
        // message in reach.
        QTRY_VERIFY(room());
        QTRY_COMPARE_WITH_TIMEOUT(room()->phase(), QStringLiteral("list"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(room()->canOpenSettings(), 10000);
        QTRY_VERIFY(room()->atEnd());
    }

    // A message of Ben's in the club, posted through the stand-in's control; its id.
    qint64 postAsBen(const char *body)
    {
        const Json posted = m_service->control("POST", QStringLiteral("/__control/social/post"),
                                               Json{{"circleId", club()}, {"userId", "u-ben"}, {"body", body}});
        return posted["id"].get<qint64>();
    }

    void focusComposer()
    {
        QQuickItem *field = shown("chatComposerField");
        QVERIFY(field);
        scene.click(field);
        // Typing before the focus has arrived would send the keys elsewhere, so this waits for it.
        QTRY_VERIFY(field->hasActiveFocus());
    }

    void sendTyped(const QString &text)
    {
        focusComposer();
        typeText(text);
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        // The text must differ from the body of the message that is last already, or this wait
        // passes before anything is sent. value_or lets a message without a body compare as empty
        // text.
        QTRY_COMPARE_WITH_TIMEOUT(room()->messages()->last().body.value_or(QString()), text, 10000);
        // Waits for the send to end as well, so that the next step does not begin while the room
        // is still busy.
        QTRY_VERIFY(!room()->busy());
    }

    // Opens the attach menu and taps one of its rows.
    void attach(const char *key)
    {
        scene.click(shown("chatAttach"));
        // Either the menu item or its share row counts as open; the tap below then waits for the
        // row it needs.
        QTRY_VERIFY(shown("chatAttachMenu") || findVisible(top(), QStringLiteral("chatAttach_share")));
        // The key is the end of the row's object name: "poll" taps chatAttach_poll.
        tapSettled([this, key] { return findVisible(top(), QStringLiteral("chatAttach_") + QLatin1String(key)); });
    }

    // Finds a title in the open pick-title sheet and picks the first row.
    void pickTitle(const QString &heading)
    {
        QTRY_VERIFY(shown("pickTitleSearch"));
        // The search field has to take the focus by itself, since typeText below does not click
        // it.
        QTRY_VERIFY(shown("pickTitleSearch")->hasActiveFocus());
        // The heading is compared where a pickTitleSheet item is shown; where there is none, it is
        // compared with itself.
        QCOMPARE(shown("pickTitleSheet") ? shown("pickTitleSheet")->property("title").toString() : heading, heading);
        typeText(QStringLiteral("salt"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("pickTitleRow"), 10000);
        scene.frame(QStringLiteral("chat_pick_title"));
        tapSettled([this] { return shown("pickTitleRow"); });
    }

    void postPoll()
    {
        attach("poll");
        QTRY_VERIFY(shown("pollQuestion"));
        QTRY_VERIFY(shown("pollQuestion")->hasActiveFocus());
        // The composer opens with two options, and neither can be removed. The two taps on "add"
        // below make four, and the remove buttons come with them.
        QVERIFY(!shown("pollRemoveOption"));
        typeText(QStringLiteral("Friday film?"));
        tapSettled([this] { return shown("pollAddOption"); });
        tapSettled([this] { return shown("pollAddOption"); });
        QTRY_COMPARE(findAllVisible(top(), QStringLiteral("pollOption")).size(), 4);
        scene.frame();
        QList<QQuickItem *> options = findAllVisible(top(), QStringLiteral("pollOption"));
        // The fourth field stays empty on purpose, to see what becomes of an unused option when
        // the poll is posted.
        const QStringList texts{QStringLiteral("Dune"), QStringLiteral("Drop me"), QStringLiteral("Heat"), QString()};
        for (int i = 0; i < 3; ++i) {
            tapSettled([this, i] { return findAllVisible(top(), QStringLiteral("pollOption")).at(i); });
            typeText(texts.at(i));
        }
        // Removing the second renumbers the ones below it.
        tapSettled([this] { return findAllVisible(top(), QStringLiteral("pollRemoveOption")).at(1); });
        // Removing "Drop me" leaves Dune, Heat and the empty field.
        QTRY_COMPARE(findAllVisible(top(), QStringLiteral("pollOption")).size(), 3);
        scene.frame();
        options = findAllVisible(top(), QStringLiteral("pollOption"));
        QCOMPARE(options.at(1)->property("text").toString(), QStringLiteral("Heat"));
        QCOMPARE(options.at(1)->property("hint").toString(), QStringLiteral("Option 2"));
        const QList<QQuickItem *> removes = findAllVisible(top(), QStringLiteral("pollRemoveOption"));
        QCOMPARE(removes.size(), 3);
        // The empty field was the fourth and is now the third, so its button has to be renumbered
        // as well.
        QCOMPARE(removes.at(2)->property("label").toString(), QStringLiteral("Remove option 3"));
        scene.frame(QStringLiteral("chat_poll_composer"));
        tapSettled([this] { return shown("pollPost"); });
        // The last message may still be an earlier one without a poll, so has_value is tested
        // before the question is read.
        QTRY_VERIFY_WITH_TIMEOUT(room()->messages()->last().poll.has_value()
                                     && room()->messages()->last().poll->question == QStringLiteral("Friday film?"),
                                 10000);
        QCOMPARE(room()->messages()->last().poll->options.at(0).label, QStringLiteral("Dune"));
        // Three fields were on the sheet and two options were posted: the empty one is left out.
        QCOMPARE(room()->messages()->last().poll->options.size(), 2);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        installHomeEntryPoints();
    }

    void init()
    {
        // The reset comes first: the examples, the sign-in and the scene below must all see the
        // fresh data.
        m_service->reset();
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
        // Answers kept from the test before would otherwise stand in for the data that was just
        // reset.
        api().clearCache();
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        // Runs the event loop until the sign-in has finished, so the scene loads with ada signed
        // in already.
        QCoro::waitFor(std::move(signIn));
        QVERIFY(AuthService::instance().isSignedIn());
        QVERIFY(scene.load(1280, 800));
    }

    // Qt Test also runs this after a failed test, so it can't count on how far the test got: it
    // signs out only if someone is signed in.
    void cleanup()
    {
        scene.unload();
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
        // attachmentsAndPolls sets the state to inactive for a moment; this keeps a test that
        // stops there from leaving the next one inactive.
        AppStateSource::application().setState(Qt::ApplicationActive);
    }

    void sendReplyEditCopyReactDelete()
    {
        const qint64 bens = postAsBen("Popcorn or nachos?");
        openFilmClubWide();
        sendTyped(QStringLiteral("Hello club"));
        // A sent message must leave the field empty, or the next text would be added to it.
        QVERIFY(shown("chatComposerField")->property("text").toString().isEmpty());
        scene.frame(QStringLiteral("chat_sent_wide"));

        // Reply to ben: the strip shows his excerpt; Enter sends the reply.
        scene.click(bubbleOf(bens));
        QTRY_VERIFY(actionRow(QStringLiteral("Reply")));
        // Ben wrote this message, so ada may not edit it.
        QVERIFY(!actionRow(QStringLiteral("Edit")));
        QVERIFY(actionRow(QStringLiteral("Copy text")));
        QVERIFY(actionRow(QStringLiteral("Delete"))); // ada owns the club
        scene.frame(QStringLiteral("chat_actions_wide"));
        tapAction(QStringLiteral("Reply"));
        QTRY_VERIFY(shown("chatComposerMode"));
        QCOMPARE(shown("chatComposerExcerpt")->property("text").toString(), QStringLiteral("Popcorn or nachos?"));
        QCOMPARE(shown("chatComposerModeTitle")->property("text").toString(), QStringLiteral("Reply to ben"));
        QTRY_VERIFY(shown("chatComposerField")->hasActiveFocus());
        scene.frame(QStringLiteral("chat_reply_strip"));
        typeText(QStringLiteral("Nachos"));
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(room()->messages()->last().body.value_or(QString()), QStringLiteral("Nachos"), 10000);
        // Compares ids and not excerpts, so a reply tied to another message with the same words
        // would fail.
        QCOMPARE(room()->messages()->last().replyTo->id, bens);
        QTRY_VERIFY(!shown("chatComposerMode"));

        // Edit her own: the box takes the body, an emoji goes at the end, Enter saves.
        const qint64 mine = room()->messages()->last().id;
        // Her message is found by its id from here on, as its body is about to change.
        scene.click(bubbleOf(mine));
        tapAction(QStringLiteral("Edit"));
        QTRY_COMPARE(room()->composerMode(), QStringLiteral("edit"));
        // The controller holds the text being edited and the field follows, so the field is given
        // time below and the controller is not.
        QCOMPARE(room()->input(), QStringLiteral("Nachos"));
        QTRY_COMPARE(shown("chatComposerField")->property("text").toString(), QStringLiteral("Nachos"));
        QCOMPARE(shown("chatComposerModeTitle")->property("text").toString(), QStringLiteral("Edit message"));
        scene.click(shown("chatEmojiButton"));
        tapSettled([this] { return findVisible(top(), QStringLiteral("chatEmoji")); }); // 👍
        QTRY_COMPARE(shown("chatComposerField")->property("text").toString(), QString::fromUtf8("Nachos👍"));
        QTRY_VERIFY(shown("chatComposerField")->hasActiveFocus());
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        // The edit time shows that the save has come through; only then is the new body compared.
        QTRY_VERIFY_WITH_TIMEOUT(room()->messages()->last().editedAt.has_value(), 10000);
        QCOMPARE(*room()->messages()->last().body, QString::fromUtf8("Nachos👍"));
        QTRY_VERIFY(!shown("chatComposerMode"));
        // The footer lies outside the bubble box, so the search starts two parents up. Only its
        // ending is checked, whatever text comes before it.
        QVERIFY(findVisible(bubbleOf(mine)->parentItem()->parentItem(), QStringLiteral("chatFooter"))
                    ->property("text").toString().endsWith(QStringLiteral(" · edited")));

        // Copy text: the clipboard and "Copied".
        scene.click(bubbleOf(bens));
        tapAction(QStringLiteral("Copy text"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Popcorn or nachos?"));
        SnackQueue *snacks = snackQueueFor(screen());
        QTRY_VERIFY(snacks->title() == QStringLiteral("Copied"));

        // A quick reaction counts at once.
        scene.click(bubbleOf(bens));
        tapSettled([this] { return findVisible(top(), QStringLiteral("chatQuickReaction")); });
        QTRY_VERIFY(!findVisible(top(), QStringLiteral("chatQuickReaction")));
        // Looks the message up afresh for each check, because a pointer into the controller's list
        // may not outlive a change to that list.
        auto bensNow = [&]() -> const CircleMessage * {
            for (const CircleMessage &m : *room()->messages())
                if (m.id == bens)
                    return &m;
            return nullptr;
        };
        QTRY_COMPARE(bensNow()->reactions.size(), 1);
        QVERIFY(bensNow()->reactions.first().mine);
        QTRY_VERIFY(findVisible(bubbleOf(bens)->parentItem()->parentItem(), QStringLiteral("chatReactionChip")));
        scene.frame(QStringLiteral("chat_reacted_wide"));

        // Delete her reply after the question.
        scene.click(bubbleOf(mine));
        tapAction(QStringLiteral("Delete"));
        QTRY_VERIFY(shown("appDialogCard"));
        scene.frame(QStringLiteral("chat_delete_question"));
        tapSettled([this] { return shown("confirmAction"); });
        // Her reply was the last message, so another id in last place shows that it has left the
        // list.
        QTRY_VERIFY_WITH_TIMEOUT(room()->messages()->last().id != mine, 10000);
    }

    // A message is reached by the keyboard as by the pointer: with the focus on its bubble (the
    // ring shows), each key that taps or long-presses opens its actions; a click opens them
    // without moving the focus there.
    void theKeyboardOpensAMessagesActions_data()
    {
        // Keys and modifiers are carried as int and cast back to their Qt types when the key is
        // pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theKeyboardOpensAMessagesActions()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const qint64 bens = postAsBen("Keys or mouse?");
        openFilmClubWide();

        scene.click(bubbleOf(bens));
        QTRY_VERIFY(actionRow(QStringLiteral("Reply")));
        // The pointer opens the sheet without giving the bubble the focus; otherwise the keyboard
        // half below would prove nothing.
        QVERIFY(!bubbleOf(bens)->hasActiveFocus());
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(!actionRow(QStringLiteral("Reply")));

        QQuickItem *bubble = bubbleOf(bens);
        QVERIFY(bubble);
        // Gives the focus with the reason a Tab press has, as the ring is meant for keyboard
        // users.
        bubble->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(findVisible(bubble, QStringLiteral("focusRing")));
        QTest::keyClick(scene.window.data(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(actionRow(QStringLiteral("Reply")));
        QVERIFY(actionRow(QStringLiteral("Copy text")));
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(!actionRow(QStringLiteral("Reply")));
    }

    void attachmentsAndPolls()
    {
        openFilmClubWide();
        // Taken before anything is opened from the room, so the last check can tell that the card
        // added exactly one page.
        const int depth = scene.inner()->depth();

        attach("share");
        pickTitle(QStringLiteral("Share a title"));
        QTRY_VERIFY_WITH_TIMEOUT(room()->messages()->last().ref.has_value(), 10000);
        QCOMPARE(room()->messages()->last().kind, QStringLiteral("share"));
        // Kept now because the watch card and the poll will take over the last place.
        const qint64 shared = room()->messages()->last().id;

        attach("watch");
        pickTitle(QStringLiteral("Watch together"));
        QTRY_VERIFY_WITH_TIMEOUT(room()->messages()->last().isWatch(), 10000);
        scene.frame(QStringLiteral("chat_watch_card"));

        postPoll();
        const qint64 poll = room()->messages()->last().id;
        // ada votes "Heat"; ben (through the stand-in) votes "Dune".
        QTRY_COMPARE(findAllVisible(bubbleOf(poll), QStringLiteral("chatPollOption")).size(), 2);
        // value(1) gives null while fewer than two options are drawn, so the tap keeps waiting;
        // at(1) would assert. Index 1 is "Heat", as the options are Dune 0 and Heat 1.
        tapSettled([this, poll] { return findAllVisible(bubbleOf(poll), QStringLiteral("chatPollOption")).value(1); });
        QTRY_COMPARE(room()->messages()->last().poll->myVote, 1);
        // The vote may show in the room before the request is logged, so this waits. The count
        // must be exactly one.
        QTRY_VERIFY(m_service->count(QStringLiteral("/svc/api/social/messages/%1/poll-vote").arg(poll)) == 1);
        m_service->control("POST", QStringLiteral("/__control/social/as-member"),
                           Json{{"messageId", poll}, {"userId", "u-ben"}, {"optionIdx", 0}});
        // Plays the viewer leaving the program and coming back, after which the room is expected
        // to show ben's vote.
        AppStateSource::application().setState(Qt::ApplicationInactive);
        AppStateSource::application().setState(Qt::ApplicationActive);
        // One vote from ada for Heat and one from ben for Dune make 2. The checks below make sure
        // ada's own vote was kept.
        QTRY_COMPARE_WITH_TIMEOUT(room()->messages()->last().poll->totalVotes, 2, 10000);
        QCOMPARE(room()->messages()->last().poll->myVote, 1);
        QCOMPARE(room()->messages()->last().poll->options.at(0).votes, 1);
        scene.frame(QStringLiteral("chat_poll_voted"));

        // The shared title's card opens the title.
        QTRY_VERIFY(findVisible(bubbleOf(shared), QStringLiteral("chatShareCard")));
        tapSettled([this, shared] { return findVisible(bubbleOf(shared), QStringLiteral("chatShareCard")); });
        QTRY_COMPARE(scene.inner()->depth(), depth + 1);
    }

    // A sheet closed without a choice gives the keyboard back to the composer it was in: what is
    // typed next goes on where the viewer left off.
    void aClosedSheetGivesTheComposerItsKeysBack_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("close");
        QTest::newRow("attach menu, Esc") << "attach" << "escape";
        QTest::newRow("attach menu, barrier") << "attach" << "barrier";
        QTest::newRow("message actions, Esc") << "actions" << "escape";
        QTest::newRow("message actions, barrier") << "actions" << "barrier";
    }
    void aClosedSheetGivesTheComposerItsKeysBack()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, close);
        const qint64 bens = postAsBen("Which cut?");
        openFilmClubWide();
        focusComposer();
        typeText(QStringLiteral("The long"));
        // Asks for a row that belongs to the sheet under test, and serves both for the wait to
        // open and the wait to close.
        const auto sheetShown = [&] {
            return sheet == QLatin1String("attach") ? findVisible(top(), QStringLiteral("chatAttach_share")) != nullptr
                                                    : actionRow(QStringLiteral("Reply")) != nullptr;
        };
        if (sheet == QLatin1String("attach"))
            scene.click(shown("chatAttach"));
        else
            scene.click(bubbleOf(bens));
        QTRY_VERIFY(sheetShown());
        // The other way to close is a click at (20, 20), near the window's top left corner and
        // away from the sheet.
        if (close == QLatin1String("escape"))
            QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(scene.window.data(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_VERIFY(!sheetShown());
        QQuickItem *field = shown("chatComposerField");
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        // Typed without clicking the field again: the words join up only if both the focus and the
        // caret are back where they were.
        typeText(QStringLiteral(" one"));
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("The long one"));
        // The click on the barrier may close the sheet but must not reach the page beneath and
        // leave the room.
        QVERIFY(screen());
    }

    // Closing the attach menu, the pick-title sheet or the poll composer posts nothing.
    void closingSheetsPostsNothing()
    {
        openFilmClubWide();
        const QString path = QStringLiteral("/svc/api/social/circles/%1/messages").arg(club());
        // Counts the POSTs alone, since loading the room's messages may use the same path. Each
        // comparison adds 0 or 1.
        const int posts = [&] {
            int n = 0;
            for (const auto &r : m_service->log(path))
                n += r.method == "POST";
            return n;
        }();
        // Each sheet is closed in a different way: the menu with Escape, the title search with the
        // barrier and the poll with its close button.
        scene.click(shown("chatAttach"));
        QTRY_VERIFY(findVisible(top(), QStringLiteral("chatAttach_share")));
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(!findVisible(top(), QStringLiteral("chatAttach_share")));
        attach("share");
        QTRY_VERIFY(shown("pickTitleSearch"));
        QTest::mouseClick(scene.window.data(), Qt::LeftButton, {}, QPoint(20, 20)); // the barrier
        QTRY_VERIFY(!shown("pickTitleSearch"));
        attach("poll");
        QTRY_VERIFY(shown("pollQuestion"));
        scene.click(shown("closeSheet"));
        QTRY_VERIFY(!shown("pollQuestion"));
        // Nothing may still be on its way, or the count below could be taken before a late request
        // is logged.
        QVERIFY(!room()->busy());
        int now = 0;
        for (const auto &r : m_service->log(path))
            now += r.method == "POST";
        QCOMPARE(now, posts);
    }

    void newCircleFromTheCirclesPage()
    {
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QTRY_VERIFY(shown("inboxNewCircle"));
        scene.click(shown("inboxNewCircle"));
        QTRY_VERIFY(shown("newCircleName"));
        QTRY_VERIFY(shown("newCircleName")->hasActiveFocus());
        // No circle can be made while the name is empty.
        QVERIFY(!shown("newCircleCreate")->isEnabled());
        // The spaces around the name are deliberate: the room's header must read "Movie night"
        // without them.
        typeText(QStringLiteral("  Movie night "));
        QTRY_VERIFY(shown("newCircleCreate")->isEnabled());
        scene.frame(QStringLiteral("chat_new_circle_wide"));
        QTest::keyClick(scene.window.data(), Qt::Key_Return);
        // No room was open before this, so a controller turning up means the new circle's chat was
        // opened.
        QTRY_VERIFY_WITH_TIMEOUT(room(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(room()->headerName(), QStringLiteral("Movie night"), 10000);
        QVERIFY(!shown("newCircleName"));
        scene.frame(QStringLiteral("chat_new_circle_opened"));
    }

    void narrowWindow()
    {
        // init loads the scene at 1280 wide, so the window is narrowed before the room is opened.
        QVERIFY(scene.resize(800, 800));
        openFilmClubNarrow();
        sendTyped(QStringLiteral("From the narrow window"));
        scene.frame(QStringLiteral("chat_sent_narrow"));

        // An emoji lands at the caret, then over a selection; closing the sheet changes nothing.
        QQuickItem *field = shown("chatComposerField");
        typeText(QStringLiteral("see you"));
        // "see you" has 7 characters, so four steps left put the caret at 3, right after "see".
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(scene.window.data(), Qt::Key_Left);
        scene.click(shown("chatEmojiButton"));
        tapSettled([this] { return findVisible(top(), QStringLiteral("chatEmoji")); });
        QTRY_COMPARE(field->property("text").toString(), QString::fromUtf8("see👍 you"));
        // The emoji takes two UTF-16 units, so the caret moves from 3 to 5.
        QCOMPARE(field->property("cursorPosition").toInt(), 5);
        QTRY_VERIFY(field->hasActiveFocus());
        // With the whole text selected, the next emoji has to replace it and not be added to it.
        QTest::keyClick(scene.window.data(), Qt::Key_A, Qt::ControlModifier);
        scene.click(shown("chatEmojiButton"));
        tapSettled([this] { return findVisible(top(), QStringLiteral("chatEmoji")); });
        QTRY_COMPARE(field->property("text").toString(), QString::fromUtf8("👍"));
        scene.click(shown("chatEmojiButton"));
        QTRY_VERIFY(findVisible(top(), QStringLiteral("chatEmoji")));
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(!findVisible(top(), QStringLiteral("chatEmoji")));
        // Escape picks nothing, so the field and the controller's input must both still hold the
        // one emoji.
        QCOMPARE(field->property("text").toString(), QString::fromUtf8("👍"));
        QCOMPARE(room()->input(), QString::fromUtf8("👍"));
        scene.click(field);
        QTest::keyClick(scene.window.data(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(scene.window.data(), Qt::Key_Backspace);
        // The field has to be empty before the height of one line is measured below.
        QTRY_COMPARE(room()->input(), QString());

        // One line when empty; Shift+Enter adds lines, and the field grows to four, then scrolls.
        QQuickItem *flick = field->parentItem()->parentItem();
        const qreal oneLine = flick->height();
        // Six digits with five line breaks between them; after the sixth no break is sent, so the
        // text ends on a digit.
        for (int line = 1; line <= 6; ++line) {
            typeText(QString::number(line));
            if (line < 6)
                QTest::keyClick(scene.window.data(), Qt::Key_Return, Qt::ShiftModifier);
        }
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("1\n2\n3\n4\n5\n6"));
        scene.frame(QStringLiteral("chat_composer_lines"));
        // Six lines are typed but the height stops at four: with a line of 20 pixels it would be
        // 80, not 120. Rounding keeps fractions of a pixel from failing the check.
        QCOMPARE(qRound(flick->height()), qRound(oneLine * 4));
        QVERIFY(flick->property("contentHeight").toReal() > flick->height());
        // Shift+Enter must not send: the last message is still the one from before the typing.
        QCOMPARE(room()->messages()->last().body.value_or(QString()), QStringLiteral("From the narrow window"));
        QTest::keyClick(scene.window.data(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(scene.window.data(), Qt::Key_Backspace);
        // Clearing the text must bring the field back down to one line.
        QTRY_COMPARE(qRound(flick->height()), qRound(oneLine));
        scene.click(bubbleOf(room()->messages()->last().id));
        // The message is ada's own, so Edit is offered here, unlike on ben's messages.
        QTRY_VERIFY(actionRow(QStringLiteral("Edit")));
        scene.frame(QStringLiteral("chat_actions_narrow"));
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(!actionRow(QStringLiteral("Edit")));
        // pickTitle is not used here, as it would choose a row; this sheet is closed with the
        // results showing.
        attach("share");
        QTRY_VERIFY(shown("pickTitleSearch"));
        QTRY_VERIFY(shown("pickTitleSearch")->hasActiveFocus());
        typeText(QStringLiteral("salt"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("pickTitleRow"), 10000);
        scene.frame(QStringLiteral("chat_pick_title_narrow"));
        QTest::keyClick(scene.window.data(), Qt::Key_Escape);
        QTRY_VERIFY(!shown("pickTitleSearch"));
        // The same steps as in the wide window, so the poll composer must behave alike in both.
        postPoll();
        scene.frame(QStringLiteral("chat_poll_narrow"));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// below.
QUINTARO_SHELL_TEST_MAIN(TestChatActionsView)

#include "test_chat_actions_view.moc"
