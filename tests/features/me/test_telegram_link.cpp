// The Telegram card's states and steps against the stand-in: hidden when linking is not offered,
// entry, claimed, linked and back; which deep links may leave for the desktop.

#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "core/platform/url_opener.h"
#include "core/stream/premium_status.h"
#include "features/me/account/telegram_card_controller.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

const QString kTelegramPath = QStringLiteral("/svc/api/me/telegram");
const QString kBindPath = QStringLiteral("/svc/api/me/telegram/bind");
const QString kClaimPath = QStringLiteral("/svc/api/me/telegram/claim");

// The desktop's side of "Open Telegram": what it was handed.
struct TelegramLaunches final : UrlOpener {
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace

class TestTelegramLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<AuthRig> m_rig;
    TelegramLaunches m_launches;

    std::unique_ptr<TelegramCardController> loadedCard()
    {
        auto card = std::make_unique<TelegramCardController>(m_rig->client);
        settle(card->loadStatus());
        return card;
    }
    void control(const Json &body) { m_service->control("POST", QStringLiteral("/__control/profile-edit/telegram"), body); }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        TelegramCardController::setLauncher(&m_launches);
    }
    void cleanupTestCase() { TelegramCardController::setLauncher(nullptr); }
    void init()
    {
        m_service->reset();
        m_launches.opened.clear();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
    }
    void cleanup() { m_rig.reset(); }

    // Not offered: hidden whatever "linked" says, and nothing else is offered.
    void notOfferedHides()
    {
        QVERIFY(m_rig->signIn(kBen));
        auto card = loadedCard();
        QCOMPARE(card->face(), QStringLiteral("hidden"));
        m_service->script(kTelegramPath, {Answer::withJson(Json{{"available", false}, {"linked", true}})});
        m_rig->client.clearCache();
        settle(card->loadStatus());
        QCOMPARE(card->face(), QStringLiteral("hidden"));
        // A failed read hides it too.
        m_service->script(kTelegramPath, {Answer::withJson(Json{{"message", "down"}}, 404)});
        m_rig->client.clearCache();
        settle(card->loadStatus());
        QCOMPARE(card->face(), QStringLiteral("hidden"));
        QVERIFY(!card->loading());
    }

    // Entry, a bind, the claimed note, a confirmed check, then unlink: the whole road.
    void linkAndUnlink()
    {
        QVERIFY(m_rig->signIn(kAda));
        auto card = loadedCard();
        QCOMPARE(card->face(), QStringLiteral("entry"));
        // Blanks send nothing and do not make the card busy.
        card->bind(QStringLiteral("   "));
        QVERIFY(!card->busy());
        QCOMPARE(m_service->count(kBindPath), 0);

        card->bind(QStringLiteral(" @ada_tg "));
        QVERIFY(card->busy());
        QTRY_VERIFY(!card->busy());
        QCOMPARE(QString::fromStdString(m_service->log(kBindPath).constFirst().json().value("handle", std::string())), QStringLiteral("@ada_tg"));
        QCOMPARE(card->face(), QStringLiteral("claimed"));
        QCOMPARE(card->claimNote(), QStringLiteral("Claimed as ada_tg. Open Telegram and start the bot, then check again."));
        QVERIFY(card->canOpenTelegram());
        card->openTelegram();
        QCOMPARE(m_launches.opened, QList<QUrl>{QUrl(QStringLiteral("https://t.me/QuintaroBot?start=claim-ada"))});

        // Not confirmed yet: still claimed.
        card->recheck();
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->face(), QStringLiteral("claimed"));
        m_service->control("POST", QStringLiteral("/__control/profile-edit/telegram/confirm"), Json{{"user", "u-ada"}});
        card->recheck();
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->face(), QStringLiteral("linked"));
        QCOMPARE(card->linkedName(), QStringLiteral("@ada_tg"));
        QVERIFY(PremiumStatus::instance().linked());
        // The download status the app reads says so too.
        QCOMPARE(settle(m_rig->client.getJson(QStringLiteral("/api/premium/download/status"), {}, false))
                     .value->value("linked", false),
                 true);

        card->unlink();
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->face(), QStringLiteral("entry"));
        QVERIFY(!PremiumStatus::instance().linked());
    }

    // The forms a claim answer takes, and a pending claim without a deep link.
    void claimShapes_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("noDeepLink");
        QTest::addColumn<QString>("face");
        QTest::newRow("wrapped") << "wrapped" << false << "claimed";
        QTest::newRow("bare") << "bare" << false << "claimed";
        QTest::newRow("pending text, read again") << "pending" << false << "claimed";
        QTest::newRow("pending without a link") << "wrapped" << true << "entry";
    }
    void claimShapes()
    {
        QFETCH(QString, shape);
        QFETCH(bool, noDeepLink);
        QFETCH(QString, face);
        QVERIFY(m_rig->signIn(kAda));
        control(Json{{"user", "u-ada"}, {"claimShape", shape.toStdString()}, {"noDeepLink", noDeepLink}});
        auto card = loadedCard();
        card->bind(QStringLiteral("12345678"));
        QTRY_VERIFY(!card->busy());
        card->recheck();
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->face(), face);
        if (face == QLatin1String("claimed"))
            QCOMPARE(card->claimNote(), QStringLiteral("Claimed as your handle. Open Telegram and start the bot, then check again."));
    }

    // Failures keep the status as it was and name the step.
    void failedSteps()
    {
        QVERIFY(m_rig->signIn(kAda));
        auto card = loadedCard();
        m_service->script(kBindPath, {Answer::withJson(Json{{"message", "Bad handle"}}, 400)});
        card->bind(QStringLiteral("x"));
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->face(), QStringLiteral("entry"));
        // A claim answer with a flag of the wrong kind.
        card->bind(QStringLiteral("ada_tg"));
        QTRY_COMPARE(card->face(), QStringLiteral("claimed"));
        m_service->script(kClaimPath, {Answer::withJson(Json{{"status", {{"available", true}, {"linked", "yes"}}}})});
        card->recheck();
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->face(), QStringLiteral("claimed"));
    }

    // Only tg links and https links on Telegram's own hosts go to the desktop.
    void deepLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("tg") << "tg://resolve?domain=QuintaroBot&start=c1" << true;
        QTest::newRow("t.me") << "https://t.me/QuintaroBot?start=c1" << true;
        QTest::newRow("telegram.me") << "https://telegram.me/QuintaroBot?start=c1" << true;
        QTest::newRow("http") << "http://t.me/QuintaroBot" << false;
        QTest::newRow("look-alike host") << "https://t.me.evil.test/QuintaroBot" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    void deepLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QVERIFY(m_rig->signIn(kAda));
        control(Json{{"user", "u-ada"}, {"deepLink", link.toStdString()}});
        auto card = loadedCard();
        card->bind(QStringLiteral("ada_tg"));
        QTRY_VERIFY(!card->busy());
        QCOMPARE(card->face(), QStringLiteral("claimed"));
        QCOMPARE(card->canOpenTelegram(), opens);
        card->openTelegram();
        QCOMPARE(m_launches.opened.size(), opens ? 1 : 0);
    }
};

QUINTARO_TEST_MAIN(TestTelegramLink)
#include "test_telegram_link.moc"
