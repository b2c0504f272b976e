#pragma once

#include <QUrl>

// Hands a link to the application the desktop has for it (the browser for "https", the Telegram
// application for "tg"). Returns whether the desktop took it.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool openExternal(const QUrl &url) = 0;
};

// Through QDesktopServices: the desktop's handler of the scheme (xdg-open here), or a handler the
// program registered for that scheme with QDesktopServices::setUrlHandler.
class SystemUrlOpener final : public UrlOpener
{
public:
    static SystemUrlOpener &instance();
    bool openExternal(const QUrl &url) override;
};
