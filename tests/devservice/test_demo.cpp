// The demo run tells the truth: every title plays a film of several minutes, and its listings
// (runtime, release files, stream copies, download folders) give that film's true length and size,
// so a download is whole when it has the size it was listed at. The test run keeps its clips.

#include "devservice/test_accounts.h"
#include "http_fetch.h"
#include "support/stand_in.h"

#include "core/utils/json.h"

#include <QTest>
#include <QtEndian>

#include <memory>

namespace {

constexpr char kFilm[] = "/media/demo_film.mp4";

Json jsonOf(const Fetched &fetched)
{
    return Json::parse(fetched.body.toStdString(), nullptr, false);
}

// The length in seconds an MP4 file declares in its movie header ("mvhd"), or -1.
double mp4Seconds(const QByteArray &file)
{
    const qsizetype at = file.indexOf("mvhd");
    if (at < 0 || at + 4 + 28 > file.size())
        return -1;
    const auto *box = reinterpret_cast<const uchar *>(file.constData() + at + 4);
    const int version = box[0];
    // version, flags; then creation and modification times (4 or 8 bytes), timescale, duration.
    if (version == 0) {
        const quint32 scale = qFromBigEndian<quint32>(box + 12);
        const quint32 units = qFromBigEndian<quint32>(box + 16);
        return scale ? double(units) / scale : -1;
    }
    const quint32 scale = qFromBigEndian<quint32>(box + 20);
    const quint64 units = qFromBigEndian<quint64>(box + 24);
    return scale ? double(units) / scale : -1;
}

QNetworkRequest jsonRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    return request;
}

} // namespace

class TestDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_demo;
    QNetworkAccessManager m_network; // keeps the sign-in's cookie
    qint64 m_filmBytes = 0;
    double m_filmSeconds = 0;
    qint64 m_movie = 0;

    Json get(const QString &path)
    {
        const Fetched fetched = fetch(m_network, QNetworkRequest(m_demo->url(path)));
        if (fetched.status != 200)
            qWarning() << path << fetched.status;
        return jsonOf(fetched);
    }
    Json post(const QString &path, const Json &body)
    {
        const Fetched fetched = fetch(m_network, jsonRequest(m_demo->url(path)), "POST",
                                      QByteArray::fromStdString(body.dump()));
        if (fetched.status != 200)
            qWarning() << path << fetched.status << fetched.body;
        return jsonOf(fetched);
    }

