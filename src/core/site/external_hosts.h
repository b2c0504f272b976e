#pragma once

#include <QString>

// Public hosts of other services that links from the service point at. Compiled in (CMake
// cache variables of this area); only the patterns that recognise those links read them.

// YouTube's main host ("youtube.com") and its short-link host ("youtu.be").
QString youTubeHost();
QString youTubeShortHost();

// Telegram's short-link host ("t.me"), its second host ("telegram.me") and the alternative web
// host that both are rewritten to for the season buttons.
QString telegramShortHost();
QString telegramSecondHost();
QString telegramWebHost();
