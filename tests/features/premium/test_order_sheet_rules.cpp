// What the order sheet shows for each state of its order: title, status line and face, and the
// elapsed count of a confirming hosted payment.

#include "features/premium/widgets/order_sheet_rules.h"

#include "support/test_main.h"

#include <QTest>

// Calls the rule functions directly with made-up orders, so it needs no window, service or clock.
class TestOrderSheetRules : public QObject
{
    Q_OBJECT

private slots:
    // One row per combination of order status and the three flags. The flags are inputs of their
    // own because status alone does not decide the result: pending_review gives the submitted face
    // when underCheck is set and the Telebirr face when it is not.
    void titleStatusAndFace_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<bool>("underCheck");
        QTest::addColumn<bool>("confirming");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("face");

        const QString finish = QStringLiteral("Finish your payment");
        const QString waiting = QStringLiteral("Waiting for confirmation");
        const QString expired = QStringLiteral("This order has expired");
        const QString send = QStringLiteral("Send 500.00 ETB with Telebirr to the account below, then type the "
                                            "transaction reference from your confirmation SMS.");
        const QString checking = QStringLiteral("We're checking your payment now. This usually takes under a minute.");
        const QString review = QStringLiteral("Your reference is with us. We confirm these by hand, so it can take a "
                                              "little while — Premium switches on the moment it's approved, and you "
                                              "can close this.");
        const QString nothing = QStringLiteral("Nothing was charged. Start again whenever you like.");
        const QString open = QStringLiteral("Complete the payment on the page that just opened. The moment it lands, "
                                            "Premium switches on here by itself.");
        const QString confirm = QStringLiteral("Confirming your payment — this can take up to 3 minutes.");

        QTest::newRow("telebirr") << "pending" << false << false << false << finish << send << "telebirr";
        QTest::newRow("submitted") << "verifying" << false << true << false << waiting << checking << "submitted";
        QTest::newRow("review, submitted") << "pending_review" << false << true << false << waiting << review
                                           << "submitted";
        // A review status that a poll brings keeps the Telebirr face, with the review text.
        QTest::newRow("review, telebirr") << "pending_review" << false << false << false << finish << review
                                          << "telebirr";
        // A dead status wins over the flags: this row and the next two differ in hosted,
        // underCheck and confirming, yet share title, line and face.
        QTest::newRow("dead telebirr") << "expired" << false << false << false << expired << nothing << "dead";
        QTest::newRow("dead submitted") << "failed" << false << true << false << expired << nothing << "dead";
        QTest::newRow("dead hosted") << "canceled" << true << false << true << expired << nothing << "dead";
        QTest::newRow("hosted waiting") << "pending" << true << false << false << waiting << open << "hosted";
        QTest::newRow("hosted confirming") << "pending" << true << false << true << waiting << confirm << "hosted";
        // Being under check decides the line ahead of confirming, but the face stays hosted,
        // because the submitted face belongs to Telebirr orders.
        QTest::newRow("hosted under check") << "verifying" << true << true << true << waiting << checking << "hosted";
        // Statuses are compared exactly. With a capital letter this is not the dead status, so it
        // is treated like one the rules don't know, as in the next row, and the order stays
        // payable.
        QTest::newRow("case matters") << "Expired" << false << false << false << finish << send << "telebirr";
        QTest::newRow("unknown") << "unknown" << false << false << false << finish << send << "telebirr";
    }

    void titleStatusAndFace()
    {
        QFETCH(QString, status);
        QFETCH(bool, hosted);
        QFETCH(bool, underCheck);
        QFETCH(bool, confirming);
        PaymentOrder order;
        order.id = QStringLiteral("o1");
        order.status = status;
        // In hundredths of a birr: 50000 becomes the 500.00 ETB expected in the Telebirr line.
        order.amountMinor = 50000;
        QTEST(orderSheetTitle(order, hosted, underCheck), "title");
        QTEST(orderSheetStatusLine(order, hosted, underCheck, confirming), "line");
        // Compared by name, so the expected face can be a plain string in the table and a failure
        // prints it readably.
        QTEST(orderFaceName(orderSheetFace(order, hosted, underCheck)), "face");
    }

    // Decides whether a sheet opens as already submitted. Paid is not among the statuses that do
    // so, and a capital letter is enough to miss the match.
    void startsUnderCheckOnlyWhenBeingChecked()
    {
        PaymentOrder order;
        for (const char *status : {"verifying", "pending_review"}) {
            order.status = QString::fromLatin1(status);
            QVERIFY(startsUnderCheck(order));
        }
        for (const char *status : {"pending", "paid", "unknown", "Verifying"}) {
            order.status = QString::fromLatin1(status);
            QVERIFY(!startsUnderCheck(order));
        }
    }

    // Minutes are not padded and seconds have two digits: 65 is one minute and 5 seconds, so 1:05,
    // and 600 gives 10:00. The rows at 179 and 180 stand on both sides of the three-minute mark.
    void elapsedLabel_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("7") << 7 << "0:07";
        QTest::newRow("65") << 65 << "1:05";
        QTest::newRow("179") << 179 << "2:59";
        QTest::newRow("180") << 180 << "3:00";
        QTest::newRow("600") << 600 << "10:00";
    }

    void elapsedLabel()
    {
        QFETCH(int, seconds);
        // The leading colons are needed: inside the class the plain name finds this slot, which
        // takes no argument, and not the function under test.
        QTEST(::elapsedLabel(seconds), "label");
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestOrderSheetRules)
#include "test_order_sheet_rules.moc"
