#pragma once

#include "features/premium/data/payment_records.h"

#include <QCoroTask>
#include <QQuickItem>

#include <optional>

// Opens the order sheet of one payment order over the window, on the root navigator, and completes
// with how it closed: true once the service reported the order paid, false from one of its "Close"
// buttons, none when it was dragged or tapped away (or could not open). hosted: the order's payment
// page was opened before the sheet; payee: the Telebirr account of the payments configuration.
QCoro::Task<std::optional<bool>> showOrderSheet(QQuickItem *context, bool hosted, PaymentOrder order,
                                                std::optional<TelebirrPayee> payee);
