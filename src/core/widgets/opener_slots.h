#pragma once

#include "core/utils/owned_slot.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// Openers of other features' pages for features that may not link them: home fills `openTitle`
// (home links collection, so collection rows open titles through it); profile fills
// `openUserProfile` (profile links collection for its list cards, so list bylines open
// profiles through it).
class OpenerSlots
{
public:
    // (view, contentId (none for a title without one), title, backdropUrl): pushes the title's
    // detail page beside the view.
    using OpenTitle = OwnedSlot<void(QQuickItem *, std::optional<qint64>, std::optional<QString>,
                                     std::optional<QString>)>;

    static OpenTitle &openTitle();

    // (view, name, handle, avatarUrl): pushes the member's public profile beside the view; does
    // nothing for an empty handle.
    using OpenUserProfile = OwnedSlot<void(QQuickItem *, std::optional<QString>, QString, std::optional<QString>)>;

    static OpenUserProfile &openUserProfile();

private:
    OpenerSlots() = delete;
};

// The same openers for views.
class PageOpeners : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static PageOpeners *create(QQmlEngine *, QJSEngine *);

    // An id of 0 or below opens the page without an id; an empty backdrop passes none.
    Q_INVOKABLE void openTitle(QQuickItem *context, qint64 contentId, const QString &title,
                               const QString &backdropUrl = {});
    // An empty name or avatar passes none.
    Q_INVOKABLE void openUserProfile(QQuickItem *context, const QString &name, const QString &handle,
                                     const QString &avatarUrl = {});

private:
    PageOpeners() = default;
};
