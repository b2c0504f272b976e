#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// What the device tells about its network and free space. This desktop build can tell neither.
class DownloadDevice
{
public:
    static QCoro::Task<std::optional<bool>> metered() { co_return std::nullopt; }
    static QCoro::Task<std::optional<qint64>> freeBytes(QString folder)
    {
        Q_UNUSED(folder);
        co_return std::nullopt;
    }
};
