#pragma once

#include "core/update/update_download.h"
#include "core/update/update_info.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class UpdateCheck;

// The state behind the update banner: what it shows of the current offer (nothing, the card, or
// the strip of a background download), and the messages that tell how a background download
// ended.
class UpdateBannerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    // The offer the card shows; kept after the offer is cleared so the card fades out whole.
    Q_PROPERTY(UpdateInfo offer READ offer NOTIFY changed)
    Q_PROPERTY(bool hasFraction READ hasFraction NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString stripPercent READ stripPercent NOTIFY changed)
    Q_PROPERTY(QString stripLabel READ stripLabel NOTIFY changed)

public:
    enum Mode { Empty, Strip, Card };
    Q_ENUM(Mode)

    explicit UpdateBannerState(QObject *parent = nullptr);
    UpdateBannerState(UpdateDownload &download, UpdateCheck &check, QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    Mode mode() const;
    UpdateInfo offer() const { return m_shown; }
    bool hasFraction() const;
    double fraction() const;
    QString stripPercent() const;
    QString stripLabel() const;

    // The strip's tap: the card comes back.
    Q_INVOKABLE void expand();

signals:
    void changed();
    void viewChanged();

private:
    void onOffer();
    void onDownload();
    std::optional<int> percent() const;

    UpdateDownload &m_download;
    UpdateCheck &m_check;
    QPointer<QQuickItem> m_view;
    UpdateStage::Value m_lastStage;
    UpdateInfo m_shown;
};
