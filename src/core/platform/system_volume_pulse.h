#pragma once

#include "core/platform/system_volume.h"

#include <QHash>

#include <memory>
#include <set>

struct pa_context;
struct pa_threaded_mainloop;

// The Linux form: the default output ("sink") of the PulseAudio sound server, which PipeWire's
// pulse server answers for as well. Requests run on the library's own thread and its answers are
// posted back to the thread that owns this object. The connection is made on the first request
// and made again on a later one after it was lost; a server is never started for us.
class PulseSystemVolume final : public SystemVolume
{
    Q_OBJECT

public:
    explicit PulseSystemVolume(QObject *parent = nullptr);
    ~PulseSystemVolume() override;

    QCoro::Task<double> volume() override;
    QCoro::Task<void> setVolume(double fraction) override;

    // What the request threads share: only under the loop's lock.
    struct Request;

private:
    struct Answer;
    QCoro::Task<double> ask(bool write, double fraction);
    void start(Request *request);
    void answer(quint64 id, bool ok, double value);

    // Loop thread, under the loop's lock.
    bool ensureContext();
    void issue(Request *request);
    void finish(Request *request, bool ok, double value = 0);
    void failAll();
    static void onState(pa_context *context, void *self);
    static void onServerInfo(pa_context *context, const struct pa_server_info *info, void *request);
    static void onSinkInfo(pa_context *context, const struct pa_sink_info *info, int eol, void *request);
    static void onSet(pa_context *context, int success, void *request);

    pa_threaded_mainloop *m_loop = nullptr;
    bool m_loopFailed = false;
    pa_context *m_context = nullptr;
    std::set<Request *> m_inFlight;

    // Interface thread.
    quint64 m_nextId = 0;
    QHash<quint64, std::shared_ptr<Answer>> m_answers;
};
