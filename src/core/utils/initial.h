#pragma once

#include <QString>

// The letter a face shows for a name: its first user-perceived character (a surrogate pair or a
// letter with its combining marks stays whole), upper-cased; "?" for an empty text.
QString initialOf(const QString &text);
