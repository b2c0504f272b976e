#pragma once

#include <QCoroTask>

class QQuickItem;

// Pushes the sign-in page on the navigator nearest to context, as a page of its own, and
// completes when it is closed: true when it closed because someone signed in (the page pops
// itself with true then), false when it was closed otherwise or could not be pushed.
QCoro::Task<bool> openSignIn(QQuickItem *context);
