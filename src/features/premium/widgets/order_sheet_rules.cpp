/*
 * Turns an order and the sheet's flags into the texts and the face shown, and keeps no state of
 * its own. The title, status line and face are chains of early returns in which the first match
 * wins; all three test for a dead order first, so the flags cannot hide it.
 */
#include "features/premium/widgets/order_sheet_rules.h"

QString orderFaceName(OrderFace face)
{
    switch (face) {
    case OrderFace::telebirr:
        return QStringLiteral("telebirr");
    case OrderFace::submitted:
        return QStringLiteral("submitted");
    case OrderFace::hosted:
        return QStringLiteral("hosted");
    case OrderFace::dead:
        // Leaves the switch for the return below, so a value outside the enum reads "dead" too.
        break;
    }
    return QStringLiteral("dead");
}

bool startsUnderCheck(const PaymentOrder &order)
{
    return order.status == QLatin1String("verifying") || order.awaitsReview();
}

QString orderSheetTitle(const PaymentOrder &order, bool hosted, bool underCheck)
{
    if (order.isDead())
        return QStringLiteral("This order has expired");
    if (underCheck || hosted)
        return QStringLiteral("Waiting for confirmation");
    return QStringLiteral("Finish your payment");
}

QString orderSheetStatusLine(const PaymentOrder &order, bool hosted, bool underCheck, bool confirming)
{
    if (order.isDead())
        return QStringLiteral("Nothing was charged. Start again whenever you like.");
    // Must come before underCheck: startsUnderCheck is true for an order awaiting review as well,
    // and the next text would promise it under a minute.
    if (order.awaitsReview())
        return QStringLiteral("Your reference is with us. We confirm these by hand, so it can take a little while "
                              "— Premium switches on the moment it's approved, and you can close this.");
    if (underCheck)
        return QStringLiteral("We're checking your payment now. This usually takes under a minute.");
    if (hosted && confirming)
        return QStringLiteral("Confirming your payment — this can take up to 3 minutes.");
    if (hosted)
        return QStringLiteral("Complete the payment on the page that just opened. The moment it lands, Premium "
                              "switches on here by itself.");
    return QStringLiteral("Send ") + order.amountLabel()
        + QStringLiteral(" with Telebirr to the account below, then type the transaction reference from your "
                         "confirmation SMS.");
}

OrderFace orderSheetFace(const PaymentOrder &order, bool hosted, bool underCheck)
{
    if (order.isDead())
        return OrderFace::dead;
    // Ahead of underCheck, so a hosted order keeps its own face while it is being checked.
    if (hosted)
        return OrderFace::hosted;
    if (underCheck)
        return OrderFace::submitted;
    return OrderFace::telebirr;
}

QString elapsedLabel(int seconds)
{
    // A negative count reads "0:00". Minutes do not roll over into hours: 3725 gives 62 and 5, so
    // "62:05".
    const int s = seconds < 0 ? 0 : seconds;
    return QString::number(s / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}
