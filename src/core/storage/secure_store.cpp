#include "core/storage/secure_store.h"

#include "core/storage/app_locations.h"
#include "core/utils/later_delete.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// A short reason from the keychain's own error kind; the job's text is added for detail (it
// names the backend's complaint, never the stored value).
QString reasonOf(const QKeychain::Job &job)
{
    QString kind;
    switch (job.error()) {
    case QKeychain::NoError: return {};
    case QKeychain::EntryNotFound: kind = QStringLiteral("entry not found"); break;
    case QKeychain::CouldNotDeleteEntry: kind = QStringLiteral("could not delete the entry"); break;
    case QKeychain::AccessDeniedByUser: kind = QStringLiteral("access denied by the user"); break;
    case QKeychain::AccessDenied: kind = QStringLiteral("access denied"); break;
    case QKeychain::NoBackendAvailable: kind = QStringLiteral("no secure store available"); break;
    case QKeychain::NotImplemented: kind = QStringLiteral("not implemented"); break;
    case QKeychain::OtherError: kind = QStringLiteral("secure store error"); break;
    }
    const QString detail = job.errorString();
    return detail.isEmpty() ? kind : kind + QStringLiteral(" (") + detail + QLatin1Char(')');
}

// The jobs report through their finished signal; awaiting it keeps the event loop running
// instead of nesting one.
template<typename J>
QCoro::Task<void> run(J &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plaintext file
    job.start(); // starts on a queued call, so the signal cannot pass before the await
    co_await qCoro(&job, &QKeychain::Job::finished);
}

} // namespace

SecureStore::SecureStore(QString service) : m_service(std::move(service)) {}

SecureStore &SecureStore::instance()
{
    static SecureStore store(AppLocations::keychainService());
    return store;
}

QCoro::Task<SecureStore::Read> SecureStore::read(const QString &key) const
{
    LaterPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_service));
    job->setKey(key);
    co_await run(*job);
    Read result;
    if (job->error() == QKeychain::NoError) {
        result.ok = true;
        result.value = job->textData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        result.ok = true;
    } else {
        result.error = reasonOf(*job);
    }
    co_return result;
}

QCoro::Task<SecureStore::Write> SecureStore::write(const QString &key, const QString &value) const
{
    LaterPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_service));
    job->setKey(key);
    job->setTextData(value);
    co_await run(*job);
    co_return Write{job->error() == QKeychain::NoError, reasonOf(*job)};
}

QCoro::Task<SecureStore::Write> SecureStore::remove(const QString &key) const
{
    LaterPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_service));
    job->setKey(key);
    co_await run(*job);
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return Write{true, {}};
    co_return Write{false, reasonOf(*job)};
}
