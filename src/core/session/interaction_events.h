#pragma once

#include "core/session/interaction.h"

#include <QObject>

#include <optional>

// Broadcaster of single mark changes and wholesale reloads, for screens that keep their own
// lists or counters of marked titles and cannot simply re-read the store's sets.
class InteractionEvents : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int serial READ serial NOTIFY changed)

public:
    explicit InteractionEvents(QObject *parent = nullptr) : QObject(parent) {}

    static InteractionEvents &instance();

    // The last change, or none after a wholesale reload: a listener then rebuilds everything.
    const std::optional<InteractionChange> &last() const { return m_last; }
    // Raised on every announcement, so two equal changes in a row still notify.
    int serial() const { return m_serial; }

    void announce(const InteractionChange &change);
    void wholesale();

signals:
    void changed();

private:
    std::optional<InteractionChange> m_last;
    int m_serial = 0;
};
