// Payments: the configuration, plans, orders with their proofs, and the Patreon link.
//   GET  /svc/api/payments/config          plans, rails (ethiopia with its payee, india and world with
//                                          "available"), patreon, membership, supportUrl and the
//                                          viewer's open order (the latest one neither paid nor dead, or
//                                          null); 401 signed out
//   GET  /svc/api/payments/plans           plans, rails, patreon (without the viewer's state) and
//                                          supportUrl, signed in or not
//   POST /svc/api/payments/orders          {"planCode", "rail"} -> {"order"}; 401 signed out, 400 for an
//                                          unknown plan or rail (patreon has no orders), 409 for a rail
//                                          that is closed or does not sell the plan. Ethiopia orders
//                                          have no redirectUrl; india and world orders have the
//                                          stand-in's own /pay/<id> page under TLS, a reserved test host
//                                          otherwise (see the redirect control)
//   GET  /svc/api/payments/orders/<id>     {"order"}; 404 for an unknown order or another user's
//   POST /svc/api/payments/orders/<id>/proof  {"reference"}: the order turns "verifying"; 400 without a
//                                          reference, 409 on a paid or dead order
//   GET  /svc/api/payments/patreon/status  {"available", "creatorUrl", "monthlyPriceUsdMinor", "linked",
//                                          "active"}; 401 signed out
//   POST /svc/api/payments/patreon/start   {"returnPath"} -> {"url"}; 409 once linked
//   GET  /pay/<id>                         a small page standing in for the provider's payment page
// Statuses move only through the controls below or a script over reads, never on the client's
// word. A paid order makes its user Premium ("isPremium", which the Premium status reads) with a
// membership of the plan's length.
// Plans: "month" (30 days, every rail), "quarter" (90 days, no INR price, rails hold the number 2),
// "half-year" (180 days, sold only on "ethiopia", the best value), "year" (365 days, every rail).
// Users: ben has no membership, ada's ends in 30 days, cleo's is lifetime; cleo's Patreon is linked
// but not active. India and world are closed in tests and open with --demo, where a submitted
// reference is paid on the third read of its order.
// Control:
//   POST /__control/payments/rails       {"india"?: bool, "world"?: bool}
//   POST /__control/payments/redirect    {"form": "https" | "http" | "javascript" | "none"}: the
//                                        redirectUrl of later india and world orders
//   POST /__control/payments/membership  {"user", "membership": {...}}: the user's membership as
//                                        sent; "isPremium" follows its "active"
//   POST /__control/payments/patreon     {"user", "linked"?: bool, "active"?: bool}
//   POST /__control/payments/order       {"id", "status"?: text, "script"?: [texts]}: sets the status
//                                        now, and/or the statuses the next reads take one by one
//   GET  /__control/payments/orders      {"orders": [{"id", "user", "status", "rail", "reference"}]}

#include "accounts.h"
#include "catalogue_fixtures.h"
#include "registry.h"

#include <chrono>
#include <ctime>
#include <deque>

namespace devsvc {

namespace {

constexpr int kDemoChecksToPay = 3;
constexpr char kPayTestHost[] = "pay.quintaro.test";

struct PayPlan {
    const char *code;
    const char *name;
    int days;
    long long etb;
    std::optional<long long> usd;
    std::optional<long long> inr;
    Json rails;
};

const std::vector<PayPlan> &payPlans()
{
    static const std::vector<PayPlan> plans = {
        {"month", "1 Month", 30, 30000, 199, 14900, Json::array({"ethiopia", "india", "world"})},
        {"quarter", "3 Months", 90, 80000, 499, std::nullopt, Json::array({"ethiopia", "world", 2})},
        {"half-year", "6 Months", 180, 90000, std::nullopt, std::nullopt, Json::array({"ethiopia"})},
        {"year", "1 Year", 365, 200000, 1799, 49900, Json::array({"ethiopia", "india", "world"})},
    };
    return plans;
}

const PayPlan *payPlan(const std::string &code)
{
    for (const PayPlan &plan : payPlans())
        if (code == plan.code)
            return &plan;
    return nullptr;
}

bool sellsOn(const PayPlan &plan, const std::string &rail)
{
    for (const Json &r : plan.rails)
        if (r.is_string() && r.get<std::string>() == rail)
            return true;
    return false;
}

std::string payIsoTime(std::chrono::system_clock::time_point at)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string payInDays(int days)
{
    return payIsoTime(std::chrono::system_clock::now() + std::chrono::hours(24 * days));
}

struct PayOrder {
    std::string id;
    std::string user;
    std::string planCode;
    std::string rail;
    std::string status = "pending";
    long long amountMinor = 0;
    std::string currency;
    std::optional<std::string> redirectUrl;
    std::string reference;
    std::string expiresAt;
    std::deque<std::string> script; // statuses the next reads take

