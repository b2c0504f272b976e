#pragma once

#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class DownloadStore;

// The two stored download preferences: the quality the viewer last picked in the download sheet
// and the Wi-Fi-only flag (only read; nothing writes it). Read once per run, then kept.
class DownloadPrefs : public QObject
{
    Q_OBJECT

public:
    static constexpr char kQualityKey[] = "qn:downloadQuality:v1";
    static constexpr char kWifiOnlyKey[] = "qn:downloadWifiOnly:v1";

    explicit DownloadPrefs(DownloadStore &store, QObject *parent = nullptr);
    static DownloadPrefs &instance();

    QCoro::Task<void> load();
    QCoro::Task<void> rememberQuality(std::optional<QString> label);

    bool loaded() const { return m_loaded; }
    bool wifiOnly() const { return m_wifiOnly; }
    std::optional<QString> quality() const { return m_quality; }

signals:
    void changed();

private:
    QCoro::Task<void> readStored();

    DownloadStore &m_store;
    bool m_loaded = false;
    bool m_wifiOnly = false;
    std::optional<QString> m_quality;
    SharedTask<void> m_loading;
};
