#include "core/stream/premium_status.h"

#include "core/api/api_client.h"

#include <QJSEngine>
#include <QPointer>

namespace {

constexpr char kStatusPath[] = "/api/premium/download/status";

bool running(const SharedTask<void> &task)
{
    return task.isValid() && !task.isFinished();
}

} // namespace

PremiumStatus::PremiumStatus(ApiClient &client, QObject *parent) : QObject(parent), m_client(client)
{
}

PremiumStatus &PremiumStatus::instance()
{
    static auto *status = new PremiumStatus(ApiClient::instance());
    return *status;
}

PremiumStatus *PremiumStatus::create(QQmlEngine *, QJSEngine *)
{
    auto *status = &instance();
    QJSEngine::setObjectOwnership(status, QJSEngine::CppOwnership);
    return status;
}

QCoro::Task<void> PremiumStatus::refresh()
{
    if (!running(m_inFlight) || m_inFlightGeneration != m_generation) {
        m_inFlightGeneration = m_generation;
        m_inFlight = SharedTask<void>(fetch(m_generation, running(m_superseded) ? m_superseded : SharedTask<void>()));
    }
    const SharedTask<void> shared = m_inFlight;
    co_await shared;
}

QCoro::Task<void> PremiumStatus::fetch(int generation, SharedTask<void> superseded)
{
    QPointer<PremiumStatus> self(this);
    ApiClient &client = m_client;
    // The client shares a GET that is under way for the same URL; a request of the session
    // before clear() must end before this one is sent, or its answer would be taken for ours.
    if (superseded.isValid())
        co_await superseded;
    if (!self || self->m_generation != generation)
        co_return;

    bool premium = false;
    bool linked = false;
    try {
        const Json answer = co_await client.getJson(QString::fromLatin1(kStatusPath));
        const Json object = answer.is_object() ? answer : Json::object();
        premium = jsonBool(object, "premium", false);
        linked = jsonBool(object, "linked", false);
    } catch (const ApiException &e) {
        const auto status = e.status();
        if (!status || *status < 400 || *status > 499)
            co_return;
    } catch (const std::exception &) {
        // A value that is not a boolean: keep what is known.
        co_return;
    }
    // A sign-out (or the object's end) while the request ran: the answer is someone else's.
    if (!self || self->m_generation != generation)
        co_return;
    self->set(true, premium, linked);
}

void PremiumStatus::setTelegramLinked(bool linked)
{
    if (linked != m_linked)
        set(m_known, m_premium, linked);
}

void PremiumStatus::clear()
{
    ++m_generation;
    if (running(m_inFlight))
        m_superseded = m_inFlight;
    m_inFlight = {};
    set(false, false, false);
}

void PremiumStatus::set(bool known, bool premium, bool linked)
{
    if (known == m_known && premium == m_premium && linked == m_linked)
        return;
    m_known = known;
    m_premium = premium;
    m_linked = linked;
    emit changed();
}

#include "moc_premium_status.cpp"