    Json toJson() const
    {
        Json order{{"id", id}, {"status", status}, {"planCode", planCode}, {"amountMinor", amountMinor},
                   {"currency", currency},
                   {"provider", rail == "ethiopia" ? "telebirr" : rail == "india" ? "upi" : "crypto"},
                   {"expiresAt", expiresAt}};
        if (redirectUrl)
            order["redirectUrl"] = *redirectUrl;
        return order;
    }
    bool paid() const { return status == "paid" || status == "settled"; }
    bool dead() const { return status == "expired" || status == "canceled" || status == "failed"; }
};

struct PayPatreon {
    bool linked = false;
    bool active = false;
};

struct PaymentsArea {
    std::optional<bool> india; // none: open with --demo, closed in tests
    std::optional<bool> world;
    std::string redirectForm = "https";
    std::vector<PayOrder> orders;
    int nextOrder = 1001;
    std::map<std::string, Json> memberships = {
        {"u-ada", Json{{"active", true}, {"lifetime", false}, {"expiresAt", payInDays(30)}, {"source", nullptr}}},
        {"u-cleo", Json{{"active", true}, {"lifetime", true}, {"expiresAt", nullptr}, {"source", nullptr}}},
    };
    std::map<std::string, PayPatreon> patreon = {{"u-cleo", {true, false}}};

    PayOrder *order(const std::string &id)
    {
        for (PayOrder &o : orders)
            if (o.id == id)
                return &o;
        return nullptr;
    }
};

Account *payAccount(State &state, const std::string &user)
{
    for (Account &account : state.data<Accounts>().users)
        if (account.id == user)
            return &account;
    return nullptr;
}

void setPremium(State &state, const std::string &user, bool premium)
{
    if (Account *account = payAccount(state, user))
        account->user["isPremium"] = premium;
}

// A status the service moved the order to; paid makes its user a member.
void moveOrder(State &state, PayOrder &order, const std::string &status)
{
    const bool wasPaid = order.paid();
    order.status = status;
    if (order.paid() && !wasPaid) {
        const PayPlan *plan = payPlan(order.planCode);
        state.data<PaymentsArea>().memberships[order.user] =
            Json{{"active", true}, {"lifetime", false}, {"expiresAt", payInDays(plan ? plan->days : 30)},
                 {"source", nullptr}};
        setPremium(state, order.user, true);
    }
}

Json plansJson()
{
    Json plans = Json::array();
    for (const PayPlan &p : payPlans()) {
        Json plan{{"code", p.code}, {"name", p.name}, {"durationDays", p.days}, {"etbMinor", p.etb}};
        if (p.usd)
            plan["usdMinor"] = *p.usd;
        if (p.inr)
            plan["inrMinor"] = *p.inr;
        plan["rails"] = p.rails;
        plans.push_back(std::move(plan));
    }
    return plans;
}

Json railsJson(State &state)
{
    auto &area = state.data<PaymentsArea>();
    const bool demo = state.options().demo;
    return Json{{"ethiopia", {{"payee", {{"name", "Quintaro Media PLC"}, {"number", "0911 234 567"}}}}},
                {"india", {{"available", area.india.value_or(demo)}}},
                {"world", {{"available", area.world.value_or(demo)}}}};
}

Json patreonJson(State &state, const std::optional<std::string> &user)
{
    Json info{{"available", true}, {"creatorUrl", "https://patreon.quintaro.test/quintaro"},
              {"monthlyPriceUsdMinor", 199}};
    if (user) {
        const PayPatreon p = state.data<PaymentsArea>().patreon[*user];
        info["linked"] = p.linked;
        info["active"] = p.active;
    }
    return info;
}

std::optional<std::string> redirectFor(const PaymentsArea &area, const std::string &id, const std::string &origin,
                                       bool tls)
{
    if (area.redirectForm == "none")
        return std::nullopt;
    if (area.redirectForm == "http")
        return std::string("http://") + kPayTestHost + "/pay/" + id;
    if (area.redirectForm == "javascript")
        return std::string("javascript:alert(1)");
    return tls ? origin + "/pay/" + id : std::string("https://") + kPayTestHost + "/pay/" + id;
}

// The signed-in user, or none with 401 written. Call with the lock held.
std::optional<std::string> payUser(const httplib::Request &request, httplib::Response &response, State &state)
{
    auto user = sessionUser(request, state);
    if (!user)
        sendError(response, 401, "Unauthorized");
    return user;
}

// The user's own order of the path, or none with 404 written.
PayOrder *ownOrder(const httplib::Request &request, httplib::Response &response, State &state,
                   const std::string &user)
{
    PayOrder *order = state.data<PaymentsArea>().order(request.matches.str(1));
    if (!order || order->user != user) {
        sendError(response, 404, "order not found");
        return nullptr;
    }
    return order;
}

// A member of a request body, null when the body is no object or lacks it.
const Json &payMember(const Json &body, const char *key)
{
    static const Json none;
    if (!body.is_object())
        return none;
    const auto it = body.find(key);
    return it == body.end() ? none : *it;
}

const Json *boolMember(const Json &body, const char *key)
{
    const Json &value = payMember(body, key);
    return value.is_boolean() ? &value : nullptr;
}

void addPaymentsRoutes(Routes &routes, State &state)
{
    const bool tls = state.options().tls;

    routes.Get("/svc/api/payments/config", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = payUser(request, response, state);
        if (!user)
            return;
        auto &area = state.data<PaymentsArea>();
        const auto membership = area.memberships.find(*user);
        Json open = nullptr;
        for (auto it = area.orders.rbegin(); it != area.orders.rend(); ++it)
            if (it->user == *user && !it->paid() && !it->dead()) {
                open = it->toJson();
                break;
            }
        sendJson(response, Json{{"plans", plansJson()},
                                {"rails", railsJson(state)},
                                {"patreon", patreonJson(state, user)},
                                {"membership", membership != area.memberships.end()
                                                   ? membership->second
                                                   : Json{{"active", false}, {"lifetime", false}}},
                                {"supportUrl", "https://t.me/quintaro_support"},
                                {"openOrder", open}});
    });

