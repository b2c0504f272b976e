/*
 * Checks the functions that turn numbers, names and times into display text, and the test for
 * which links may be opened. Each test is a table of inputs with the exact text or verdict
 * expected, read by the slot of the same name. Optional inputs are described by a "present"
 * column, from which the slot builds either a value or an empty optional. The number formatters
 * share one table and are chosen by name in each row.
 */
#include "core/utils/format.h"
#include "core/utils/url.h"
#include "support/test_main.h"

#include <QTest>

#include <limits>

class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    // Every number formatter in one table: the function, its input (absent where it takes one)
    // and the text it gives.
    void numbers_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");

        // The two ends of the 64-bit range show up any step that overflows while scaling, rounding
        // or changing the sign.
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        constexpr qint64 least = std::numeric_limits<qint64>::min();
        // Builds a row whose value is present. Rows for an absent value are written out in full,
        // since this helper sets the flag to true.
        const auto row = [](const char *name, const char *fn, qint64 value, const char *text) {
            QTest::newRow(name) << QString::fromLatin1(fn) << true << value << QString::fromUtf8(text);
        };
        // A runtime counts minutes. Absent, zero and negative all give empty text, so nothing like
        // "0m" is shown.
        QTest::newRow("runtime absent") << "runtime" << false << qint64(0) << "";
        row("runtime 0", "runtime", 0, "");
        row("runtime negative", "runtime", -5, "");
        row("runtime 45", "runtime", 45, "45m");
        row("runtime 60", "runtime", 60, "1h");
        // 125 is 2 × 60 + 5. A part that is zero is left out, so 60 gives "1h", and hours are not
        // gathered into days, so 1440 gives "24h".
        row("runtime 125", "runtime", 125, "2h 5m");
        row("runtime 1440", "runtime", 1440, "24h");

        // Unlike a runtime, an absent vote count reads as "0".
        QTest::newRow("votes absent") << "votes" << false << qint64(0) << "0";
        row("votes 999", "votes", 999, "999");
        // From 1,000 votes are rounded to whole thousands, with a tie going up: 1.499 gives "1k"
        // and 1.5 gives "2k".
        row("votes 1000", "votes", 1000, "1k");
        row("votes 1499", "votes", 1499, "1k");
        row("votes 1500 (tie)", "votes", 1500, "2k");
        row("votes 999499", "votes", 999'499, "999k");
        // The unit is chosen before rounding. 999,500 is below a million, so it stays in thousands
        // and 999.5 rounds to "1000k", not "1M".
        row("votes 999500 rounds to 1000k", "votes", 999'500, "1000k");
        row("votes 1000000", "votes", 1'000'000, "1M");
        row("votes 1049999", "votes", 1'049'999, "1M");
        // Millions keep one decimal and drop a trailing zero, so 1.049999 gives "1M". The tie 1.25
        // goes up to 1.3; rounding half to even would give 1.2.
        row("votes 1250000 (tie)", "votes", 1'250'000, "1.3M");
        row("votes 12000000", "votes", 12'000'000, "12M");
        row("votes negative", "votes", -5, "-5");
        row("votes largest", "votes", most, "9223372036854.8M");

        row("compact 999", "compact", 999, "999");
        row("compact 1000", "compact", 1000, "1k");
        row("compact 1049", "compact", 1049, "1k");
        // Compact thousands keep one decimal where votes keep none: 1.049 rounds to 1.0 and loses
        // its zero, while 1.05 goes up to 1.1.
        row("compact 1050 (tie)", "compact", 1050, "1.1k");
        row("compact 999950 rounds to 1000k", "compact", 999'950, "1000k");
        row("compact 1000000", "compact", 1'000'000, "1M");
        // Compact millions keep two decimals. The double nearest to 1.005 lies slightly below it,
        // so formatting a floating-point quotient would give "1M"; the tie has to be judged on the
        // exact integer.
        row("compact 1005000 (tie)", "compact", 1'005'000, "1.01M");
        row("compact 1100000", "compact", 1'100'000, "1.1M");
        row("compact 2000000", "compact", 2'000'000, "2M");
        row("compact 2500000", "compact", 2'500'000, "2.5M");
        row("compact 2345678", "compact", 2'345'678, "2.35M");
        // Negative values are written in full and never shortened, however large their magnitude
        // is here.
        row("compact negative", "compact", -1'500, "-1500");
        row("compact largest", "compact", most, "9223372036854.78M");

        row("thousands 0", "thousands", 0, "0");
        row("thousands 999", "thousands", 999, "999");
        row("thousands 1000", "thousands", 1000, "1,000");
        row("thousands 100000", "thousands", 100'000, "100,000");
        // The minus sign is not counted as a digit when grouping in threes, so no comma may follow
        // it.
        row("thousands -999", "thousands", -999, "-999");
        row("thousands -1234567", "thousands", -1'234'567, "-1,234,567");
        row("thousands largest", "thousands", most, "9,223,372,036,854,775,807");
        // The magnitude of this value is one more than the largest qint64, so negating it in that
        // type would overflow.
        row("thousands most negative", "thousands", least, "-9,223,372,036,854,775,808");
    }

    void numbers()
    {
        QFETCH(QString, function);
        QFETCH(bool, present);
        QFETCH(qint64, value);
        QFETCH(QString, text);
        // The runtime and vote formatters take an optional, so they get this; the other two take
        // the plain number.
        const std::optional<qint64> input = present ? std::optional(value) : std::nullopt;
        // A name that matches none of the tests below is treated as "thousands", so a new
        // formatter needs its own branch as well as its rows.
        if (function == QLatin1String("runtime"))
            QCOMPARE(formatRuntime(input), text);
        else if (function == QLatin1String("votes"))
            QCOMPARE(formatVotes(input), text);
        else if (function == QLatin1String("compact"))
            QCOMPARE(formatCompact(value), text);
        else
            QCOMPARE(formatThousands(value), text);
    }

    void initial_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initial");
        // Empty text has no first character and gives "?", the same result as text that really
        // begins with a question mark.
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("plain") << "ada" << "A";
        QTest::newRow("accented small") << QStringLiteral("\u00e9mile") << QStringLiteral("\u00c9");
        // The initial is a whole user-perceived character, not one code unit: the letter and its
        // combining accent stay together and the letter is still capitalised.
        QTest::newRow("combining accent") << QStringLiteral("e\u0301mile") << QStringLiteral("E\u0301");
        // Three emoji of two UTF-16 units each and two joiners make eight units, which must all be
        // kept or the family falls apart into single people.
        QTest::newRow("family emoji")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 Kin")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // Text is not trimmed, so a leading space is the initial.
        QTest::newRow("space") << " Lead" << " ";
        QTest::newRow("question mark") << "?x" << "?";
        QTest::newRow("hash") << "#7" << "#";
        QTest::newRow("slash") << "/a" << "/";
        // Half a surrogate pair cannot be written as a character escape in a literal, so it is
        // built from a QChar. It must come back unchanged.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << QString(QChar(0xD83D));
    }

    void initial()
    {
        QFETCH(QString, text);
        QFETCH(QString, initial);
        QCOMPARE(displayInitial(text), initial);
    }

    // The three date labels share one reader: each row gives the day, month-and-year and long
    // month-and-year texts of one time ("" where it does not parse).
    void dateLabels_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("longMonth");
        QTest::newRow("date alone") << "2021-03-05" << "Mar 5, 2021" << "Mar 2021" << "March 2021";
        // 23:30 at five hours behind UTC is 04:30 on the next day in UTC, which moves the label
        // from March into April.
        QTest::newRow("offset read in UTC") << "2021-03-31T23:30:00-05:00" << "Apr 1, 2021" << "Apr 2021" << "April 2021";
        QTest::newRow("Z with fraction") << "2023-07-20T16:45:00.123Z" << "Jul 20, 2023" << "Jul 2023" << "July 2023";
        // Ten minutes before the new year, this would turn into 2023 on a machine west of UTC if
        // the time were taken as local and converted.
        QTest::newRow("no zone: as written") << "2022-12-31T23:50:00" << "Dec 31, 2022" << "Dec 2022" << "December 2022";
        QTest::newRow("space separator") << "2020-09-01 08:00:00" << "Sep 1, 2020" << "Sep 2020" << "September 2020";
        QTest::newRow("not a date") << "last spring" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }

    void dateLabels()
    {
        QFETCH(QString, time);
        QFETCH(QString, day);
        QFETCH(QString, month);
        QFETCH(QString, longMonth);
        // An unreadable time gives no label at all; value_or() turns that into empty text so it
        // can be compared with the "" in the table.
        QCOMPARE(shortDateLabel(time).value_or(QString()), day);
        QCOMPARE(shortMonthYearLabel(time).value_or(QString()), month);
        QCOMPARE(longMonthYearLabel(time).value_or(QString()), longMonth);
    }

    void launchable_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("launchable");
        // Only https and tg pass, in either case of letters. https also needs a host that is not
        // empty, while tg is accepted without one.
        QTest::newRow("https") << true << "https://t.me/quintaro" << true;
        QTest::newRow("tg") << true << "tg://resolve?domain=quintaro" << true;
        QTest::newRow("HTTPS in capitals") << true << "HTTPS://example.com/help" << true;
        QTest::newRow("TG in capitals") << true << "TG://resolve?domain=x" << true;
        QTest::newRow("tg without a host") << true << "tg:resolve" << true;
        QTest::newRow("https without a host") << true << "https:help" << false;
        QTest::newRow("https with an empty host") << true << "https:///help" << false;
        QTest::newRow("http") << true << "http://example.com" << false;
        QTest::newRow("no scheme") << true << "example.com/help" << false;
        QTest::newRow("mailto") << true << "mailto:help@example.com" << false;
        QTest::newRow("javascript") << true << "javascript:alert(1)" << false;
        QTest::newRow("file") << true << "file:///etc/passwd" << false;
        // The text is judged as given: it is not trimmed first, so a leading space is enough to
        // refuse it.
        QTest::newRow("leading space") << true << " https://example.com" << false;
        QTest::newRow("empty") << true << "" << false;
        QTest::newRow("absent") << false << "" << false;
    }

    void launchable()
    {
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(bool, launchable);
        // An absent link is passed as an empty optional and must be refused just like empty text.
        QCOMPARE(isLaunchableUrl(present ? std::optional(text) : std::nullopt), launchable);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
