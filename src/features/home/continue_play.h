#pragma once

#include "core/session/continue_entry.h"

#include <QCoroTask>

class QQuickItem;

// Resuming a title of the continue-watching row: a finished download of it (or of that episode)
// plays from disk; otherwise it streams. Nothing happens when the card has left the screen by the
// time the downloads have answered.
QCoro::Task<void> resumeContinueEntry(QQuickItem *card, ContinueEntry entry);
