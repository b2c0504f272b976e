// The chat room in the program's root view against the stand-in, as ada: opened from the
// sidebar's Circles page, its views (days, runs, a poll, shared titles, reactions, "Seen by"),
// paging back to the first message with the messages in view kept in place, the settings sheet,
// a message posted while the app was in the background, and the narrow window. Outside text is
// drawn as written and fetches nothing.

#include "../../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/app_state_source.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/chat_room_controller.h"
#include "features/circle/room/chat_rows_model.h"
#include "features/circle/room/circle_chat_opener.h"
#include "features/home/title_opener.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

namespace {

QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name && item->isVisible())
            out << item;
    return out;
}

// Whether an item shows inside the list's viewport.
bool inView(QQuickItem *item, QQuickItem *list)
{
    const QRectF box = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
    return box.bottom() > 0 && box.top() < list->height();
}

} // namespace

class TestChatRoomView : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    Json m_examples;

    qint64 club() const { return m_examples["filmClub"].get<qint64>(); }
    QQuickItem *screen() const
    {
        QQuickItem *s = scene.find(QStringLiteral("circleChatScreen"));
        return s && s->isVisible() ? s : nullptr;
    }
    ChatRoomController *room() const
    {
        QQuickItem *s = screen();
        return s ? s->property("room").value<ChatRoomController *>() : nullptr;
    }
    QQuickItem *list() const { return screen() ? screen()->property("list").value<QQuickItem *>() : nullptr; }

    // The delegate (the row's loader) of a message in the list, if it is built.
    QQuickItem *rowOf(qint64 messageId) const
    {
        for (QQuickItem *item : allItems(list()))
            if (item->property("messageId").isValid() && item->property("kind").isValid()
                && item->property("messageId").toLongLong() == messageId && item->isVisible())
                return item;
        return nullptr;
    }

    void post(const QString &body, const char *user = "u-ben")
    {
        m_service->control("POST", QStringLiteral("/__control/social/post"),
                           Json{{"circleId", club()}, {"userId", user}, {"body", body.toStdString()}});
    }

    // The inbox from the sidebar, and the room pushed from its "Film Club" row.
    void pushFilmClub()
    {
        scene.click(scene.find(QStringLiteral("sidebarRow:Circles")));
        QQuickItem *inbox = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     for (QQuickItem *r : named(scene.window->contentItem(), QStringLiteral("circleRow")))
                                         if (r->property("title").toString() == QStringLiteral("Film Club"))
                                             inbox = r;
                                     return inbox != nullptr;
                                 }()),
                                 10000);
        openCircleChat(inbox, club(), QStringLiteral("Film Club"), 3);
        QTRY_VERIFY(room());
    }

    // The settings sheets over the window, shown or made ahead and not shown.
    QList<QObject *> sheets() const
    {
        return scene.window->contentItem()->findChildren<QObject *>(QStringLiteral("circleSettingsSheet"),
                                                                     Qt::FindDirectChildrenOnly);
    }
    // The sheet is made ahead in the room's first quiet moment (no window drawing for 300 ms),
    // which a machine busy with other tests can put off for seconds.
    static constexpr int kSheetMadeAheadMs = 20000;
    QObject *preparedSheet() const
    {
        for (QObject *sheet : sheets())
            if (!sheet->property("visible").toBool())
                return sheet;
        return nullptr;
    }

    // The room as a page, as the inbox pushes it in a narrow window (wide, it fills the inbox's
    // pane: the inbox's own view test covers that).
    void openFilmClub()
    {
        pushFilmClub();
        QTRY_COMPARE_WITH_TIMEOUT(room()->phase(), QStringLiteral("list"), 10000);
        QTRY_VERIFY(room()->canOpenSettings());
        QTRY_VERIFY(room()->atEnd());
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        // As start-up does: shared titles open through home's opener.
        installHomeEntryPoints();
    }

    void init()
    {
        m_service->reset();
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
        api().clearCache();
        auto signIn = AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password));
        QCoro::waitFor(std::move(signIn));
        QVERIFY(AuthService::instance().isSignedIn());
        QVERIFY(scene.load(1280, 800));
    }

    void cleanup()
    {
        scene.unload();
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
        AppStateSource::application().setState(Qt::ApplicationActive);
    }

    void theRoomFromTheSidebar()
    {
        openFilmClub();
        QVERIFY(!named(list(), QStringLiteral("chatDay")).isEmpty());
        QVERIFY(!named(list(), QStringLiteral("chatAuthorName")).isEmpty());
        QVERIFY(!named(list(), QStringLiteral("chatAuthorFace")).isEmpty());
        QCOMPARE(named(screen(), QStringLiteral("chatHeaderName")).first()->property("text").toString(),
                 QStringLiteral("Film Club"));
        QCOMPARE(named(screen(), QStringLiteral("chatHeaderCount")).first()->property("text").toString(),
                 QStringLiteral("3 members"));
        QCOMPARE(named(list(), QStringLiteral("chatSeenByLabel")).size(), 1);
        // The column is at most 720 pixels wide, centred.
        QQuickItem *column = named(screen(), QStringLiteral("chatColumn")).first();
        QCOMPARE(column->width(), 720.0);
        scene.frame(QStringLiteral("chat_room_wide"));

        // Paging back to the first message: the message at the top of the view stays put.
        int pages = 0;
        while (room()->hasMore()) {
            QVERIFY(++pages < 20);
            list()->setProperty("contentY", list()->property("originY").toReal());
            QTRY_VERIFY(!named(list(), QStringLiteral("chatEarlier")).isEmpty());
            QQuickItem *button = named(list(), QStringLiteral("chatEarlier")).first();
            QTRY_VERIFY(inView(button, list()));
            // The first message row in view, and where it is.
            qint64 anchorId = 0;
            for (const ChatRow &row : room()->rows()->rows())
                if (row.kind != ChatRow::Kind::Day) {
                    if (QQuickItem *item = rowOf(row.message.id); item && inView(item, list())) {
                        anchorId = row.message.id;
                        break;
                    }
                }
            QVERIFY(anchorId > 0);
            const qreal before = rowOf(anchorId)->mapToScene(QPointF(0, 0)).y();
            const int count = room()->messages()->size();
            scene.click(button);
            QTRY_VERIFY_WITH_TIMEOUT(room()->messages()->size() > count, 10000);
            QTRY_VERIFY(!room()->loadingEarlier());
            scene.frame();
            QVERIFY(rowOf(anchorId));
            QCOMPARE(qRound(rowOf(anchorId)->mapToScene(QPointF(0, 0)).y()), qRound(before));
        }
        QCOMPARE(room()->messages()->size(), 120); // the club's whole history
        // The poll (with its bars) and shared titles are in the club's history.
        list()->setProperty("contentY", list()->property("originY").toReal());
        scene.frame(QStringLiteral("chat_room_wide_first"));
        QTRY_VERIFY(!named(list(), QStringLiteral("chatSystemLine")).isEmpty());
    }

    // The rows that land in a room with none made yet are made at the list's end, where it
    // opens: not first at its top as well. The room opens from the service here: with an offline
    // copy it would open from that first, and once a frame of those rows is drawn the rows above
    // the view are made on purpose, before the service's page lands or not as the machine goes.
    // The page waits until the check is in place.
    void openingMakesTheRowsAtTheEnd()
    {
        QCoro::waitFor(CircleCache::instance().forget(club()));
        const QString page = QStringLiteral("/svc/api/social/circles/%1/messages").arg(club());
        m_service->hold(page, "GET");
        pushFilmClub();
        int made = -1;
        int shown = 0;
        QStringList madeAbove;
        // After the room's own handler has put the list at its end.
        connect(room(), &ChatRoomController::toBottom, this, [&] {
            if (made >= 0)
                return;
            made = 0;
            for (QQuickItem *item : allItems(list())) {
                if (!item->property("kind").isValid() || !item->property("messageId").isValid())
                    continue;
                ++made;
                if (inView(item, list()))
                    ++shown;
                else if (item->property("kind").toString() != QStringLiteral("day"))
                    madeAbove << item->property("messageId").toString();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(!m_service->log(page).isEmpty(), 10000);
        m_service->release(page, "GET");
        QTRY_VERIFY_WITH_TIMEOUT(made >= 0, 10000);
        QVERIFY(shown > 3);
        // At most the row the list is laid out from and one above the view, of estimated height.
        QVERIFY2(madeAbove.size() <= 1, qPrintable(madeAbove.join(QLatin1Char(' '))));
        QVERIFY2(made <= shown + 2, qPrintable(QStringLiteral("%1 made, %2 in view").arg(made).arg(shown)));
        QTRY_VERIFY(room()->atEnd());
    }

    // Rows above the view are built as the viewer scrolls up, most from rows that showed another
    // message (a shared title's card, a poll, a day heading, a plain text): the rows in view stay
    // where they are while those rows take their heights.
    void rowsBuiltAboveKeepTheViewInPlace()
    {
        openFilmClub();
        while (room()->hasMore()) {
            const qsizetype count = room()->messages()->size();
            room()->loadEarlier();
            QTRY_VERIFY_WITH_TIMEOUT(room()->messages()->size() > count && !room()->loadingEarlier(), 10000);
        }
        scene.frame();
        const auto rowInView = [this](qint64 id) {
            QQuickItem *row = rowOf(id);
            return row ? row->mapToItem(list(), QPointF(0, 0)).y() : -1.0;
        };
        int steps = 0;
        bool sharedTitleBuilt = false;
        QStringList moved;
        for (;;) {
            const qreal top = list()->property("originY").toReal();
            const qreal y = list()->property("contentY").toReal();
            if (y <= top + 1)
                break;
            QVERIFY(++steps < 300);
            list()->setProperty("contentY", std::max(top, y - 150));
            // A message row about the middle of the view, and where it is before the frame.
            qint64 watched = -1;
            for (const ChatRow &row : room()->rows()->rows()) {
                if (row.kind == ChatRow::Kind::Day)
                    continue;
                const qreal at = rowInView(row.message.id);
                if (at >= list()->height() / 3 && at < list()->height() * 2 / 3) {
                    watched = row.message.id;
                    break;
                }
            }
            if (watched < 0)
                continue; // one tall row fills the middle
            const qreal before = rowInView(watched);
            scene.frame();
            sharedTitleBuilt = sharedTitleBuilt || !named(list(), QStringLiteral("chatShareCard")).isEmpty();
            if (qAbs(rowInView(watched) - before) > 0.5)
                moved << QStringLiteral("message %1 at step %2: %3 -> %4")
                             .arg(watched).arg(steps).arg(before).arg(rowInView(watched));
        }
        QVERIFY(steps > 10);
        QVERIFY(sharedTitleBuilt);
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
    }

    void viewsOfTheHistory()
    {
        openFilmClub();
        // Down the history until a poll and a shared title are drawn.
        bool poll = false, share = false, reactions = false;
        for (int step = 0; step < 60 && !(poll && share && reactions); ++step) {
            poll = poll || !named(list(), QStringLiteral("chatPollCard")).isEmpty();
            share = share || !named(list(), QStringLiteral("chatShareCard")).isEmpty();
            reactions = reactions || !named(list(), QStringLiteral("chatReactionChip")).isEmpty();
            if (!named(list(), QStringLiteral("chatPollCard")).isEmpty())
                scene.frame(QStringLiteral("chat_room_poll"));
            const qreal y = list()->property("contentY").toReal();
            list()->setProperty("contentY", y - 300);
            QCoreApplication::processEvents();
            if (room()->hasMore() && y - 300 < list()->property("originY").toReal() + 50)
                room()->loadEarlier();
            QTest::qWait(50);
        }
        QVERIFY(poll);
        QVERIFY(share);
        QVERIFY(reactions);

        // A shared title opens its page.
        QQuickItem *card = named(list(), QStringLiteral("chatShareCard")).value(0);
        if (!card) {
            for (int step = 0; step < 40 && !card; ++step) {
                list()->setProperty("contentY", list()->property("contentY").toReal() + 200);
                QTest::qWait(30);
                card = named(list(), QStringLiteral("chatShareCard")).value(0);
            }
        }
        QVERIFY(card);
        // Into view.
        QQuickItem *content = list()->property("contentItem").value<QQuickItem *>();
        list()->setProperty("contentY", card->mapToItem(content, QPointF(0, 0)).y() - 100);
        scene.frame();
        card = nullptr;
        for (QQuickItem *c : named(list(), QStringLiteral("chatShareCard")))
            if (inView(c, list()) && c->isEnabled())
                card = c;
        QVERIFY(card);
        const int depth = scene.inner()->depth();
        scene.click(card);
        QTRY_COMPARE(scene.inner()->depth(), depth + 1);
    }

    void settingsSheet()
    {
        openFilmClub();
        const QString detail = QStringLiteral("/svc/api/social/circles/%1").arg(club());
        const int detailLoads = m_service->count(detail);
        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = scene.find(QStringLiteral("circleSettingsSheet"))) != nullptr
                    || !named(scene.window->contentItem(), QStringLiteral("settingsClose")).isEmpty());
        QTRY_COMPARE(named(scene.window->contentItem(), QStringLiteral("settingsMemberRow")).size(), 3);
        QCOMPARE(named(scene.window->contentItem(), QStringLiteral("settingsRemove")).size(), 2);
        // The room under the sheet is drawn as one picture meanwhile: the frame shows it as before.
        QVERIFY(room()->settingsShown());
        scene.frame(QStringLiteral("chat_settings_wide"));
        QTRY_VERIFY(QQmlProperty::read(screen(), QStringLiteral("layer.enabled")).toBool());
        scene.frame(QStringLiteral("chat_settings_wide_layered"));

        scene.click(named(scene.window->contentItem(), QStringLiteral("settingsCopy")).first());
        QTRY_VERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("/circles/join/film%2Bclub%2F7")));

        // Typing a name to search: results after the pause.
        QQuickItem *search = named(scene.window->contentItem(), QStringLiteral("settingsSearch")).first();
        scene.click(search);
        for (char c : QByteArrayLiteral("mara"))
            QTest::keyClick(scene.window.data(), c);
        QTRY_COMPARE_WITH_TIMEOUT(named(scene.window->contentItem(), QStringLiteral("settingsFoundRow")).size(), 1, 5000);
        scene.click(named(scene.window->contentItem(), QStringLiteral("settingsAdd")).first());
        QTRY_COMPARE(named(scene.window->contentItem(), QStringLiteral("settingsMemberRow")).size(), 4);
        scene.frame(QStringLiteral("chat_settings_added"));

        // A press on the barrier does not close it.
        QTest::mouseClick(scene.window, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        QTest::qWait(200);
        QVERIFY(!named(scene.window->contentItem(), QStringLiteral("settingsClose")).isEmpty());

        // Close: the sheet goes and the room loads again.
        scene.click(named(scene.window->contentItem(), QStringLiteral("settingsClose")).first());
        QTRY_VERIFY(named(scene.window->contentItem(), QStringLiteral("settingsClose")).isEmpty());
        QTRY_VERIFY(!room()->settingsShown());
        QVERIFY(!QQmlProperty::read(screen(), QStringLiteral("layer.enabled")).toBool());
        QTRY_COMPARE(m_service->count(detail), detailLoads + 1);
        QTRY_COMPARE(room()->memberLine(), QStringLiteral("4 members"));
    }

    // The room under the settings sheet becomes one picture only once the sheet stands still: in
    // software rendering making that picture takes several frames' time, a stall in the rise.
    void theRoomBecomesOnePictureOnceTheSheetHasRisen()
    {
        openFilmClub();
        Motion::instance().setAnimationsOff(false);
        const auto animationsOffAgain = qScopeGuard([] { Motion::instance().setAnimationsOff(true); });
        int risingFrames = 0;
        int layeredWhileRising = 0;
        connect(scene.window, &QQuickWindow::afterAnimating, this, [&] {
            QObject *sheet = scene.window->contentItem()->findChild<QObject *>(QStringLiteral("circleSettingsSheet"));
            if (!sheet || sheet->property("opened").toBool())
                return;
            ++risingFrames;
            if (QQmlProperty::read(screen(), QStringLiteral("layer.enabled")).toBool())
                ++layeredWhileRising;
        });
        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QTRY_VERIFY_WITH_TIMEOUT(QQmlProperty::read(screen(), QStringLiteral("layer.enabled")).toBool(), 5000);
        disconnect(scene.window, &QQuickWindow::afterAnimating, this, nullptr);
        QVERIFY(scene.window->contentItem()->findChild<QObject *>(QStringLiteral("circleSettingsSheet"))->property("opened").toBool());
        QVERIFY2(risingFrames > 3, qPrintable(QString::number(risingFrames)));
        QCOMPARE(layeredWhileRising, 0);

        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!room()->settingsShown());
        QVERIFY(!QQmlProperty::read(screen(), QStringLiteral("layer.enabled")).toBool());
    }

    // A member list taller than the window: the rows from its top in the first frame, the sheet at
    // its cap, and at the list's end the search and Leave, as with a short list.
    void aLongMemberListEndsWithTheSearchAndLeave()
    {
        const Json made = m_service->control("POST", QStringLiteral("/__control/social/large"),
                                             Json{{"messages", 40}, {"members", 30}});
        const qint64 id = made.value("circleId", qint64(0));
        QVERIFY(id > 0);
        QQuickItem *home = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((home = scene.find(QStringLiteral("HomeScreen"))) != nullptr, 10000);
        openCircleChat(home, id, QStringLiteral("Large Circle"), 31);
        QTRY_VERIFY_WITH_TIMEOUT(room() && room()->canOpenSettings(), 10000);
        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QTRY_VERIFY(!named(scene.window->contentItem(), QStringLiteral("settingsMemberRow")).isEmpty());
        QQuickItem *settingsList = named(scene.window->contentItem(), QStringLiteral("settingsList")).first();
        // The sheet's own item is the one the popup overlay holds.
        QQuickItem *sheet = settingsList;
        while (sheet->parentItem() && qstrcmp(sheet->parentItem()->metaObject()->className(), "QQuickOverlay") != 0)
            sheet = sheet->parentItem();
        QCOMPARE(sheet->height(), 800 * 0.88);
        const QList<QQuickItem *> rows = named(settingsList, QStringLiteral("settingsMemberRow"));
        QVERIFY(rows.size() < 31);
        QCOMPARE(named(settingsList, QStringLiteral("settingsOwnerTag")).size(), 1);
        scene.frame(QStringLiteral("chat_settings_long"));

        QTRY_VERIFY(!named(scene.window->contentItem(), QStringLiteral("settingsLeave")).isEmpty());
        QMetaObject::invokeMethod(settingsList, "positionViewAtEnd");
        scene.frame();
        QQuickItem *leave = named(scene.window->contentItem(), QStringLiteral("settingsLeave")).first();
        QVERIFY(inView(leave, settingsList));
        QVERIFY(inView(named(scene.window->contentItem(), QStringLiteral("settingsSearch")).first(), settingsList));
        scene.frame(QStringLiteral("chat_settings_long_end"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(named(scene.window->contentItem(), QStringLiteral("settingsList")).isEmpty());
    }

    // A quiet room makes its settings sheet ahead of the button, unseen: the same frame, the same
    // focus, nothing asked of the service. The press opens that sheet.
    void aQuietRoomPreparesItsSettingsSheetUnseen()
    {
        openFilmClub();
        const QString detail = QStringLiteral("/svc/api/social/circles/%1").arg(club());
        const int detailLoads = m_service->count(detail);
        QQuickItem *focused = scene.window->activeFocusItem();
        const QImage before = scene.frame();
        QTRY_VERIFY_WITH_TIMEOUT(preparedSheet(), kSheetMadeAheadMs);
        QObject *prepared = preparedSheet();
        QVERIFY(!prepared->property("opened").toBool());
        QVERIFY(named(scene.window->contentItem(), QStringLiteral("settingsList")).isEmpty());
        QCOMPARE(scene.window->activeFocusItem(), focused);
        QCOMPARE(m_service->count(detail), detailLoads);
        QCOMPARE(scene.frame(), before);

        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QTRY_COMPARE(named(scene.window->contentItem(), QStringLiteral("settingsMemberRow")).size(), 3);
        QCOMPARE(sheets().size(), 1);
        QCOMPARE(sheets().first(), prepared);
        QVERIFY(prepared->property("opened").toBool());

        // Closed and opened again: a new one, as the first.
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!room()->settingsShown());
        QTRY_VERIFY_WITH_TIMEOUT(preparedSheet(), kSheetMadeAheadMs);
        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QTRY_COMPARE(named(scene.window->contentItem(), QStringLiteral("settingsMemberRow")).size(), 3);
        QCOMPARE(named(scene.window->contentItem(), QStringLiteral("settingsRemove")).size(), 2);
        QCOMPARE(sheets().size(), 1);
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!room()->settingsShown());
    }

    // The circle renamed elsewhere after its sheet was made, and the room loaded again (as its
    // retry does): the sheet opened shows the new name.
    void aSheetPreparedBeforeTheCircleChangedShowsTheChange()
    {
        openFilmClub();
        QTRY_VERIFY_WITH_TIMEOUT(preparedSheet(), kSheetMadeAheadMs);
        QCoro::waitFor(CircleApi::rename(club(), QStringLiteral("Film Club Nights"), api()));
        api().emptyMemoryCache();
        room()->retry();
        QTRY_COMPARE_WITH_TIMEOUT(room()->headerName(), QStringLiteral("Film Club Nights"), 10000);
        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QTRY_COMPARE(named(scene.window->contentItem(), QStringLiteral("settingsMemberRow")).size(), 3);
        QCOMPARE(sheets().size(), 1);
        QCOMPARE(named(scene.window->contentItem(), QStringLiteral("settingsName")).first()->property("text").toString(),
                 QStringLiteral("Film Club Nights"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!room()->settingsShown());
    }

    // The room closed with its sheet made and never opened: the sheet goes with it.
    void theRoomClosingTakesItsPreparedSheet()
    {
        openFilmClub();
        QTRY_VERIFY_WITH_TIMEOUT(preparedSheet(), kSheetMadeAheadMs);
        const int depth = scene.inner()->depth();
        scene.inner()->pop();
        QTRY_COMPARE(scene.inner()->depth(), depth - 1);
        QTRY_VERIFY(!room());
        QTRY_VERIFY(sheets().isEmpty());
    }

    // The room closed under its open settings sheet (as a narrowed window closes the pages beside
    // the sidebar): the sheet goes down with it.
    void theRoomClosingClosesItsOpenSheet()
    {
        openFilmClub();
        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QTRY_COMPARE(named(scene.window->contentItem(), QStringLiteral("settingsMemberRow")).size(), 3);
        const int depth = scene.inner()->depth();
        scene.inner()->pop();
        QTRY_COMPARE(scene.inner()->depth(), depth - 1);
        QTRY_VERIFY(!room());
        QTRY_VERIFY(sheets().isEmpty());
        QVERIFY(named(scene.window->contentItem(), QStringLiteral("settingsList")).isEmpty());
    }

    void leavingClosesTheRoom()
    {
        openFilmClub();
        const int depth = scene.inner()->depth();
        scene.click(named(screen(), QStringLiteral("chatSettingsButton")).first());
        QTRY_VERIFY(!named(scene.window->contentItem(), QStringLiteral("settingsLeave")).isEmpty());
        QQuickItem *leave = named(scene.window->contentItem(), QStringLiteral("settingsLeave")).first();
        QQuickItem *settingsList = named(scene.window->contentItem(), QStringLiteral("settingsList")).first();
        QMetaObject::invokeMethod(settingsList, "positionViewAtEnd");
        scene.frame();
        scene.click(leave);
        QTRY_VERIFY(!room());
        QCOMPARE(scene.inner()->depth(), depth - 1);
    }

    // A message posted while another window had focus shows once the client is active again;
    // a viewer reading older messages is not moved.
    void resumeShowsWhatCameMeanwhile()
    {
        openFilmClub();
        AppStateSource::application().setState(Qt::ApplicationInactive);
        post(QStringLiteral("Posted while you were away"));
        AppStateSource::application().setState(Qt::ApplicationActive);
        QTRY_COMPARE_WITH_TIMEOUT(*room()->messages()->last().body, QStringLiteral("Posted while you were away"), 10000);
        QTRY_VERIFY(room()->atEnd());

        // 200 pixels above the end: neither the rows built and measured as they come into view nor
        // the new message move what the viewer reads. The list may shift its content coordinates
        // (rows above measured late), so the check is a row's place in the view, not contentY.
        scene.frame();
        const qreal end = list()->property("contentY").toReal();
        list()->setProperty("contentY", end - 200);
        const auto rowInView = [this](qint64 id) {
            QQuickItem *row = rowOf(id);
            return row ? row->mapToItem(list(), QPointF(0, 0)).y() : -1.0;
        };
        qint64 watched = -1;
        for (const CircleMessage &m : *room()->messages()) {
            const qreal y = rowInView(m.id);
            if (y >= 100 && y < list()->height() - 100) {
                watched = m.id;
                break;
            }
        }
        QVERIFY(watched >= 0);
        const qreal watchedAt = rowInView(watched);
        scene.frame();
        QCOMPARE(rowInView(watched), watchedAt);
        QVERIFY(!room()->atEnd());
        AppStateSource::application().setState(Qt::ApplicationInactive);
        post(QStringLiteral("And another"));
        AppStateSource::application().setState(Qt::ApplicationActive);
        QTRY_COMPARE_WITH_TIMEOUT(*room()->messages()->last().body, QStringLiteral("And another"), 10000);
        scene.frame();
        QCOMPARE(rowInView(watched), watchedAt);
        QVERIFY(!room()->atEnd());
    }

    // The narrow window, emoji in colour; then markup in a body is drawn as written and fetches
    // nothing, and 64 KiB and 1 MiB bodies open and scroll.
    void narrowAndHostileBodies()
    {
        post(QString::fromUtf8("🎬 🍿 ❤️ 😂 🔥 Friday?"), "u-cleo");
        // Pushed on the root navigator as the narrow inbox pushes it.
        QVERIFY(scene.resize(800, 800));
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<QQuickItem *>(scene.root()->topObject())));
        openCircleChat(home, club(), QStringLiteral("Film Club"), 3);
        QTRY_VERIFY(screen());
        QTRY_VERIFY_WITH_TIMEOUT(room()->canOpenSettings(), 10000); // the service's page is in
        QCOMPARE(named(screen(), QStringLiteral("chatColumn")).first()->width(), std::min(screen()->width(), 720.0));
        scene.frame();
        QTRY_VERIFY(rowOf(room()->messages()->last().id) && inView(rowOf(room()->messages()->last().id), list()));
        QVERIFY(room()->atEnd());
        scene.frame(QStringLiteral("chat_room_narrow"));

        const QString markup = QStringLiteral("<img src=\"%1/social/beacon.png\"><b>not bold</b>").arg(m_service->origin());
        post(markup);
        post(QString(64 * 1024, QLatin1Char('k')), "u-cleo");
        post(QString(1 << 20, QLatin1Char('m')));
        AppStateSource::application().setState(Qt::ApplicationInactive);
        AppStateSource::application().setState(Qt::ApplicationActive);
        QTRY_COMPARE_WITH_TIMEOUT(room()->messages()->last().body->size(), qsizetype(1 << 20), 10000);
        // Up through the long bodies until the markup shows, as written.
        QQuickItem *shown = nullptr;
        for (int step = 0; step < 80 && !shown; ++step) {
            for (QQuickItem *body : named(list(), QStringLiteral("chatBody")))
                if (body->property("text").toString() == markup && inView(body, list()))
                    shown = body;
            if (!shown) {
                list()->setProperty("contentY", list()->property("contentY").toReal() - 300);
                QTest::qWait(20);
            }
        }
        QVERIFY(shown);
        scene.frame(QStringLiteral("chat_room_narrow_markup"));
        QVERIFY(m_service->log(QStringLiteral("/social/beacon.png")).isEmpty());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestChatRoomView)

#include "test_chat_room_view.moc"
