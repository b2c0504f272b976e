// The profile sheet's state against the stand-in: the handle check after its wait, what a save
// sends and what it refuses, and the avatar picks, hostile ones included, read from real files.

#include "support/session_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include "core/telemetry/scheduler.h"
#include "features/me/profile_edit/avatar_file.h"
#include "features/me/profile_edit/profile_edit_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Answer = StandIn::Answer;

namespace {

// Full paths as the service logs them, with /svc in front. Calls made through the client name the
// same routes from /api on, as theChosenChipClears() does with /api/auth/update-user, so the two
// forms are not interchangeable.
const QString kUpdatePath = QStringLiteral("/svc/api/auth/update-user");
const QString kCheckPath = QStringLiteral("/svc/api/auth/is-username-available");
const QString kAvatarPath = QStringLiteral("/svc/api/profile/avatar");

// Adds to the signed-in rig what the sheet needs besides a client: a scheduler the test moves by
// hand, so the wait before a handle check takes no real time, and the path that the file picker
// will answer with. The scheduler is built on the base's clock, which exists by then because bases
// are constructed before members.
struct ProfileEditRig : AuthRig {
    ManualScheduler scheduler{clock};
    QString picked;
    explicit ProfileEditRig(const QString &origin) : AuthRig(origin) {}

    // Builds a fresh controller on the rig's own client, auth and scheduler. The controller is
    // handed their addresses, so it has to go before the rig does; the tests keep it in a local
    // that ends before cleanup() drops the rig.
    std::unique_ptr<ProfileEditController> sheet()
    {
        // The lambda reads picked when the picker runs, not when the sheet is built, so a test may
        // set it at any point before pickAndUpload(). An empty path answers nullopt, the same as
        // choosing no file.
        auto picker = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return picked.isEmpty() ? std::nullopt : std::optional(picked);
        };
        return std::make_unique<ProfileEditController>(
            ProfileEditController::Deps{&client, &auth, &scheduler, picker});
    }
};

// The first two arguments of the controller's message signal, in that order.
struct ProfileMessage {
    QString title;
    QString detail;
};

// Gives the newest message, or two empty strings when none was emitted. That lets a data row with
// an empty expected message go through the same comparison as the others. Earlier messages are not
// looked at.
ProfileMessage lastProfileMessage(const QSignalSpy &spy)
{
    if (spy.isEmpty())
        return {};
    return {spy.constLast().at(0).toString(), spy.constLast().at(1).toString()};
}

// Writes a file of exactly the given size, which must be at least 8 to hold the signature. False
// means that the file did not open or took fewer bytes.
bool writeSized(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A PNG signature, then filler: the service goes by the declared type, not the bytes.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // The filler makes up the rest: for 5242880 bytes that is 5242872 after the 8 of the
    // signature, which keeps the size limit exact to the byte.
    bytes.append(QByteArray(size - bytes.size(), 'x'));
    // QFile buffers its writes; the file is closed as the function returns, so the bytes are out
    // before the caller hands the path to the sheet.
    return file.write(bytes) == size;
}

} // namespace

