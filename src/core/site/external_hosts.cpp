/*
 * Gives out host names fixed at build time; each macro must expand to a string literal, because
 * QStringLiteral accepts nothing else.
 */
#include "core/site/external_hosts.h"

QString youTubeHost()
{
    return QStringLiteral(QUINTARO_YOUTUBE_HOST);
}

QString youTubeShortHost()
{
    return QStringLiteral(QUINTARO_YOUTUBE_SHORT_HOST);
}

QString telegramShortHost()
{
    return QStringLiteral(QUINTARO_TELEGRAM_SHORT_HOST);
}

QString telegramSecondHost()
{
    return QStringLiteral(QUINTARO_TELEGRAM_SECOND_HOST);
}

QString telegramWebHost()
{
    return QStringLiteral(QUINTARO_TELEGRAM_WEB_HOST);
}
