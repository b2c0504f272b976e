#pragma once

#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

// The class of a transport failure. Only the names are observable (fault classes, text forms).
enum class ApiFailure { none, unknown, timeout, tls, offline, malformed, server };

QString apiFailureName(ApiFailure failure);   // "timeout"
QString apiFailureText(ApiFailure failure);   // "ApiFailure.timeout"

// A failure below HTTP: no answer, or no usable one. Its text is short and built from the kind
// alone, never from the platform's error text (which carries the URL).
class TransportError : public std::exception
{
public:
    enum class Kind {
        timeout,   // one of the connect, head or body limits ran out
        tls,       // handshake or certificate refused
        socket,    // refused, reset, host not found, closed early
        protocol,  // the answer was not valid HTTP
    };

    TransportError(Kind kind, QString detail);

    Kind kind() const { return m_kind; }
    // Short text: what went wrong, e.g. "connection refused"; never a URL or a header value.
    QString detail() const { return m_detail; }
    // "TransportError(<detail>)"
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_detail;
    std::string m_what;
};

// The one error the API client's operations raise.
class ApiException : public std::exception
{
public:
    explicit ApiException(QString message,
                          std::optional<int> status = std::nullopt,
                          std::optional<std::chrono::seconds> retryAfter = std::nullopt,
                          ApiFailure failure = ApiFailure::none);

    // The server's message, "HTTP " + status, "Network error: " + the last error, or a caller's text.
    QString message() const { return m_message; }
    // The status of a non-2xx answer; absent for transport failures.
    std::optional<int> status() const { return m_status; }
    // A whole-second Retry-After of a non-2xx answer below 500.
    std::optional<std::chrono::seconds> retryAfter() const { return m_retryAfter; }
    ApiFailure failure() const { return m_failure; }

    // "status=<n>" with a status, else "reason=<failure name>".
    QString faultClass() const;
    // "ApiException(<message>)" or "ApiException(<message>, <status>)".
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

    // Classifies the last error of a failed request (see the order in the .cpp).
    static ApiFailure failureOf(std::exception_ptr error);

private:
    QString m_message;
    std::optional<int> m_status;
    std::optional<std::chrono::seconds> m_retryAfter;
    ApiFailure m_failure;
    std::string m_what;
};
