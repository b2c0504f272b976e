#pragma once

#include "features/premium/data/payment_records.h"

#include "core/api/api_client.h"

#include <QCoroTask>
#include <QString>

// The calls to the service's "/api/payments/" endpoints, over the one API client. Every call fails
// with ApiException, or with FormatError when a record holds a key of the wrong kind; the messages
// of the ApiExceptions thrown here are never shown to the viewer. Nothing here is kept between
// calls. Orders are created, and proofs and Patreon links started, in one attempt: the service
// may have acted on a request whose answer was lost, and a second order or proof is not what the
// viewer asked for.

// The payments configuration; a viewer the configuration refuses with 401 (signed out), or a
// configuration answer that is not an object, is served from the plans endpoint. Both may be
// answered from the client's memory cache.
QCoro::Task<PremiumOffer> fetchPremiumOffer(ApiClient &client = api());

// A new order of the plan on the rail (ethiopia, india or world). An answer without a usable
// order throws "order_missing".
QCoro::Task<PaymentOrder> createOrder(QString planCode, PayRail rail, ApiClient &client = api());

// The order as the service holds it now: the memory cache is emptied first so that every poll
// reaches the service. The id goes into the path as one encoded segment.
QCoro::Task<PaymentOrder> fetchOrder(QString id, ApiClient &client = api());

// Sends the viewer's transaction reference as the order's proof of payment. The answer is not read.
QCoro::Task<Json> submitOrderProof(QString id, QString reference, ApiClient &client = api());

// The viewer's Patreon state, read afresh (the memory cache is emptied first).
QCoro::Task<PatreonInfo> fetchPatreonStatus(ApiClient &client = api());

// The address at which the viewer links a Patreon account; "patreon_start_missing_url" without one.
QCoro::Task<QString> startPatreonLink(ApiClient &client = api());