    routes.Get("/svc/api/payments/plans", [&state](const auto &, auto &response) {
        auto guard = state.lock();
        sendJson(response, Json{{"plans", plansJson()},
                                {"rails", railsJson(state)},
                                {"patreon", patreonJson(state, std::nullopt)},
                                {"supportUrl", "https://t.me/quintaro_support"}});
    });

    routes.Post("/svc/api/payments/orders", [&state, tls](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        const auto user = payUser(request, response, state);
        if (!user)
            return;
        if (!body->is_object() || !payMember(*body, "planCode").is_string() || !payMember(*body, "rail").is_string())
            return sendError(response, 400, "planCode and rail must be texts");
        const PayPlan *plan = payPlan(payMember(*body, "planCode").get<std::string>());
        const std::string rail = payMember(*body, "rail").get<std::string>();
        if (!plan)
            return sendError(response, 400, "unknown plan");
        if (rail != "ethiopia" && rail != "india" && rail != "world")
            return sendError(response, 400, "unknown rail");
        auto &area = state.data<PaymentsArea>();
        const bool demo = state.options().demo;
        const bool open = rail == "ethiopia" || (rail == "india" ? area.india.value_or(demo) : area.world.value_or(demo));
        const std::optional<long long> price = rail == "ethiopia" ? std::optional(plan->etb)
                                               : rail == "india"  ? plan->inr
                                                                  : plan->usd;
        if (!open || !sellsOn(*plan, rail) || !price)
            return sendError(response, 409, "this plan cannot be bought this way now");
        PayOrder order;
        order.id = "ord-" + std::to_string(area.nextOrder++);
        order.user = *user;
        order.planCode = plan->code;
        order.rail = rail;
        order.amountMinor = *price;
        order.currency = rail == "ethiopia" ? "ETB" : rail == "india" ? "INR" : "USD";
        order.expiresAt = payInDays(1);
        if (rail != "ethiopia")
            order.redirectUrl = redirectFor(area, order.id, catalogue::imageOrigin(request, tls), tls);
        area.orders.push_back(order);
        sendJson(response, Json{{"order", order.toJson()}});
    });

    routes.Get("/svc/api/payments/orders/([^/]+)", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = payUser(request, response, state);
        if (!user)
            return;
        PayOrder *order = ownOrder(request, response, state, *user);
        if (!order)
            return;
        if (!order->script.empty()) {
            const std::string next = order->script.front();
            order->script.pop_front();
            moveOrder(state, *order, next);
        }
        sendJson(response, Json{{"order", order->toJson()}});
    });

    routes.Post("/svc/api/payments/orders/([^/]+)/proof", [&state](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        const auto user = payUser(request, response, state);
        if (!user)
            return;
        PayOrder *order = ownOrder(request, response, state, *user);
        if (!order)
            return;
        if (!body->is_object() || !payMember(*body, "reference").is_string() || payMember(*body, "reference").get<std::string>().empty())
            return sendError(response, 400, "reference must be a text");
        if (order->paid() || order->dead())
            return sendError(response, 409, "this order is closed");
        order->reference = payMember(*body, "reference").get<std::string>();
        order->status = "verifying";
        if (state.options().demo) {
            order->script.assign(kDemoChecksToPay - 1, "verifying");
            order->script.push_back("paid");
        }
        sendJson(response, Json{{"ok", true}});
    });