// One service runs for the whole class and is reset before each test, while the rig with its
// client and sign-in is new each time. Files go into one temporary folder that lives as long as
// the test object.
class TestProfileEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ProfileEditRig> m_rig;
    QTemporaryDir m_dir;
    // Counts the avatar rows so that each gets its own numbered subfolder.
    int m_row = 0;

    QString file(const QString &name) const { return m_dir.filePath(name); }

    // Asks the service for the session's user directly instead of reading the rig's auth object.
    // Tests use it to tell what was stored from what the app holds in memory. A failed read yields
    // a null Json.
    Json sessionUser()
    {
        auto read = settle(m_rig->client.getJson(QStringLiteral("/api/auth/get-session"), {}, false));
        return read.value ? read.value->value("user", Json()) : Json();
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        QVERIFY(m_dir.isValid());
    }
    // The reset comes before the sign-in so that the new session belongs to the fresh state. When
    // the sign-in fails here, Qt Test skips the test function itself.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ProfileEditRig>(m_service->origin());
        QVERIFY(m_rig->signIn(kAda));
    }
    // Drops the client side while the service is still running; the next init() builds a new one.
    void cleanup() { m_rig.reset(); }

    // The status line under the handle as the viewer types, and what the check asked.
    void handleCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("asked");  // empty: no check
        QTest::addColumn<QString>("status"); // after the answer
        // The signed-in handle is "ada", and the comparison ignores case, so there is nothing to
        // ask.
        QTest::newRow("case only") << "ADA" << "" << "";
        // Two characters are below the minimum of three; the status line stays empty and the
        // complaint waits for Save.
        QTest::newRow("too short") << "re" << "" << "";
        // The service is asked in lower case, but the status line repeats the handle as it was
        // typed.
        QTest::newRow("free") << "Film_Fan" << "film_fan" << "@Film_Fan is free";
        // The blanks around the handle are trimmed before both the question and the status text.
        QTest::newRow("taken") << " Ben " << "ben" << "@Ben is taken";
        QTest::newRow("wrapped answer") << "new-wrapped" << "new-wrapped" << "@new-wrapped is free";
    }
    // Types one handle and follows it through the wait, the request and the answer. Rows that ask
    // nothing end early, after checking that no status shows and no timer was left behind.
    void handleCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, asked);
        QFETCH(QString, status);
        auto sheet = m_rig->sheet();
        QCOMPARE(sheet->statusText(), QString());
        sheet->setUsername(typed);
        if (asked.isEmpty()) {
            QCOMPARE(sheet->statusText(), QString());
            QCOMPARE(m_rig->scheduler.pending(), 0);
            return;
        }
        // The status changes at the keystroke, before any request has gone out.
        QCOMPARE(sheet->statusText(), QStringLiteral("Checking…"));
        // The wait is 400 ms on the manual clock. At 399 nothing may have been sent; the real 50
        // ms pause then runs the event loop, so that a request sent too early would have time to
        // arrive and be counted.
        m_rig->scheduler.advance(399);
        QTest::qWait(50);
        QCOMPARE(m_service->count(kCheckPath), 0);
        m_rig->scheduler.advance(1);
        // The request travels over a real connection, so the answer has to be waited for even
        // though the clock is manual.
        QTRY_COMPARE(sheet->statusText(), status);
        const auto log = m_service->log(kCheckPath);
        QCOMPARE(log.size(), 1);
        QCOMPARE(QString::fromStdString(log.constFirst().json().value("username", std::string())), asked);
    }

    // A newer keystroke cancels the waiting check; an answer about an earlier value is dropped.
    void aStaleAnswerIsDropped()
    {
        // Uses two stale cases in turn: a check still waiting when the next key comes, and a check
        // already sent when the text changes again.
        auto sheet = m_rig->sheet();
        sheet->setUsername(QStringLiteral("fil"));
        m_rig->scheduler.advance(200);
        // Typed 200 ms into the wait for "fil", this starts a new wait of 400 ms. The first count
        // of 1 is therefore the check for "film", made 600 ms after the first keystroke.
        sheet->setUsername(QStringLiteral("film"));
        m_rig->scheduler.advance(400);
        QTRY_COMPARE(m_service->count(kCheckPath), 1);
        // Holding starts only after the first check was counted, so it is the answer for "film_"
        // that is kept back.
        m_service->hold(kCheckPath);
        sheet->setUsername(QStringLiteral("film_"));
        m_rig->scheduler.advance(400);
        QTRY_COMPARE(m_service->count(kCheckPath), 2);
        // The clock is not moved after this keystroke, so the check for "film_x" stays in its wait
        // and the status can only change if the held answer for "film_" is wrongly taken.
        sheet->setUsername(QStringLiteral("film_x"));
        QCOMPARE(sheet->statusText(), QStringLiteral("Checking…"));
        m_service->release(kCheckPath);
        // Real time for the released answer to arrive. A QTRY would pass at once here, since the
        // text is already the expected one.
        QTest::qWait(200);
        QCOMPARE(sheet->statusText(), QStringLiteral("Checking…"));
    }

    // What Save sends for each kind of edit, and what it refuses before sending.
    void save_data()
    {
        // An empty name or handle means that the field is not touched at all, which is why the
        // blank name is written as three spaces. A message holds title and detail with a bar
        // between them.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("gender"); // tapped chip, or empty
        QTest::addColumn<bool>("waitForCheck");
        QTest::addColumn<QString>("sent");    // JSON body, empty: no request
        QTest::addColumn<QString>("message"); // empty: closed without a message
        QTest::newRow("nothing changed") << "" << "" << "" << false << "" << "";
        // "ADA" equals the current handle once lowered, so Save counts it as no change and closes
        // without a request.
        QTest::newRow("case of the handle only") << "" << "ADA" << "" << false << "" << "";
        QTest::newRow("blank name") << "   " << "" << "" << false << "" << "A name is needed";
        QTest::newRow("short handle") << "" << "re" << "" << false << "" << "A handle needs at least three characters";
        // Needs the check's answer first: the refusal comes from what the sheet already knows, and
        // no update is sent.
        QTest::newRow("taken handle") << "" << "Ben" << "" << true << "" << "@Ben is taken";
        QTest::newRow("free handle")
            << "" << "Film_Fan" << "" << true << R"({"username":"film_fan","displayUsername":"Film_Fan"})"
            << "Profile updated";
        QTest::newRow("while the check waits")
            << "" << "Film_Fan" << "" << false << R"({"username":"film_fan","displayUsername":"Film_Fan"})"
            << "Profile updated";
        QTest::newRow("name and gender in order")
            << " Ada L. " << "" << "Female" << false << R"({"name":"Ada L.","gender":"Female"})" << "Profile updated";
        // Saved before any check has run, so the sheet cannot know that the handle is taken. The
        // update goes out and the service's own words become the detail.
        QTest::newRow("refused by the service")
            << "" << "cleo" << "" << false << R"({"username":"cleo","displayUsername":"cleo"})"
            << "That did not save|Username is already taken. Please try another.";
    }
    // Applies the row's edits, saves, then compares four things: the request body, the last
    // message, whether the sheet asked to close, and the user held by the rig afterwards.
    void save()
    {
        QFETCH(QString, name);
        QFETCH(QString, handle);
        QFETCH(QString, gender);
        QFETCH(bool, waitForCheck);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        auto sheet = m_rig->sheet();
        QSignalSpy closed(sheet.get(), &ProfileEditController::closeRequested);
        QSignalSpy messages(sheet.get(), &ProfileEditController::message);
        if (!name.isEmpty())
            sheet->setName(name);
        if (!handle.isEmpty())
            sheet->setUsername(handle);
        if (!gender.isEmpty())
            sheet->tapGender(gender);
        // Runs the 400 ms wait to its end and lets the answer come in. Without this step Save
        // meets a check that is still waiting.
        if (waitForCheck) {
            m_rig->scheduler.advance(400);
            QTRY_VERIFY(!sheet->checking());
        }
        settle(sheet->saveChanges());
        const auto log = m_service->log(kUpdatePath);
        if (sent.isEmpty()) {
            QCOMPARE(log.size(), 0);
        } else {
            QCOMPARE(log.size(), 1);
            // Compared as text, not as parsed JSON, so the order of the keys and the absence of
            // unchanged fields are part of the test.
            QCOMPARE(QString::fromUtf8(log.constFirst().body), sent);
        }
        // Splitting an empty text gives one empty part, and value(1) past the end gives an empty
        // string, so rows with no message or no detail need no special case.
        const QStringList expected = message.split(u'|');
        const ProfileMessage got = lastProfileMessage(messages);
        QCOMPARE(got.title, expected.value(0));
        QCOMPARE(got.detail, expected.value(1));
        // The sheet closes after a success and when there was nothing to save. After a refusal it
        // stays open so that the viewer can correct the entry.
        const bool closes = message.isEmpty() || message == QLatin1String("Profile updated");
        QCOMPARE(closed.count(), closes ? 1 : 0);
        if (message == QLatin1String("Profile updated")) {
            // The signed-in user was read afresh.
            QCOMPARE(m_rig->auth.user()->username.value_or(QString()),
                     handle.isEmpty() ? QStringLiteral("ada") : handle.toLower());
            if (!gender.isEmpty())
                QCOMPARE(m_rig->auth.user()->gender.value_or(QString()), gender);
        }
    }

    // Tapping the chosen chip clears it; a save then leaves the server's gender alone.
    void theChosenChipClears()
    {
        // Sets the gender on the service behind the sheet's back. The refresh must follow, and the
        // sheet come after both, because the sheet starts from the user that auth holds.
        settle(m_rig->client.postJson(QStringLiteral("/api/auth/update-user"), Json{{"gender", "Male"}}));
        settle(m_rig->auth.refresh(true));
        auto sheet = m_rig->sheet();
        QCOMPARE(sheet->gender(), QStringLiteral("Male"));
        sheet->tapGender(QStringLiteral("Male"));
        QCOMPARE(sheet->gender(), QString());
        // A name change gives the save something to send, so the body shows that the cleared
        // gender is left out and not sent as null or empty.
        sheet->setName(QStringLiteral("Ada"));
        settle(sheet->saveChanges());
        // The last entry is taken because the set-up call above went to the same path and is
        // logged first.
        QCOMPARE(QString::fromUtf8(m_service->log(kUpdatePath).constLast().body), QStringLiteral(R"({"name":"Ada"})"));
        QCOMPARE(QString::fromStdString(sessionUser().value("gender", std::string())), QStringLiteral("Male"));
    }

    // Closing while a save runs: the update and the reload still finish, nothing is shown.
    void closingDuringASave()
    {
        // The close must fall between the request reaching the service and its answer, so the
        // answer is held, the arrival is awaited, and only then is the sheet closed and the answer
        // released.
        auto sheet = m_rig->sheet();
        QSignalSpy messages(sheet.get(), &ProfileEditController::message);
        QSignalSpy closed(sheet.get(), &ProfileEditController::closeRequested);
        sheet->setName(QStringLiteral("Ada Closed"));
        m_service->hold(kUpdatePath);
        auto saving = sheet->saveChanges();
        QTRY_COMPARE(m_service->count(kUpdatePath), 1);
        sheet->close();
        m_service->release(kUpdatePath);
        settle(std::move(saving));
        // The rig's user changes only if the reload after the update ran to its end in spite of
        // the close.
        QTRY_COMPARE(m_rig->auth.user()->name, QStringLiteral("Ada Closed"));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(closed.count(), 0);
    }

    // Avatar picks: the type from the name, the size before reading, and only regular files.
    void avatar_data()
    {
        // For rows with a size, the kind carries the number of bytes after a colon. The other
        // kinds name something that is not an ordinary small file.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // how the file is made
        QTest::addColumn<QString>("type"); // sent content type, empty: nothing uploaded
        QTest::addColumn<QString>("message");
        // The limit is 5 x 1024 x 1024 = 5242880 bytes and is itself allowed; the next row shows
        // that one byte more is refused.
        QTest::newRow("5,242,880 bytes") << "limit.png" << "size:5242880" << "image/png" << "";
        QTest::newRow("one byte more") << "over.png" << "size:5242881" << "" << "That image is too large|The limit is 5 MB.";
        QTest::newRow("upper-case jpg") << "portrait.JPG" << "size:2000" << "image/jpeg" << "";
        QTest::newRow("tiff") << "scan.tiff" << "size:2000" << ""
                              << "That kind of image is not supported|Pick a JPEG, PNG, WebP or GIF.";
        QTest::newRow("no dot") << "portrait" << "size:2000" << ""
                                << "That kind of image is not supported|Pick a JPEG, PNG, WebP or GIF.";
        // Opening a named pipe for reading normally blocks until a writer comes, so a sheet that
        // just opened the pick would hang here.
        QTest::newRow("fifo") << "a.png" << "fifo" << "" << "That image could not be read";
        // The name looks like a picture, but the link leads to a device that reports no useful
        // size and has no end. The check has to look at the target, not the link's name.
        QTest::newRow("link to the zero device") << "b.png" << "zero" << "" << "That image could not be read";
        // 3 x 2^30 = 3221225472 bytes, more than a signed 32-bit number holds. The refusal has to
        // come from the size alone, before the content is read.
        QTest::newRow("sparse 3 GB") << "huge.png" << "sparse" << "" << "That image is too large|The limit is 5 MB.";
        QTest::newRow("folder") << "album.gif" << "folder" << "" << "That image could not be read";
        // A quote and a line break in the name have meaning in request headers; the upload must
        // still arrive whole and under its type.
        QTest::newRow("quote and line break") << "my \"best\"\nshot.webp" << "size:100" << "image/webp" << "";
    }
    // Makes the row's file, runs pick and upload in one go, then compares the message with what
    // the service says it received.
    void avatar()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(QString, message);
        const QString path = file(QString::number(++m_row) + u'/' + name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // mid(5) drops the five characters of "size:" and leaves the number.
        if (kind.startsWith(QLatin1String("size:"))) {
            QVERIFY(writeSized(path, kind.mid(5).toLongLong()));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("sparse")) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            // Setting the length without writing data takes next to no disk space where the file
            // system supports sparse files.
            QVERIFY(sparse.resize(qint64(3) << 30));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        }
        m_rig->picked = path;
        auto sheet = m_rig->sheet();
        QSignalSpy messages(sheet.get(), &ProfileEditController::message);
        settle(sheet->pickAndUpload());
        // The busy flag has to clear after a refusal as well as after a success, or the sheet
        // would stay blocked.
        QVERIFY(!sheet->uploading());
        const QStringList expected = message.split(u'|');
        const ProfileMessage got = lastProfileMessage(messages);
        QCOMPARE(got.title, expected.value(0));
        QCOMPARE(got.detail, expected.value(1));
        const Json uploads = m_service->control("GET", QStringLiteral("/__control/profile-edit/avatars")).value("uploads", Json::array());
        // A refused pick must leave no trace on either side: no upload at the service and no
        // picture in the sheet.
        if (type.isEmpty()) {
            QCOMPARE(uploads.size(), size_t(0));
            QCOMPARE(sheet->image(), QString());
            return;
        }
        QCOMPARE(uploads.size(), size_t(1));
        QCOMPARE(QString::fromStdString(uploads[0].value("contentType", std::string())), type);
        QCOMPARE(uploads[0].value("size", qint64(0)), QFileInfo(path).size());
        // Only that some name was sent is checked, since a name with a quote or line break may be
        // altered on the way.
        QVERIFY(!uploads[0].value("fileName", std::string()).empty());
        QVERIFY(sheet->image().contains(QStringLiteral("/person/avatar-ada-")));
        // Not the profile's avatar until saved.
        QVERIFY(sessionUser()["image"].is_null());
    }

    // The service's own refusal reaches the viewer as the detail line.
    void aRefusedUploadSaysWhy()
    {
        const QString path = file(QStringLiteral("refused.png"));
        QVERIFY(writeSized(path, 1000));
        // The failure carries its reason in the body's message field, which is what the detail
        // line has to show.
        m_service->script(kAvatarPath, {Answer::withJson(Json{{"message", "Avatars are off today"}}, 503)});
        m_rig->picked = path;
        auto sheet = m_rig->sheet();
        QSignalSpy messages(sheet.get(), &ProfileEditController::message);
        settle(sheet->pickAndUpload());
        QCOMPARE(lastProfileMessage(messages).title, QStringLiteral("That image did not upload"));
        QCOMPARE(lastProfileMessage(messages).detail, QStringLiteral("Avatars are off today"));
        // The second answer is a success by its status but has no address for the picture. The
        // sheet reports that as a failure too and keeps its image empty.
        m_service->script(kAvatarPath, {Answer::withJson(Json{{"ok", true}})});
        settle(sheet->pickAndUpload());
        QCOMPARE(lastProfileMessage(messages).detail, QStringLiteral("The image uploaded, but no url came back"));
        QCOMPARE(sheet->image(), QString());
    }

    // An uploaded avatar becomes the profile's on Save.
    void anUploadedAvatarIsSaved()
    {
        // The name says JPEG although the bytes begin like a PNG; the upload goes by the name, so
        // this pick is accepted.
        const QString path = file(QStringLiteral("face.jpg"));
        QVERIFY(writeSized(path, 3000));
        m_rig->picked = path;
        auto sheet = m_rig->sheet();
        settle(sheet->pickAndUpload());
        // Taken from the sheet before saving, to compare with what the service stores and with
        // what the signed-in user shows afterwards.
        const QString url = sheet->image();
        QVERIFY(!url.isEmpty());
        settle(sheet->saveChanges());
        QCOMPARE(QString::fromStdString(sessionUser().value("image", std::string())), url);
        QCOMPARE(m_rig->auth.user()->image.value_or(QString()), url);
    }

    // The type comes from the text after the last dot, whatever its case; an empty result means
    // unsupported.
    void contentTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("jpeg") << "a.b.JPEG" << "image/jpeg";
        QTest::newRow("gif") << "x.gif" << "image/gif";
        // Without a dot the whole name is taken as the ending, so "png" alone passes while
        // "portrait" in the avatar rows does not.
        QTest::newRow("bare word") << "png" << "image/png";
        // Nothing follows the last dot, and the earlier "png" is not used instead.
        QTest::newRow("trailing dot") << "a.png." << "";
        QTest::newRow("bmp") << "a.bmp" << "";
    }
    void contentTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(AvatarFile::contentType(name).value_or(QString()), type);
    }
};

QUINTARO_TEST_MAIN(TestProfileEdit)
#include "test_profile_edit.moc"
