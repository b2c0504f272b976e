#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
#include <QQuickItem>

// The one opener of a title's detail page: it lands on the navigator nearest to `context` (beside
// the sidebar for a card inside the content area, over the whole shell for the shell itself).
// Until the detail page lands, the page shown is a placeholder that names the title.
void openContentDetail(QQuickItem *context, qint64 contentId, const std::optional<QString> &title = std::nullopt,
                       const std::optional<QString> &backdropUrl = std::nullopt);

// Fills the openers that features home links call back through (their rows open titles).
void installHomeEntryPoints();

class TitleOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static TitleOpener *create(QQmlEngine *, QJSEngine *);

    // options: title, backdropUrl (texts).
    Q_INVOKABLE void openContentDetail(QQuickItem *context, qint64 contentId, const QVariantMap &options = {});

private:
    TitleOpener() = default;
};
