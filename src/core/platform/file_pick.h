#pragma once

#include "core/platform/platform_exception.h"
#include "core/platform/platform_reports.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <optional>
#include <type_traits>

// Lets one native chooser be open at a time. A second request while one is open yields none at
// once instead of waiting. A chooser that never answers frees the lock after the guard time and
// files one error report; its late answer still reaches its caller but no longer unlocks a
// chooser opened after it.
class FilePick : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kGuard = std::chrono::seconds(600);

    explicit FilePick(std::chrono::milliseconds guard = kGuard, PlatformErrorReporter report = reportPlatformError,
                      QObject *parent = nullptr);

    static FilePick &instance();

    bool busy() const { return m_busy; }

    // picker opens a chooser and yields its result or none (a QCoro::Task<std::optional<T>>).
    // Yields the picker's result, or none when another chooser is open or the platform refuses
    // because one is already active; any other failure is raised again.
    template<typename Picker>
    std::invoke_result_t<Picker &> once(Picker picker)
    {
        if (m_busy)
            co_return std::nullopt;
        const quint64 token = begin();
        QPointer<FilePick> self(this);
        try {
            auto result = co_await picker();
            if (self)
                self->end(token);
            co_return result;
        } catch (const PlatformException &e) {
            if (self)
                self->end(token);
            if (e.code() != QLatin1String("already_active"))
                throw;
        } catch (...) {
            if (self)
                self->end(token);
            throw;
        }
        co_return std::nullopt; // the platform's own chooser was already open
    }

private:
    quint64 begin();
    void end(quint64 token);
    void expire();

    PlatformErrorReporter m_report;
    QTimer m_guard;
    bool m_busy = false;
    quint64 m_token = 0;
};
