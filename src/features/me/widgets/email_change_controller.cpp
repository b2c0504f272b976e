/*
 * Walks the e-mail change through its three steps as a small state machine. start() has the first
 * code sent, then submit() runs the request that belongs to m_step and moves the step on once that
 * request returns without throwing. m_busy is true from construction until the first code is out,
 * and again during a submit, so requests do not overlap. After an await the coroutines test that
 * the controller still exists and is still open before they touch its state.
 */
#include "features/me/widgets/email_change_controller.h"

#include "features/me/data/settings_api.h"

EmailChangeController::EmailChangeController(QObject *parent) : QObject(parent) {}

// Setting an equal value emits nothing, so a field bound both ways does not keep notifying itself.
void EmailChangeController::setEmail(const QString &email)
{
    if (email == m_email)
        return;
    m_email = email;
    emit changed();
}

void EmailChangeController::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    emit changed();
}

void EmailChangeController::setAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    emit changed();
}

QString EmailChangeController::title() const
{
    switch (m_step) {
    case VerifyCurrent: return QStringLiteral("Confirm it is you");
    case NewEmail: return QStringLiteral("Your new address");
    case VerifyNew: return QStringLiteral("Confirm the new address");
    }
    return {};
}

QString EmailChangeController::subtitle() const
{
    // Tested before the step: after a failed start m_step is still VerifyCurrent, whose text would
    // claim that a code was sent.
    if (m_startFailed)
        return QStringLiteral("Couldn't send the code. Close and try again.");
    switch (m_step) {
    case VerifyCurrent: return QStringLiteral("We sent a code to ") + account_security::mask(m_email) + QLatin1Char('.');
    case NewEmail: return QStringLiteral("We will send a code there to make sure it reaches you.");
    case VerifyNew:
        return QStringLiteral("We sent a code to ") + account_security::mask(m_address.trimmed()) + QLatin1Char('.');
    }
    return {};
}

QString EmailChangeController::buttonText() const
{
    return m_step == VerifyNew ? QStringLiteral("Change email") : QStringLiteral("Continue");
}

void EmailChangeController::start()
{
    // m_started is never reset, so calling this again, even after a failure, sends no second code.
    if (m_started || !m_open)
        return;
    m_started = true;
    startNow();
}

QCoro::Task<void> EmailChangeController::startNow()
{
    // Becomes null if the controller is destroyed while the request is in flight; no member may be
    // read after the await until it has been checked.
    const QPointer<EmailChangeController> self(this);
    bool ok = true;
    try {
        auto sent = EmailChange::start(client());
        co_await std::move(sent);
    } catch (...) {
        ok = false;
    }
    if (!self || !m_open)
        co_return;
    // A failed start keeps the button busy for good: the viewer closes and opens the sheet anew.
    if (ok)
        m_busy = false;
    else
        m_startFailed = true;
    emit changed();
}

void EmailChangeController::submit()
{
    if (m_busy || m_startFailed || !m_open)
        return;
    submitNow();
}

QCoro::Task<void> EmailChangeController::submitNow()
{
    const QPointer<EmailChangeController> self(this);
    m_busy = true;
    emit changed();
    const Step step = m_step;
    bool failed = false;
    try {
        if (step == VerifyCurrent) {
            auto sent = EmailChange::verifyCurrent(m_code.trimmed(), client());
            co_await std::move(sent);
            if (!self || !m_open)
                co_return;
            // m_code serves both code steps, so the used code must not turn up in the field for
            // the next one.
            m_code.clear();
            m_step = NewEmail;
        } else if (step == NewEmail) {
            auto sent = EmailChange::requestNew(m_address.trimmed(), client());
            co_await std::move(sent);
            if (!self || !m_open)
                co_return;
            m_code.clear();
            m_step = VerifyNew;
        } else {
            auto sent = EmailChange::confirm(m_code.trimmed(), client());
            const std::optional<QString> named = co_await std::move(sent);
            if (!self || !m_open)
                co_return;
            // Falls back to the typed address when the answer names none. It has to be taken
            // before close(), which empties m_address.
            const QString address = named.value_or(m_address.trimmed());
            m_busy = false;
            emit emailChanged(address);
            emit closeRequested();
            emit snack(QStringLiteral("Email updated"), false);
            // A closeRequested handler may have closed the controller already; this call then
            // returns at its guard.
            close();
            co_return;
        }
    } catch (...) {
        failed = true;
    }
    if (!self || !m_open)
        co_return;
    // m_step has not moved, so the next submit() repeats the same step, with the typed address
    // kept.
    if (failed) {
        m_code.clear();
        emit snack(step == NewEmail ? QStringLiteral("Couldn't send the code") : QStringLiteral("Wrong code"), true);
    }
    m_busy = false;
    emit changed();
}

void EmailChangeController::close()
{
    if (!m_open)
        return;
    // Nothing sets this back to true: a controller serves one showing of the sheet.
    m_open = false;
    m_code.clear();
    m_address.clear();
    emit changed();
}

#include "moc_email_change_controller.cpp"
