#pragma once

#include "core/utils/json.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

// The report envelope the ingestion endpoint reads, and the small rules around it.
class ErrorEnvelope
{
public:
    static constexpr int kMessageLimit = 2'000;
    static constexpr int kStackLimit = 8'000;

    struct Fields {
        std::optional<QString> installId;
        std::optional<QString> userId;
        QString surface;
        QString versionName;
        int buildNumber = 0;
        int severity = 17;
        QString error;
        QString context;
        std::optional<QString> stack;
        QDateTime at;
    };

    // The keys in the order the service reads them: install_id, user_id, surface, platform, os,
    // app_version, build, severity, message, stack, at.
    static Json build(const Fields &fields);

    // The first n UTF-16 units and "…" when longer. A surrogate pair is never split: the cut
    // moves one unit back instead.
    static QString clip(const QString &text, int n);
    // UTC, "2026-01-01T12:00:00.000Z".
    static QString isoUtc(const QDateTime &time);
    // A spooled entry with its severity as a number (13, 17 or 21 from the old text forms).
    static Json withNumericSeverity(const Json &entry);

    // "1.9.9" and 2555 from "1.9.9+2555"; the whole text and 0 without a "+".
    static QString versionNameOf(const QString &version);
    static int buildNumberOf(const QString &version);

    // The system this program really runs on: "windows", "linux", "macos"...
    static QString platformName();
    // The system's own version text.
    static QString osVersion();

    // An error's text form: an ApiException or TransportError as it prints itself, another
    // exception's what().
    static QString errorText(const std::exception &error);
    static QString errorText(const std::exception_ptr &error);
};
