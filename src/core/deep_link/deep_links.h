#pragma once

#include "core/utils/owned_slot.h"

#include <QString>

#include <functional>
#include <optional>

class LinkChannel;

// Links to a title's page on the service's own site, turned into the title id and handed to
// whoever holds onTitle (the shell while it exists).
class DeepLinks
{
public:
    // The opener of a linked title; the shell fills it while it exists.
    using TitleSlot = OwnedSlot<void(qint64 id)>;
    static TitleSlot &onTitle();

    // Installs the channel handler and delivers the launch link; never fails.
    static void start(LinkChannel &channel);
    static void start();
    // Removes the channel handler; onTitle stays with its owner.
    static void stop();

    static std::optional<qint64> contentIdOf(const std::optional<QString> &link);
    static void deliver(const std::optional<QString> &link);

private:
    DeepLinks() = delete;
};
