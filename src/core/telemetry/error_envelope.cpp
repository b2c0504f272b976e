/*
 * Turns one error into the JSON report sent to the service and repairs reports read back from the
 * spool. build() takes plain fields, adds the platform and system text itself, and passes message
 * and stack through clip(). withNumericSeverity() brings spooled entries to the integer severity
 * that build() writes. The functions keep no state, so they need no order of calls.
 */
#include "core/telemetry/error_envelope.h"

#include "core/api/api_exception.h"
#include "core/utils/decimal.h"

#include <QSysInfo>

#include <cmath>

Json ErrorEnvelope::build(const Fields &f)
{
    auto textOrNull = [](const std::optional<QString> &text) {
        return text ? Json(text->toStdString()) : Json(nullptr);
    };
    // The limit applies to the joined text, so a long context takes room from the error that
    // follows it.
    const QString message = f.context.isEmpty() ? f.error : f.context + QStringLiteral(": ") + f.error;
    Json envelope = Json::object();
    envelope["install_id"] = textOrNull(f.installId);
    // An empty user id is sent as null, the same as nobody signed in.
    envelope["user_id"] = textOrNull(f.userId && !f.userId->isEmpty() ? f.userId : std::nullopt);
    envelope["surface"] = f.surface.toStdString();
    envelope["platform"] = platformName().toStdString();
    envelope["os"] = osVersion().toStdString();
    envelope["app_version"] = f.versionName.toStdString();
    envelope["build"] = f.buildNumber;
    envelope["severity"] = f.severity;
    envelope["message"] = clip(message, kMessageLimit).toStdString();
    envelope["stack"] = f.stack ? Json(clip(*f.stack, kStackLimit).toStdString()) : Json(nullptr);
    envelope["at"] = isoUtc(f.at).toStdString();
    return envelope;
}

QString ErrorEnvelope::clip(const QString &text, int n)
{
    if (text.size() <= n)
        return text;
    // The early return guarantees a unit at index n. With n = 2000 and a pair at indexes 1999 and
    // 2000, the cut moves to 1999; otherwise 2000 units stay and the ellipsis makes 2001.
    qsizetype cut = n;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

QString ErrorEnvelope::isoUtc(const QDateTime &time)
{
    // Qt keeps milliseconds only, so the six-digit form for non-zero microseconds never arises.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

Json ErrorEnvelope::withNumericSeverity(const Json &entry)
{
    const Json &severity = jsonAt(entry, "severity");
    // Integers pass unchanged, with no check against the three known levels.
    if (severity.is_number_integer())
        return entry;
    Json copy = entry;
    if (severity.is_number_float()) {
        // Fractions drop toward zero, so 17.9 becomes 17; infinity and NaN fall back to 17.
        const double whole = std::trunc(severity.get<double>());
        copy["severity"] = std::isfinite(whole) ? Json(qint64(whole)) : Json(17);
        return copy;
    }
    // A value that is neither number nor string is compared by its JSON text, so null becomes
    // "null" and ends as 17.
    const QString text = severity.is_string() ? toQString(severity).trimmed().toLower()
                                              : QString::fromStdString(severity.dump()).trimmed().toLower();
    if (text == u"fatal")
        copy["severity"] = 21;
    else if (text == u"warning")
        copy["severity"] = 13;
    else
        copy["severity"] = 17;
    return copy;
}

QString ErrorEnvelope::versionNameOf(const QString &version)
{
    // The last plus sign splits the text, here and in buildNumberOf(), so both halves agree even
    // when the name itself contains one.
    const qsizetype plus = version.lastIndexOf(u'+');
    return plus < 0 ? version : version.left(plus);
}

int ErrorEnvelope::buildNumberOf(const QString &version)
{
    const qsizetype plus = version.lastIndexOf(u'+');
    if (plus < 0)
        return 0;
    // Only digits make a build number: no sign, no space.
    return parseDecimal<int>(QStringView(version).mid(plus + 1), DecimalSign::None).value_or(0);
}

QString ErrorEnvelope::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::productType();
#endif
}

QString ErrorEnvelope::osVersion()
{
    return QSysInfo::prettyProductName();
}

QString ErrorEnvelope::errorText(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&error))
        return api->toString();
    if (const auto *transport = dynamic_cast<const TransportError *>(&error))
        return transport->toString();
    return QString::fromUtf8(error.what());
}

QString ErrorEnvelope::errorText(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is answered first.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // Caught by reference, the exception keeps its real type, which the casts in the other
        // overload depend on.
        return errorText(e);
    } catch (...) {
        return QStringLiteral("a non-standard exception");
    }
}
