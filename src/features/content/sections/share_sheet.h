#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// Opens the share sheet of one thing (a review, a person, a studio, a profile) over the window:
// "Copy link" puts the link on the clipboard, "More" hands the title and link to the desktop's
// share. Completes when the sheet closes.
QCoro::Task<void> showShareSheet(QQuickItem *context, QString title, QString url);

class ShareSheetOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ShareSheetOpener *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void show(QQuickItem *context, const QString &title, const QString &url);
    // The root address of the service's web site.
    Q_INVOKABLE static QString siteRoot();
    // The link as plain text on the clipboard.
    Q_INVOKABLE static void copyLink(const QString &url);
    // The desktop's share of the title, a line break and the link; where the desktop has none
    // the text went on the clipboard, and the viewer is told so.
    Q_INVOKABLE static void systemShare(QQuickItem *context, const QString &title, const QString &url);
    // What "More" shares: the title, a line break and the link.
    static QString shareText(const QString &title, const QString &url);

private:
    ShareSheetOpener() = default;
};
