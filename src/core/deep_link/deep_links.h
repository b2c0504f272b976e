#pragma once

#include <QString>

#include <functional>
#include <optional>

class LinkChannel;

// Links to a title's page on the service's own site, turned into the title id and handed to
// whoever holds onTitle (the shell while it exists).
class DeepLinks
{
public:
    using TitleOpener = std::function<void(qint64 id)>;

    // The slot the shell fills; a token identifies the filler so only it empties the slot.
    static void setOnTitle(TitleOpener opener, const void *owner);
    static const void *onTitleOwner();
    static bool hasOnTitle();

    // Installs the channel handler and delivers the launch link; never fails.
    static void start(LinkChannel &channel);
    static void start();
    // Removes the channel handler and empties onTitle.
    static void stop();

    static std::optional<qint64> contentIdOf(const std::optional<QString> &link);
    static void deliver(const std::optional<QString> &link);

    // Which hosts are the site's own; the default asks the compiled-in site settings.
    static void setSiteHostPredicate(std::function<bool(const QString &host)> predicate);

private:
    DeepLinks() = delete;
};