    routes.Get("/svc/api/payments/patreon/status", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const auto user = payUser(request, response, state);
        if (!user)
            return;
        sendJson(response, patreonJson(state, user));
    });

    routes.Post("/svc/api/payments/patreon/start", [&state](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        const auto user = payUser(request, response, state);
        if (!user)
            return;
        if (state.data<PaymentsArea>().patreon[*user].linked)
            return sendError(response, 409, "already linked");
        const std::string back = body->is_object() && payMember(*body, "returnPath").is_string()
                                     ? payMember(*body, "returnPath").get<std::string>()
                                     : "/";
        sendJson(response, Json{{"url", "https://patreon.quintaro.test/oauth?return=" + percentEncoded(back)}});
    });

    routes.Get("/pay/([^/]+)", [&state](const auto &request, auto &response) {
        auto guard = state.lock();
        const PayOrder *order = state.data<PaymentsArea>().order(request.matches.str(1));
        if (!order)
            return sendError(response, 404, "order not found");
        response.set_content("<!doctype html><title>Payment</title><p>Order " + percentEncoded(order->id)
                                 + ": the provider's payment page.</p>",
                             "text/html");
    });

    routes.Post("/__control/payments/rails", [&state](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        auto &area = state.data<PaymentsArea>();
        if (const Json *india = boolMember(*body, "india"))
            area.india = india->get<bool>();
        if (const Json *world = boolMember(*body, "world"))
            area.world = world->get<bool>();
        sendJson(response, railsJson(state));
    });

    routes.Post("/__control/payments/redirect", [&state](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        const std::string form = body->is_object() && payMember(*body, "form").is_string() ? payMember(*body, "form").get<std::string>() : "";
        if (form != "https" && form != "http" && form != "javascript" && form != "none")
            return sendError(response, 400, "form must be https, http, javascript or none");
        auto guard = state.lock();
        state.data<PaymentsArea>().redirectForm = form;
        sendJson(response, Json{{"form", form}});
    });

    routes.Post("/__control/payments/membership", [&state](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        if (!body->is_object() || !payMember(*body, "user").is_string() || !payMember(*body, "membership").is_object())
            return sendError(response, 400, "user and membership are required");
        const std::string user = payMember(*body, "user").get<std::string>();
        if (!payAccount(state, user))
            return sendError(response, 404, "no such user");
        const Json membership = payMember(*body, "membership");
        state.data<PaymentsArea>().memberships[user] = membership;
        setPremium(state, user, membership.value("active", false));
        sendJson(response, membership);
    });

    routes.Post("/__control/payments/patreon", [&state](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        if (!body->is_object() || !payMember(*body, "user").is_string())
            return sendError(response, 400, "user is required");
        const std::string user = payMember(*body, "user").get<std::string>();
        if (!payAccount(state, user))
            return sendError(response, 404, "no such user");
        PayPatreon &p = state.data<PaymentsArea>().patreon[user];
        if (const Json *linked = boolMember(*body, "linked"))
            p.linked = linked->get<bool>();
        if (const Json *active = boolMember(*body, "active"))
            p.active = active->get<bool>();
        sendJson(response, patreonJson(state, user));
    });

    routes.Post("/__control/payments/order", [&state](const auto &request, auto &response) {
        const std::optional<Json> body = readJsonBody(request, response);
        if (!body)
            return;
        auto guard = state.lock();
        if (!body->is_object() || !payMember(*body, "id").is_string())
            return sendError(response, 400, "id is required");
        PayOrder *order = state.data<PaymentsArea>().order(payMember(*body, "id").get<std::string>());
        if (!order)
            return sendError(response, 404, "order not found");
        if (payMember(*body, "script").is_array()) {
            order->script.clear();
            for (const Json &status : payMember(*body, "script"))
                if (status.is_string())
                    order->script.push_back(status.get<std::string>());
        }
        if (payMember(*body, "status").is_string())
            moveOrder(state, *order, payMember(*body, "status").get<std::string>());
        sendJson(response, Json{{"order", order->toJson()}});
    });

    routes.Get("/__control/payments/orders", [&state](const auto &, auto &response) {
        auto guard = state.lock();
        Json orders = Json::array();
        for (const PayOrder &o : state.data<PaymentsArea>().orders)
            orders.push_back(Json{{"id", o.id}, {"user", o.user}, {"status", o.status}, {"rail", o.rail},
                                  {"reference", o.reference}});
        sendJson(response, Json{{"orders", orders}});
    });
}

const AreaRegistrar paymentsRegistrar("payments", addPaymentsRoutes);

} // namespace

} // namespace devsvc