private slots:
    void initTestCase()
    {
        m_demo = std::make_unique<StandIn>(StandIn::Options{.arguments = {QStringLiteral("--demo")}});
        const Fetched film = fetch(m_network, QNetworkRequest(m_demo->url(kFilm)));
        QCOMPARE(film.status, 200);
        m_filmBytes = film.body.size();
        m_filmSeconds = mp4Seconds(film.body);
        m_movie = get(QStringLiteral("/__control/stream/examples"))["movie"].get<qint64>();
        const Json signedIn = post(QStringLiteral("/svc/api/auth/sign-in/email"),
                                   Json{{"email", kAda.email}, {"password", kAda.password}});
        QVERIFY(signedIn.contains("token"));
    }

    void adaHasHerCirclesAndFiveUnread()
    {
        QCOMPARE(get(QStringLiteral("/svc/api/social/unread"))["unread"].get<int>(), 5);
        QStringList names;
        const Json circles = get(QStringLiteral("/svc/api/social/circles"));
        for (const Json &row : circles["items"])
            names << QString::fromStdString(row["name"].get<std::string>());
        for (const char *name : {"Film Club", "Anime Nights", "Family", "Ben Okafor", "Mara Halvorsen"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
        QVERIFY(!names.contains(QStringLiteral("Edge Cases"))); // test data only
        const qint64 club = get(QStringLiteral("/__control/social/examples"))["filmClub"].get<qint64>();
        QCOMPARE(get(QStringLiteral("/__control/social/state?circleId=%1").arg(club))["messages"].get<int>(), 120);
        QCOMPARE(get(QStringLiteral("/svc/api/social/activity"))["items"].size(), std::size_t(40));
    }

    // The members a viewer meets (the accounts, list owners, reviewers) have whole profiles.
    void membersHaveProfiles()
    {
        for (const char *handle : {"ada", "ben", "cleo", "mara", "critic0"}) {
            const QString path = QStringLiteral("/svc/api/profile/") + QLatin1String(handle);
            QVERIFY2(get(path)["user"].is_object(), handle);
            QVERIFY2(!get(path + QStringLiteral("/stats"))["recentlyWatched"].empty(), handle);
            QCOMPARE(get(QStringLiteral("/svc/api/reviews/user/") + QLatin1String(handle) + QStringLiteral("?limit=5"))["items"].size(),
                     std::size_t(5));
        }
        QVERIFY(!get(QStringLiteral("/svc/api/profile/mara"))["lists"].empty());
    }

    // ada has a password and Google and two phones besides this sign-in; the e-mail change codes
    // are the ones the demo tells its users.
    void adaHasHerPhonesAndTheDemoCodes()
    {
        QStringList agents;
        for (const Json &row : get(QStringLiteral("/svc/api/auth/list-sessions")))
            agents << QString::fromStdString(row.value("userAgent", std::string()));
        QCOMPARE(agents.size(), 3);
        QCOMPARE(agents.filter(QStringLiteral("Android")).size(), 1);
        QCOMPARE(agents.filter(QStringLiteral("iPhone")).size(), 1);
        QCOMPARE(get(QStringLiteral("/svc/api/auth/list-accounts")).size(), std::size_t(2));
        post(QStringLiteral("/svc/api/account/email-change/start"), Json::object());
        post(QStringLiteral("/svc/api/account/email-change/verify-current"), Json{{"otp", "111111"}});
        post(QStringLiteral("/svc/api/account/email-change/request-new"), Json{{"email", "ada.demo@quintaro.test"}});
        QCOMPARE(post(QStringLiteral("/svc/api/account/email-change/confirm"), Json{{"otp", "222222"}})
                     .value("email", std::string()),
                 std::string("ada.demo@quintaro.test"));
    }

    void theFilmPlaysForMinutes()
    {
        QVERIFY2(m_filmSeconds >= 180, qPrintable(QString::number(m_filmSeconds)));
        // Small enough for every build to make.
        QVERIFY2(m_filmBytes < 20 * 1024 * 1024, qPrintable(QString::number(m_filmBytes)));
    }

    void aTitleListsTheFilmsLength()
    {
        const Json detail = get(QStringLiteral("/svc/api/content/%1").arg(m_movie));
        QCOMPARE(detail["runtime_minutes"].get<int>() * 60, qRound(m_filmSeconds));
    }

    void releaseFilesListTheServedSize()
    {
        const Json files = get(QStringLiteral("/svc/api/content/%1/files").arg(m_movie));
        int rows = 0;
        for (const auto &[tier, labels] : files.items()) {
            if (!labels.is_object())
                continue;
            for (const auto &[label, list] : labels.items()) {
                for (const Json &row : list) {
                    ++rows;
                    QCOMPARE(row["file_size_bytes"].get<qint64>(), m_filmBytes);
                    QCOMPARE(row["duration"].get<int>(), qRound(m_filmSeconds));
                }
            }
        }
        QVERIFY(rows >= 5);
    }

    void streamCopiesListTheServedFileAndServeIt()
    {
        const Json catalogue = get(QStringLiteral("/svc/api/premium/stream/%1").arg(m_movie));
        QVERIFY(!catalogue["candidates"].empty());
        for (const Json &c : catalogue["candidates"]) {
            QCOMPARE(c["sizeBytes"].get<qint64>(), m_filmBytes);
            QCOMPARE(c["durationSeconds"].get<int>(), qRound(m_filmSeconds));
        }
        const Json first = catalogue["candidates"][0];
        const Json claim = post(QStringLiteral("/svc/api/premium/stream/claim"),
                                Json{{"channelId", first["channelId"]}, {"messageId", first["messageId"]},
                                     {"contentId", m_movie}, {"title", "Demo"}, {"sizeBytes", first["sizeBytes"]}});
        QNetworkRequest ranged(QUrl(QString::fromStdString(claim["url"].get<std::string>())));
        ranged.setRawHeader("Range", "bytes=0-99");
        const Fetched part = fetch(m_network, ranged);
        QCOMPARE(part.status, 206);
        QCOMPARE(part.header("Content-Range"), "bytes 0-99/" + QByteArray::number(m_filmBytes));
    }

    void aDownloadIsWholeAtItsListedSize()
    {
        const Json files = get(QStringLiteral("/svc/api/content/%1/files").arg(m_movie));
        const Json row = files["standard"]["720p"][0];
        const Json claim = post(QStringLiteral("/svc/api/premium/download/claim"),
                                Json{{"channelId", row["channel_id"]}, {"messageId", row["message_id"]},
                                     {"bytes", row["file_size_bytes"]}, {"contentId", m_movie},
                                     {"fileName", row["file_name"]}});
        const Fetched file = fetch(m_network, QNetworkRequest(QUrl(QString::fromStdString(claim["url"].get<std::string>()))));
        QCOMPARE(file.status, 200);
        QCOMPARE(qint64(file.body.size()), row["file_size_bytes"].get<qint64>());
        QCOMPARE(mp4Seconds(file.body), m_filmSeconds);
    }

    void seriesEpisodesListTheServedSize()
    {
        const qint64 series = get(QStringLiteral("/__control/stream/examples"))["series"].get<qint64>();
        const Json catalogue = get(QStringLiteral("/svc/api/premium/stream/%1").arg(series));
        const std::string key = catalogue["defaultSeasonKey"].get<std::string>();
        const Json season = get(QStringLiteral("/svc/api/premium/stream/%1/season/%2")
                                    .arg(series)
                                    .arg(QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(key)))));
        QVERIFY(!season["episodes"].empty());
        for (const Json &episode : season["episodes"])
            QCOMPARE(episode["sizeBytes"].get<qint64>(), m_filmBytes);
        const Json folder = get(QStringLiteral("/svc/api/premium/download/node/plain-%1?contentId=%1&offset=0&limit=5").arg(series));
        QVERIFY(!folder["files"].empty());
        for (const Json &f : folder["files"])
            QCOMPARE(f["sizeBytes"].get<qint64>(), m_filmBytes);
    }

    void theTestRunKeepsItsClips()
    {
        // Without --demo, titles keep their own lengths and the copies their listed sizes.
        StandIn plain;
        QNetworkAccessManager network;
        const Fetched detail = fetch(network, QNetworkRequest(plain.url(QStringLiteral("/svc/api/content/%1").arg(m_movie))));
        QVERIFY(jsonOf(detail)["runtime_minutes"].get<int>() >= 60);
        const Fetched files = fetch(network, QNetworkRequest(plain.url(QStringLiteral("/svc/api/content/%1/files").arg(m_movie))));
        QVERIFY(jsonOf(files)["standard"]["720p"][0]["file_size_bytes"].get<qint64>() > 100LL * 1024 * 1024);
    }
};

int runDemoTests(int argc, char *argv[])
{
    TestDemo test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_demo.moc"
