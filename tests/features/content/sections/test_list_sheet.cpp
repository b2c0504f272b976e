// The "Add to List" sheet on the program's root view, against the stand-in with the production
// client: opened over the shell, lists ticked and unticked, lists created, failures shown, and
// the answers of its close button and of being dragged away.

#include "../../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/content/sections/list_membership_api.h"
#include "features/content/sections/list_membership_controller.h"
#include "features/content/sections/list_sheet.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr qint64 kTitle = 104;

// Holds the result of a coroutine that is started but not awaited. With T = std::optional<bool>
// there are two levels: the outer value stays empty until the sheet returns, and an empty inner
// one means it returned without an answer.
template<typename T>
struct Pending {
    std::optional<T> value;
    bool done = false;
};

// Writes through out when the sheet closes, long after the caller has moved on, so *out must
// outlive the sheet, as the member m_answer does. The value is stored before done is set.
QCoro::Task<void> runSheet(QQuickItem *context, qint64 contentId, Pending<std::optional<bool>> *out)
{
    out->value = co_await showListMembershipSheet(context, contentId);
    out->done = true;
}

QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems()) {
        out << child;
        out << allItems(child);
    }
    return out;
}

} // namespace

class TestListSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    Pending<std::optional<bool>> m_answer;

    void signIn(const char *email, const char *password)
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(email), QString::fromLatin1(password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    QQuickItem *sheetItem() const
    {
        QQuickItem *root = scene.window->contentItem();
        for (QQuickItem *item : allItems(scene.window->contentItem()->parentItem() ? scene.window->contentItem()->parentItem() : root))
            if (item->objectName() == QLatin1String("listRows"))
                return item;
        return nullptr;
    }

    // Starts from the topmost item, so the search is not limited to what lies under contentItem().
    // Hidden items are skipped, so null means "not on show" as well as "not there".
    QQuickItem *named(const QString &name) const
    {
        QQuickItem *top = scene.window->contentItem();
        while (top->parentItem())
            top = top->parentItem();
        for (QQuickItem *item : allItems(top))
            if (item->objectName() == name && item->isVisible())
                return item;
        return nullptr;
    }

    // Null when nothing lies on top of the root view or the top object has no such controller.
    // open() and cleanup() use that to tell whether the sheet is up.
    ListMembershipController *controller() const
    {
        QObject *sheet = scene.root()->topObject();
        return sheet ? sheet->property("controller").value<ListMembershipController *>() : nullptr;
    }

    // Clears the last answer, starts the sheet without waiting for its end, then polls until the
    // load has settled. Settled includes "failed", so a case that needs the rows has to check for
    // them itself.
    void open(qint64 contentId = kTitle)
    {
        m_answer = {};
        runSheet(scene.shell(), contentId, &m_answer);
        QTRY_VERIFY(controller());
        QTRY_VERIFY(controller()->phase() != QLatin1String("loading"));
    }

    QString rowCount(const QString &list)
    {
        QQuickItem *row = named(QStringLiteral("listRow_") + list);
        if (!row)
            return QStringLiteral("(no row)");
        for (QQuickItem *item : allItems(row))
            if (item->objectName() == QLatin1String("rowCount"))
                return item->property("text").toString();
        return {};
    }

    // A missing row reads as not ticked, so a negative check needs rowCount() or a wait for the
    // row beside it.
    bool ticked(const QString &list)
    {
        QQuickItem *row = named(QStringLiteral("listRow_") + list);
        return row && row->property("member").toBool();
    }

    void typeText(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(scene.window.data(), c.toLatin1());
    }

    // Lets the cases script paths without fixed ids. Call it after open(), since it uses
    // controller() unchecked; an unknown name gives 0.
    qint64 listId(const QString &name)
    {
        QAbstractItemModel *rows = controller()->rows();
        for (int i = 0; i < rows->rowCount(); ++i)
            if (rows->index(i, 0).data(ListRowsModel::NameRole).toString() == name)
                return rows->index(i, 0).data(ListRowsModel::IdRole).toLongLong();
        return 0;
    }

    QString message()
    {
        QQuickItem *text = named(QStringLiteral("bodyMessageText"));
        return text ? text->property("text").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase()
    {
        QCoro::waitFor(AuthService::instance().signOut());
        scene.unload();
    }

    // The cases tick rows and create lists, so the service returns to its starting data. The
    // client's cache is emptied with it, or a read could return lists from the case before.
    void init()
    {
        m_service->reset();
        api().clearCache();
    }

    // A case that failed half way can leave the sheet open. Popping it lets runSheet() finish
    // before the next open() clears m_answer; a case that opened no sheet passes because
    // controller() is null.
    void cleanup()
    {
        if (scene.root()->depth() > 1)
            scene.root()->popUntilPage();
        QTRY_VERIFY(m_answer.done || !controller());
    }

    void listIdsReadLeniently()
    {
        // The number 3 and the text "7" both count as ids, "x" and null are passed over without an
        // error, and 7.9 adds no further id.
        QCOMPARE(listIdsFrom(Json::parse(R"({"listIds":[3,"7","x",null,7.9]})")), (QSet<qint64>{3, 7}));
        // An answer without the key, be it a list or an empty object, means no lists. A listIds
        // that is there but is not a list, such as the text "3" below, throws.
        QCOMPARE(listIdsFrom(Json::parse(R"([1,2])")), QSet<qint64>{});
        QCOMPARE(listIdsFrom(Json::parse(R"({})")), QSet<qint64>{});
        bool threw = false;
        try {
            listIdsFrom(Json::parse(R"({"listIds":"3"})"));
        } catch (const FormatError &) {
            threw = true;
        }
        QVERIFY(threw);
        signIn(kAda.email, kAda.password);
        QCOMPARE(QCoro::waitFor(fetchListsContaining(9004)), (QSet<qint64>{3, 7}));
    }

    void tickingAndUnticking()
    {
        signIn(kAda.email, kAda.password);
        open();
        QCOMPARE(controller()->phase(), QStringLiteral("ready"));
        // Polled, so the membership may arrive after the phase turns ready. Once both ticks show,
        // the plain check that Rainy days is off means something.
        QTRY_VERIFY(ticked("Weekend picks"));
        QTRY_VERIFY(ticked("Watch with Ben"));
        QVERIFY(!ticked("Rainy days"));
        QCOMPARE(rowCount("Rainy days"), QStringLiteral("0 items"));
        QCOMPARE(rowCount("Watch with Ben"), QStringLiteral("1 item"));
        scene.frame(QStringLiteral("list_sheet_wide"));

        // Two quick taps on one row: the second falls on a busy row.
        const QString itemsPath = QStringLiteral("/svc/api/lists/%1/items").arg(listId("Rainy days"));
        // The 800 ms delay holds the add open long enough to see the row busy and to land the
        // second click while it is.
        m_service->script(itemsPath, {Answer{.json = Json{{"ok", true}}, .delayMs = 800}}, "POST");
        scene.click(named(QStringLiteral("listRow_Rainy days")));
        QTRY_VERIFY(named(QStringLiteral("listRow_Rainy days"))->property("busy").toBool());
        scene.click(named(QStringLiteral("listRow_Rainy days")));
        QTRY_VERIFY(ticked("Rainy days"));
        QCOMPARE(m_service->count(itemsPath), 1);
        QCOMPARE(rowCount("Rainy days"), QStringLiteral("1 item"));

        // Unticking one and closing with the button: still on a list, so true.
        scene.click(named(QStringLiteral("listRow_Watch with Ben")));
        QTRY_VERIFY(!ticked("Watch with Ben"));
        QCOMPARE(rowCount("Watch with Ben"), QStringLiteral("0 items"));
        scene.click(named(QStringLiteral("closeSheet")));
        QTRY_VERIFY(m_answer.done);
        // Weekend picks and Rainy days are still ticked, so the answer is true although the last
        // change was a removal.
        QCOMPARE(m_answer.value, std::optional<std::optional<bool>>(std::optional<bool>(true)));
    }

    void failedAddKeepsTheRow()
    {
        signIn(kAda.email, kAda.password);
        open();
        // Scripted after open(), because the path needs the list's id from the loaded rows. times
        // = 3 keeps the 500 in place if the request is repeated.
        m_service->script(QStringLiteral("/svc/api/lists/%1/items").arg(listId("Rainy days")), {Answer{.status = 500, .json = Json{{"message", "no"}}, .times = 3}},
                          "POST");
        scene.click(named(QStringLiteral("listRow_Rainy days")));
        QTRY_VERIFY(!named(QStringLiteral("listRow_Rainy days"))->property("busy").toBool());
        QVERIFY(!ticked("Rainy days"));
        QCOMPARE(rowCount("Rainy days"), QStringLiteral("0 items"));
        scene.frame(QStringLiteral("list_sheet_failed_add"));
        // Tapped away: no answer.
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, QPoint(scene.window->width() / 2, 40));
        QTRY_VERIFY(m_answer.done);
        // The outer optional holds a value and the inner one is empty: the sheet returned, but
        // with no answer. That differs from false, which the close button gives when no list is
        // ticked.
        QCOMPARE(m_answer.value, std::optional<std::optional<bool>>(std::optional<bool>()));
    }

    void createThenAddTicksTheNewRow()
    {
        signIn(kBen.email, kBen.password);
        scene.resize(800, 800);
        open();
        QCOMPARE(message(), QStringLiteral("You don't have any lists yet. Create one below."));
        QQuickItem *field = named(QStringLiteral("listNameField"));
        // A name of spaces keeps Create disabled; Enter does nothing.
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(QStringLiteral("   "));
        QVERIFY(!named(QStringLiteral("createList"))->property("usable").toBool());
        scene.key(Qt::Key_Return);
        // Nothing can be polled for when the expected result is no request, so a short fixed wait
        // gives a stray one time to arrive.
        QTest::qWait(200);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/lists")), 1); // the load only
        field->setProperty("text", QString());
        typeText(QStringLiteral("Favourites"));
        QVERIFY(named(QStringLiteral("createList"))->property("usable").toBool());
        scene.key(Qt::Key_Return);
        QTRY_VERIFY(ticked("Favourites"));
        QCOMPARE(rowCount("Favourites"), QStringLiteral("1 item"));
        // An empty field marks full success, list made and title added;
        // createdListShowsWhenAddingFails expects the name to stay.
        QCOMPARE(field->property("text").toString(), QString());
        QByteArray createBody;
        for (const StandIn::Request &r : m_service->log(QStringLiteral("/svc/api/lists")))
            if (r.method == "POST" && r.path == QLatin1String("/svc/api/lists"))
                createBody = r.body;
        // Compared byte for byte, so key order counts, and a new list has to be sent as private.
        QCOMPARE(createBody, QByteArray(R"({"name":"Favourites","visibility":"private"})"));
        scene.frame(QStringLiteral("list_sheet_narrow_created"));
        scene.click(named(QStringLiteral("closeSheet")));
        QTRY_VERIFY(m_answer.done);
        QCOMPARE(m_answer.value, std::optional<std::optional<bool>>(std::optional<bool>(true)));
        scene.resize(1280, 800);
    }

    void createdListShowsWhenAddingFails()
    {
        signIn(kBen.email, kBen.password);
        open();
        // The list is made (5005 for ben after a reset: ada's four come first) but the title cannot be
        // added to it.
        m_service->script(QStringLiteral("/svc/api/lists/5005/items"), {Answer{.status = 500, .json = Json{{"message", "no"}}, .times = 3}},
                          "POST");
        named(QStringLiteral("listNameField"))->setProperty("text", QStringLiteral("Later"));
        scene.click(named(QStringLiteral("createList")));
        QTRY_VERIFY(named(QStringLiteral("listRow_Later")));
        QVERIFY(!ticked("Later"));
        QCOMPARE(named(QStringLiteral("listNameField"))->property("text").toString(), QStringLiteral("Later"));
        scene.click(named(QStringLiteral("closeSheet")));
        QTRY_VERIFY(m_answer.done);
        // Ben had no lists and Later never took the title, so the button answers false rather than
        // nothing.
        QCOMPARE(m_answer.value, std::optional<std::optional<bool>>(std::optional<bool>(false)));
    }

    void failedLoadOffersRetry()
    {
        signIn(kAda.email, kAda.password);
        // Scripted before open(), as the load starts at once. The failures have to be used up
        // before the retry can reach ready.
        m_service->script(QStringLiteral("/svc/api/lists"), {Answer{.status = 500, .json = Json{{"message", "down"}}, .times = 3}}, "GET");
        open();
        QCOMPARE(controller()->phase(), QStringLiteral("failed"));
        QCOMPARE(message(), QStringLiteral("Couldn't load your lists. Check your connection."));
        scene.frame(QStringLiteral("list_sheet_failed_load"));
        scene.click(named(QStringLiteral("retryLoad")));
        QTRY_COMPARE(controller()->phase(), QStringLiteral("ready"));
        QTRY_VERIFY(ticked("Weekend picks"));
        scene.root()->popUntilPage();
        QTRY_VERIFY(m_answer.done);
        QCOMPARE(m_answer.value, std::optional<std::optional<bool>>(std::optional<bool>()));
    }

    void hundredListsOfOneHundredFifty()
    {
        signIn(kCleo.email, kCleo.password);
        open();
        QCOMPARE(controller()->rows()->rowCount(), 100);
        // One page of a hundred (a membership read of the test before may still arrive unpaged).
        QByteArrayList pages;
        for (const auto &entry : m_service->log(QStringLiteral("/svc/api/lists")))
            if (entry.query.startsWith("limit="))
                pages << entry.query;
        // A second page would show here as limit=100&offset=100. The exact comparison proves that
        // the sheet neither asks for the other fifty nor repeats its first request.
        QCOMPARE(pages, QByteArrayList{"limit=100&offset=0"});
        scene.click(named(QStringLiteral("closeSheet")));
        QTRY_VERIFY(m_answer.done);
        QCOMPARE(m_answer.value, std::optional<std::optional<bool>>(std::optional<bool>(false)));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestListSheet)

#include "test_list_sheet.moc"
