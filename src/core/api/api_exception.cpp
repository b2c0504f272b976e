/*
 * Gives API failures their text forms and reduces a caught exception to one ApiFailure. Both
 * exception classes build their what() text once, in the constructor, from their own toString().
 * failureOf() rethrows the stored exception to learn its type, and faultClass() reports the status
 * or, without one, the failure's name.
 */
#include "core/api/api_exception.h"

#include "core/utils/json.h"

QString apiFailureName(ApiFailure failure)
{
    switch (failure) {
    case ApiFailure::none: return QStringLiteral("none");
    case ApiFailure::unknown: return QStringLiteral("unknown");
    case ApiFailure::timeout: return QStringLiteral("timeout");
    case ApiFailure::tls: return QStringLiteral("tls");
    case ApiFailure::offline: return QStringLiteral("offline");
    case ApiFailure::malformed: return QStringLiteral("malformed");
    case ApiFailure::server: return QStringLiteral("server");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("unknown");
}

QString apiFailureText(ApiFailure failure)
{
    return QStringLiteral("ApiFailure.") + apiFailureName(failure);
}

// toString() reads m_detail, so m_detail must stay declared before m_what. The stored string also
// keeps the pointer returned by what() valid while the exception lives.
TransportError::TransportError(Kind kind, QString detail)
    : m_kind(kind), m_detail(std::move(detail)), m_what(toString().toStdString())
{
}

QString TransportError::toString() const
{
    return QStringLiteral("TransportError(") + m_detail + QLatin1Char(')');
}

ApiException::ApiException(QString message, std::optional<int> status,
                           std::optional<std::chrono::seconds> retryAfter, ApiFailure failure)
    : m_message(std::move(message)), m_status(status), m_retryAfter(retryAfter), m_failure(failure),
      m_what(toString().toStdString())
{
}

QString ApiException::faultClass() const
{
    // A status wins over the failure: 404 gives "status=404" whatever m_failure holds.
    if (m_status)
        return QStringLiteral("status=") + QString::number(*m_status);
    return QStringLiteral("reason=") + apiFailureName(m_failure);
}

QString ApiException::toString() const
{
    if (m_status)
        return QStringLiteral("ApiException(%1, %2)").arg(m_message, QString::number(*m_status));
    return QStringLiteral("ApiException(%1)").arg(m_message);
}

ApiFailure ApiException::failureOf(std::exception_ptr error)
{
    if (!error)
        return ApiFailure::unknown;
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        switch (e.kind()) {
        case TransportError::Kind::timeout: return ApiFailure::timeout;
        case TransportError::Kind::tls: return ApiFailure::tls;
        case TransportError::Kind::socket:
        case TransportError::Kind::protocol: return ApiFailure::offline;
        }
    } catch (const FormatError &) {
        return ApiFailure::malformed;
    } catch (const ApiException &e) {
        // The status is judged first: 503 is server even when the exception carries another
        // failure. A 404 with ApiFailure::none becomes unknown, so none is not returned from here.
        if (e.status() && *e.status() >= 500)
            return ApiFailure::server;
        return e.failure() != ApiFailure::none ? e.failure() : ApiFailure::unknown;
    } catch (...) {
        return ApiFailure::unknown;
    }
    return ApiFailure::unknown;
}
