#pragma once

#include <QByteArray>

// The page the browser shows when it has come back to the loopback listener. It says
// "You're signed in" only when a session came back; a callback that carries an error gets a
// page that says so. Either way its script replaces the page's own address (which carries the
// session) in the browser's history and tries to close the tab.
QByteArray signInPage(bool sessionCameBack);
