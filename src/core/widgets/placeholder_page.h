#pragma once

#include <QString>

class Navigator;

// Pushes a page that names a screen whose part has not landed yet, with a way back; detail is a
// line under the name. Returns the route id, or -1 when nothing was pushed.
int pushPlaceholderPage(Navigator *navigator, const QString &name, const QString &detail = {});
