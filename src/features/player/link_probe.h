#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class Scheduler;

// Measures the link speed once, in kilobits per second, by reading the service's probe file for
// a short while: none when the probe fails or sees too little data. Never throws.
// origin: the service's web origin; the bounds run on scheduler.
QCoro::Task<std::optional<qint64>> estimateLinkKbps(QString origin, Scheduler &scheduler);
