#pragma once

#include "features/premium/data/payment_records.h"

#include <QString>

// What the order sheet shows, from the order and the sheet's state alone.

// The controls under the status line: the Telebirr transfer with its reference field, the
// reference being checked, the provider's page being paid, or the final face of a dead order.
enum class OrderFace { telebirr, submitted, hosted, dead };

QString orderFaceName(OrderFace face); // "telebirr", "submitted", "hosted", "dead"

// Whether a sheet that opens on this order starts with its reference already under check.
bool startsUnderCheck(const PaymentOrder &order);

QString orderSheetTitle(const PaymentOrder &order, bool hosted, bool underCheck);
QString orderSheetStatusLine(const PaymentOrder &order, bool hosted, bool underCheck, bool confirming);
OrderFace orderSheetFace(const PaymentOrder &order, bool hosted, bool underCheck);

// Whole minutes (not padded), a colon and the seconds in two digits: 65 reads "1:05".
QString elapsedLabel(int seconds);

// From this many seconds of confirming on, the sheet reassures the viewer and offers support.
inline constexpr int kReassureAfterSeconds = 180;
