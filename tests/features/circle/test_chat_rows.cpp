// The chat's rows: day headings, runs of one author (the name on the first, the face on the
// last), and a new list of messages followed by inserts, removes and changes, never a reset, so
// rows in view stay where they are. Bodies beyond the drawn bound are cut with an ellipsis.

#include "core/utils/clock.h"
#include "features/circle/room/chat_rows_model.h"

#include "support/test_main.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The viewer in most cases, so messages by u-ada count as mine. It is optional because
// rowsWithDays also takes nullopt, for nobody signed in.
const std::optional<QString> kMe = QStringLiteral("u-ada");

// Builds a record with only the fields the rows need. The name is the user id without its first
// two characters, so "u-ben" gives "ben". The time is stored as given, which lets a case pass a
// word such as "soon" as a time that names no day.
CircleMessage message(qint64 id, const QString &user, const QString &at, const QString &kind = QStringLiteral("text"))
{
    CircleMessage m;
    m.id = id;
    m.userId = user;
    m.author.id = user;
    m.author.name = user.mid(2);
    m.kind = kind;
    m.body = QStringLiteral("message %1").arg(id);
    m.createdAt = at;
    return m;
}

// Noon (UTC) of a day in December 2026: the same local day in any zone within twelve hours.
QString noon(int day, int minute = 0)
{
    // Both numbers are padded to two digits, so noon(3, 5) gives "2026-12-03T12:05:00.000Z". Keep
    // the day within 1 to 31 and the minute below 60, or the text is no longer a valid time.
    return QStringLiteral("2026-12-%1T12:%2:00.000Z").arg(day, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Writes rows as one line that a case can spell out: "day" for a heading, otherwise the id
// followed by s (system), m (mine), n (name shown) and a (face shown), in that order. "1na" is a
// message that is both first and last in its run. The date of a heading and the body are not in
// it, so two lists can share a shape and still differ.
QString shape(const QList<ChatRow> &rows)
{
    QStringList out;
    for (const ChatRow &row : rows) {
        if (row.kind == ChatRow::Kind::Day) {
            out << QStringLiteral("day");
            continue;
        }
        QString text = QString::number(row.message.id);
        if (row.kind == ChatRow::Kind::System)
            text += QLatin1Char('s');
        if (row.mine)
            text += QLatin1Char('m');
        if (row.showName)
            text += QLatin1Char('n');
        if (row.showAvatar)
            text += QLatin1Char('a');
        out << text;
    }
    return out.join(QLatin1Char(' '));
}

// Both ends are included. Each day holds ten ids and the minute is the last digit: id 104 falls on
// day 11 at 12:04. Ids divisible by 3 are by u-cleo and the rest by u-ben, so runs of two and one
// alternate and none are kMe's. Ids from 310 on would go past the end of December.
QList<CircleMessage> span(qint64 from, qint64 to)
{
    QList<CircleMessage> out;
    for (qint64 id = from; id <= to; ++id)
        out << message(id, id % 3 ? QStringLiteral("u-ben") : QStringLiteral("u-cleo"), noon(int(1 + id / 10), int(id % 10)));
    return out;
}

// The message ids in row order with headings skipped, so that order can be checked apart from
// where days begin.
QList<qint64> ids(const ChatRowsModel &model)
{
    QList<qint64> out;
    for (const ChatRow &row : model.rows())
        if (row.kind != ChatRow::Kind::Day)
            out << row.message.id;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once for each line of the table.
class TestChatRows : public QObject
{
    Q_OBJECT

private slots:
    void runsAndDays_data()
    {
        // The column names and types must match the QFETCH lines in runsAndDays, which look the
        // values up by name while the test runs.
        QTest::addColumn<QList<CircleMessage>>("messages");
        QTest::addColumn<QString>("rows");

        QTest::newRow("three own in a row: no names, no faces")
            << QList<CircleMessage>{message(1, "u-ada", noon(3)), message(2, "u-ada", noon(3, 1)), message(3, "u-ada", noon(3, 2))}
            << "day 1m 2m 3m";
        QTest::newRow("three of another on one day: name first, face last")
            << QList<CircleMessage>{message(1, "u-ben", noon(3)), message(2, "u-ben", noon(3, 1)), message(3, "u-ben", noon(3, 2))}
            << "day 1n 2 3a";
        // Message 1 is alone in its run, so it carries both name and face; the run of 2 and 3
        // splits them between its ends.
        QTest::newRow("another author breaks the run")
            << QList<CircleMessage>{message(1, "u-ben", noon(3)), message(2, "u-cleo", noon(3, 1)), message(3, "u-cleo", noon(3, 2))}
            << "day 1na 2n 3a";
        // All three are by u-ben on one day, so only the system kind of message 2 can end the run.
        // Messages 1 and 3 each become a run of one.
        QTest::newRow("a system line breaks the run and draws no day of its own")
            << QList<CircleMessage>{message(1, "u-ben", noon(3)), message(2, "u-ben", noon(3, 1), "system"),
                                    message(3, "u-ben", noon(3, 2))}
            << "day 1na 2s 3na";
        QTest::newRow("another day breaks the run under its heading")
            << QList<CircleMessage>{message(1, "u-ben", noon(3)), message(2, "u-ben", noon(4))}
            << "day 1na day 2na";
        // Neither "soon" nor "later" gives a day, so 1 and 2 form one run with no heading above
        // it. Message 3 has a day, which brings a heading and starts a new run, so the face lands
        // on 2.
        QTest::newRow("no time: no heading, the same day as another without one")
            << QList<CircleMessage>{message(1, "u-ben", "soon"), message(2, "u-ben", "later"), message(3, "u-ben", noon(4))}
            << "1n 2a day 3na";
        QTest::newRow("an id met again is left out")
            << QList<CircleMessage>{message(1, "u-ben", noon(3)), message(1, "u-ben", noon(3)), message(2, "u-ben", noon(3))}
            << "day 1n 2a";
    }

    void runsAndDays()
    {
        QFETCH(QList<CircleMessage>, messages);
        QFETCH(QString, rows);
        QCOMPARE(shape(rowsWithDays(messages, kMe)), rows);
    }

    // For kMe these two messages would be "1m 2m", without names or faces. With no viewer they are
    // drawn like anybody else's run.
    void signedOutNothingIsMine()
    {
        const QList<CircleMessage> messages{message(1, "u-ada", noon(3)), message(2, "u-ada", noon(3, 1))};
        QCOMPARE(shape(rowsWithDays(messages, std::nullopt)), QStringLiteral("day 1n 2a"));
    }

    // Pages in front, a newer first page at the end, a removal and a change: rows move in place.
    void followsWithoutReset()
    {
        TestClock clock;
        ChatRowsModel model(clock);
        // The tester listens to the model and checks its signals and indexes after each change,
        // and a broken rule fails the running test. It is attached before the first fill so that
        // the fill is checked too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        model.setMessages(span(100, 120), kMe);
        QCOMPARE(ids(model).first(), 100);
        // The whole first fill, three headings and 21 messages, arrives as a single insert.
        QCOMPARE(inserts.count(), 1);

        // An earlier page lands in front: one insert at the top (its days and messages), and the
        // run of the old first row changes (its name moves to the new first of the run).
        inserts.clear();
        // Messages 90 to 99 are all on day 10 and 100 begins day 11, so the page adds eleven rows,
        // its heading and ten messages, and the heading above 100 stays.
        QList<CircleMessage> all = span(90, 99) + span(100, 120);
        model.setMessages(all, kMe);
        QList<qint64> expected;
        for (qint64 i = 90; i <= 120; ++i)
            expected << i;
        QCOMPARE(ids(model), expected);
        QCOMPARE(inserts.count(), 1);
        // The arguments of rowsInserted are parent, first and last, so at(1) is the first inserted
        // row.
        QCOMPARE(inserts.first().at(1).toInt(), 0);

        // A message goes, another changes.
        inserts.clear();
        // Index 5 is message 95. Once it is gone, index 10 is message 101, so the edit below falls
        // on another message than the removal.
        all.removeAt(5);
        all[10].body = QStringLiteral("edited");
        changes.clear();
        model.setMessages(all, kMe);
        // This spy has not been cleared since the start, so the count also shows that the two
        // earlier calls removed nothing.
        QCOMPARE(removes.count(), 1);
        QCOMPARE(inserts.count(), 0);
        QVERIFY(changes.count() >= 1);
        // A list index is not a row, because headings take rows too: message 101 is at index 10 in
        // the list but at row 12, below the headings of days 10 and 11.
        const int edited = model.rowOfMessage(all[10].id);
        QCOMPARE(model.data(model.index(edited), ChatRowsModel::MessageRole).toMap().value("body").toString(),
                 QStringLiteral("edited"));

        // Newer messages at the end.
        all << span(121, 125);
        // Message 120 already opened day 13, so 121 to 125 need no new heading and come as one
        // block at the end.
        model.setMessages(all, kMe);
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(ids(model).last(), 125);
        QCOMPARE(resets.count(), 0);

        // Emptied.
        model.setMessages({}, kMe);
        // An empty list must also take the rows out by removal, since a reset here would fail the
        // next check.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(resets.count(), 0);
    }

    // What a row draws is kept between reads of it; each way a record can change (an edit, a
    // reaction, a message gone and back with another body, a list taken whole, an earlier page)
    // must show the new record on the next read.
    void drawnFieldsFollowTheRecord()
    {
        TestClock clock;
        ChatRowsModel model(clock);
        // Compares what the model hands out for each message row with fields worked out afresh
        // from the record in that row. Reading also fills whatever the model keeps, so it has to
        // run after every change: a stale value shows up only if the row was read before the
        // record changed. It returns a bool because QVERIFY inside the lambda would leave only the
        // lambda, not the test.
        const auto drawsItsRecords = [&model] {
            for (int row = 0; row < model.rowCount(); ++row) {
                const ChatRow &r = model.rows().at(row);
                if (r.kind == ChatRow::Kind::Day)
                    continue;
                const QVariantMap drawn = model.data(model.index(row), ChatRowsModel::MessageRole).toMap();
                if (drawn != ChatRowsModel::messageFields(r.message)) {
                    qWarning() << "row" << row << "draws" << drawn.value("body") << "for" << r.message.body.value_or(QString());
                    return false;
                }
            }
            return true;
        };
        QList<CircleMessage> all = span(100, 110);
        model.setMessages(all, kMe);
        QVERIFY(drawsItsRecords());

        all[2].body = QStringLiteral("edited");
        all[2].editedAt = noon(3, 30);
        // A reaction leaves the body and the edit time alone, so a check for change that looked
        // only at those would miss it.
        all[3].reactions = {MessageReaction{QStringLiteral("👍"), 2, true}};
        model.setMessages(all, kMe);
        QVERIFY(drawsItsRecords());

        // Message 104 leaves and comes back under the same id with another body. Fields kept by id
        // and not dropped on removal would bring back the old text.
        const CircleMessage gone = all.takeAt(4);
        model.setMessages(all, kMe);
        QVERIFY(drawsItsRecords());
        CircleMessage back = gone;
        back.body = QStringLiteral("back again");
        all.insert(4, back);
        model.setMessages(all, kMe);
        QVERIFY(drawsItsRecords());
        QCOMPARE(model.data(model.index(model.rowOfMessage(back.id)), ChatRowsModel::MessageRole).toMap().value("body"),
                 QVariant(QStringLiteral("back again")));

        // Out of order: taken whole.
        std::swap(all[0], all[1]);
        // After the swap this is message 101, now ahead of 100, so order and body change in the
        // same call.
        all[0].body = QStringLiteral("swapped");
        model.setMessages(all, kMe);
        QVERIFY(drawsItsRecords());

        // The page puts eleven rows on top, so each shown message moves down by eleven and
        // anything kept by row number would belong to another message.
        model.prependMessages(span(90, 99), kMe);
        QVERIFY(drawsItsRecords());
    }

    // Earlier pages go in at the top without going over the shown rows again: the rows must be
    // those of a full rebuild over the whole list (order, headings, names and faces), and the
    // model says so with inserts from the top (two around a shown heading that stays), a heading
    // removed at most and no reset.
    void prependMatchesAFullRebuild_data()
    {
        QTest::addColumn<QList<CircleMessage>>("shown");
        QTest::addColumn<QList<CircleMessage>>("earlier");
        QTest::addColumn<std::optional<QString>>("me");

        // Short makers for the table below. The system line uses u-ben as well, so where it meets
        // his messages only its kind can break the run.
        const auto ben = [](qint64 id, const QString &at) { return message(id, "u-ben", at); };
        const auto cleo = [](qint64 id, const QString &at) { return message(id, "u-cleo", at); };
        const auto ada = [](qint64 id, const QString &at) { return message(id, "u-ada", at); };
        const auto sys = [](qint64 id, const QString &at) { return message(id, "u-ben", at, "system"); };
        using L = QList<CircleMessage>;

        // The joined rows are "day 8n 9 10 11a": message 10 loses its name, and one heading serves
        // both pages.
        QTest::newRow("one author on one day: the run goes on, the heading goes")
            << L{ben(10, noon(3, 5)), ben(11, noon(3, 6))} << L{ben(8, noon(3, 1)), ben(9, noon(3, 2))} << kMe;
        QTest::newRow("one author, the day before: both headings stay")
            << L{ben(10, noon(4)), ben(11, noon(4, 1))} << L{ben(8, noon(3)), ben(9, noon(3, 1))} << kMe;
        QTest::newRow("another author on the same day")
            << L{cleo(10, noon(3, 5)), cleo(11, noon(3, 6))} << L{ben(8, noon(3, 1)), ben(9, noon(3, 2))} << kMe;
        QTest::newRow("a system line ends the earlier page")
            << L{ben(10, noon(3, 5))} << L{ben(8, noon(3, 1)), sys(9, noon(3, 2))} << kMe;
        QTest::newRow("a system line starts the shown")
            << L{sys(10, noon(3, 5)), ben(11, noon(3, 6))} << L{ben(9, noon(3, 2))} << kMe;
        // The joined rows are "day 9m 10m 11na". The next case has the same messages with no
        // viewer, which makes 9 and 10 an ordinary run: "day 9n 10a 11na".
        QTest::newRow("mine on both sides")
            << L{ada(10, noon(3, 5)), ben(11, noon(3, 6))} << L{ada(9, noon(3, 2))} << kMe;
        QTest::newRow("mine when signed out")
            << L{ada(10, noon(3, 5)), ben(11, noon(3, 6))} << L{ada(9, noon(3, 2))} << std::optional<QString>();
        // The earlier messages have no day, so they go above the shown heading: "8n 9a day 10na".
        QTest::newRow("no days in the earlier page: the shown heading stays")
            << L{ben(10, noon(3, 5))} << L{ben(8, "soon"), ben(9, "later")} << kMe;
        QTest::newRow("the earlier page ends without a day, after one on the shown day")
            << L{ben(10, noon(3, 5))} << L{ben(8, noon(3, 1)), ben(9, "later")} << kMe;
        QTest::newRow("the shown start without a day, then the earlier page's day")
            << L{ben(10, "soon"), ben(11, noon(3, 6)), cleo(12, noon(4))} << L{ben(9, noon(3, 2))} << kMe;
        QTest::newRow("the shown start without a day, then another day")
            << L{ben(10, "soon"), ben(11, noon(4, 6))} << L{ben(9, noon(3, 2))} << kMe;
        QTest::newRow("no days on either side: one run")
            << L{ben(10, "soon"), ben(11, "later")} << L{ben(9, "before")} << kMe;
        // Message 8 comes twice within the page and 10 is already shown, which leaves "day 8n 10
        // 11a". Both copies of 10 are equal, so it does not matter which one is kept.
        QTest::newRow("ids already shown and met twice are left out")
            << L{ben(10, noon(3, 5)), ben(11, noon(3, 6))} << L{ben(8, noon(3, 1)), ben(8, noon(3, 1)), ben(10, noon(3, 5))}
            << kMe;
        QTest::newRow("nothing shown yet") << L{} << L{ben(8, noon(3, 1)), cleo(9, noon(4))} << kMe;
        // The seam falls between days: 39 ends day 4 and 40 starts day 5. In the next case 44 and
        // 45 are both on day 5 but by different authors, so the day goes on while the run ends.
        QTest::newRow("a page of many days before a long history")
            << span(40, 120) << span(1, 39) << kMe;
        QTest::newRow("a seam inside a day, runs of two authors")
            << span(45, 120) << span(30, 44) << kMe;
    }

    void prependMatchesAFullRebuild()
    {
        QFETCH(QList<CircleMessage>, shown);
        QFETCH(QList<CircleMessage>, earlier);
        QFETCH(std::optional<QString>, me);
        TestClock clock;
        ChatRowsModel model(clock);
        // The shown list is set before the spies exist, so their counts cover the prepend alone.
        model.setMessages(shown, me);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);

        model.prependMessages(earlier, me);
        const QList<ChatRow> full = rowsWithDays(earlier + shown, me);
        // The shapes are compared first because a failure prints both lines. The comparison of
        // whole rows after it is stricter but prints no values.
        QCOMPARE(shape(model.rows()), shape(full));
        QVERIFY(model.rows() == full);
        QCOMPARE(model.rowCount(), int(full.size()));
        QCOMPARE(resets.count(), 0);
        QVERIFY(removes.count() <= 1);
        QVERIFY(inserts.count() >= 1 && inserts.count() <= 2);
        // An insert at 0 lands above the first shown row and one at 1 just below it, which leaves
        // room for a shown heading that stays in row 0.
        QVERIFY(inserts.first().at(1).toInt() <= 1);
    }

    // Pages to the first message, in steps of a few, land as a full rebuild would have them; a page
    // of messages all shown changes nothing; another viewer takes the whole list again.
    void prependPageByPage()
    {
        TestClock clock;
        ChatRowsModel model(clock);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        const QList<CircleMessage> all = span(1, 200);
        model.setMessages(all.mid(170), kMe);
        // Starts with messages 171 to 200 and goes back seven at a time; the last page holds only
        // the two that remain. Since days hold ten messages, the seams fall at different places:
        // the first, before 164, cuts a run of u-ben, and the third, before 150, lies between two
        // days.
        for (qsizetype end = 170; end > 0; end -= 7) {
            const qsizetype from = std::max<qsizetype>(0, end - 7);
            model.prependMessages(all.mid(from, end - from), kMe);
            QVERIFY2(model.rows() == rowsWithDays(all.mid(from), kMe), qPrintable(QString::number(from)));
        }
        QCOMPARE(resets.count(), 0);

        // New spies, so the inserts of the loop above are not counted. Messages 1 to 5 are all
        // shown by now and must cause no signal.
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.prependMessages(all.mid(0, 5), kMe);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(changes.count(), 0);

        QList<CircleMessage> withOne{message(0, "u-ada", noon(1))};
        // With u-ben as the viewer his shown messages become mine and lose name and face, so
        // adding a row on top is not enough. The result must still equal a full rebuild, again
        // without a reset.
        model.prependMessages(withOne, QStringLiteral("u-ben"));
        QVERIFY(model.rows() == rowsWithDays(withOne + all, QStringLiteral("u-ben")));
        QCOMPARE(resets.count(), 0);
    }

    void longBodiesAreDrawnCut()
    {
        QCOMPARE(ChatRowsModel::drawnBody(QStringLiteral("short")), QStringLiteral("short"));
        const QString exact(ChatRowsModel::kMaxDrawnBody, QLatin1Char('a'));
        // A body of exactly the bound is left as it is. Only a longer one is cut, and the ellipsis
        // then comes on top of the bound, hence the + 1 below.
        QCOMPARE(ChatRowsModel::drawnBody(exact), exact);
        const QString mega(1 << 20, QLatin1Char('b'));
        const QString drawn = ChatRowsModel::drawnBody(mega);
        QCOMPARE(drawn.size(), ChatRowsModel::kMaxDrawnBody + 1);
        QVERIFY(drawn.endsWith(QChar(0x2026)));
        // An emoji across the cut is not split in half.
        QString emoji = QString(ChatRowsModel::kMaxDrawnBody - 1, QLatin1Char('c')) + QString::fromUtf8("😀😀");
        // Each emoji takes two UTF-16 units and the first starts at the last place within the
        // bound, so a plain cut there would keep only its first half. The last unit of the result
        // is the ellipsis, which makes size() - 2 the last one kept from the body.
        const QString cut = ChatRowsModel::drawnBody(emoji);
        QVERIFY(!cut.at(cut.size() - 2).isHighSurrogate());
        // The record keeps it whole.
        CircleMessage m = message(1, "u-ben", noon(3));
        m.body = mega;
        QCOMPARE(ChatRowsModel::messageFields(m).value("body").toString().size(), ChatRowsModel::kMaxDrawnBody + 1);
        QCOMPARE(m.body->size(), mega.size());
    }

    void pollsRefsAndFooters()
    {
        CircleMessage m = message(1, "u-ben", noon(3));
        m.body.reset();
        // A poll with no body, no choice by the viewer and no votes. The share of an option must
        // come out as 0.0 here, although there is no total to divide by.
        m.poll = MessagePoll{QStringLiteral("Which?"), {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}}, std::nullopt, 0};
        QVariantMap fields = ChatRowsModel::messageFields(m);
        QCOMPARE(fields.value("poll").toMap().value("totalLine").toString(), QStringLiteral("0 votes"));
        QVERIFY(fields.value("poll").toMap().value("bare").toBool());
        QCOMPARE(fields.value("poll").toMap().value("options").toList().at(0).toMap().value("share").toDouble(), 0.0);
        // The third value is now 0, which is the index of the first option and not the absence of
        // a choice, so that option must be marked as chosen. One vote of one gives a share of 1.0,
        // and the line uses the singular.
        m.poll = MessagePoll{QStringLiteral("Which?"), {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 0}}, 0, 1};
        fields = ChatRowsModel::messageFields(m);
        QCOMPARE(fields.value("poll").toMap().value("totalLine").toString(), QStringLiteral("1 vote"));
        QVERIFY(fields.value("poll").toMap().value("options").toList().at(0).toMap().value("chosen").toBool());
        QCOMPARE(fields.value("poll").toMap().value("options").toList().at(0).toMap().value("share").toDouble(), 1.0);

        // A reference with most parts absent: the title falls back to "Shared", the line is the
        // year alone, and the local path is not handed on as a poster.
        m.ref = MessageRef{QStringLiteral("list"), 0, std::nullopt, QStringLiteral("/local/poster.jpg"), QStringLiteral("2019"),
                           std::nullopt, std::nullopt};
        fields = ChatRowsModel::messageFields(m);
        const QVariantMap ref = fields.value("ref").toMap();
        QVERIFY(!ref.value("openable").toBool());
        QCOMPARE(ref.value("title").toString(), QStringLiteral("Shared"));
        QCOMPARE(ref.value("poster").toString(), QString());
        QCOMPARE(ref.value("line").toString(), QStringLiteral("2019"));
        // The body is still absent, but with a reference beside it the poll no longer counts as
        // bare.
        QVERIFY(!fields.value("poll").toMap().value("bare").toBool());

        m.editedAt = QStringLiteral("2026-12-03T12:05:00.000Z");
        // Only the end of the footer is checked, so what stands before the mark may change without
        // breaking this test.
        QVERIFY(ChatRowsModel::messageFields(m).value("footer").toString().endsWith(QStringLiteral(" · edited")));
    }
};

// Supplies the main function that runs the class. The moc file included after it is needed because
// a class with Q_OBJECT is defined in this source file and not in a header.
QUINTARO_TEST_GUILESS_MAIN(TestChatRows)

#include "test_chat_rows.moc"
