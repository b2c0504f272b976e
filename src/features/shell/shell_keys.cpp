/*
 * Carries Esc, the search key and the back action to whatever lies on top of the shell. While the
 * layout is wide, two shared action slots hold handlers set with the shell's address as token, and
 * the same token is passed to clear them. Esc and back both close an open menu or dialog before a
 * page, and try the root navigator before the inner one.
 */
#include "features/shell/shell_keys.h"

#include "core/navigation/navigator.h"
#include "features/shell/desktop_actions.h"
#include "features/shell/shell_controller.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool isEditableText(QQuickItem *item)
{
    if (!item)
        return false;
    // inherits() also matches derived classes, so Qt Quick Controls' TextField and TextArea count
    // as well.
    if (!item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
        return false;
    return !item->property("readOnly").toBool();
}

} // namespace

ShellKeys::~ShellKeys()
{
    // The Esc and search handlers capture this object, so they must not outlive it in the slots.
    DesktopEscapeAction::slot().clear(&m_shell);
    DesktopSearchAction::slot().clear(&m_shell);
}

void ShellKeys::setWide(bool wide)
{
    if (wide) {
        DesktopEscapeAction::slot().set([this] { escape(); }, &m_shell);
        DesktopSearchAction::slot().set([this] { return m_shell.desktopSearch(); }, &m_shell);
    } else {
        DesktopEscapeAction::slot().clear(&m_shell);
        DesktopSearchAction::slot().clear(&m_shell);
    }
}

void ShellKeys::escape()
{
    QQuickItem *view = m_shell.view();
    QQuickWindow *window = view ? view->window() : nullptr;
    if (QQuickItem *focus = window ? window->activeFocusItem() : nullptr; isEditableText(focus)) {
        focus->setFocus(false);
        // If the field keeps active focus, the window's root item takes it; otherwise the next Esc
        // would stop at the same field again and never reach the pages.
        if (focus->hasActiveFocus())
            window->contentItem()->forceActiveFocus();
        return;
    }
    if (closeOverlay())
        return;
    if (Navigator *root = m_shell.rootNavigator(); root && root->canPop()) {
        root->maybePop();
        return;
    }
    if (Navigator *inner = m_shell.innerNavigator(); inner && inner->canPop())
        inner->maybePop();
}

bool ShellKeys::closeOverlay()
{
    // Menus and dialogs are drawn over the whole window, whichever navigator holds them: one
    // of them closes before any page.
    for (Navigator *navigator : {m_shell.rootNavigator(), m_shell.innerNavigator()}) {
        // With an overlay open in both navigators, one call closes the root's and leaves the inner
        // one for the next call.
        if (navigator && navigator->canPop() && !navigator->topIsPage()) {
            navigator->maybePop();
            return true;
        }
    }
    return false;
}

void ShellKeys::back()
{
    if (closeOverlay())
        return;
    Navigator *root = m_shell.rootNavigator();
    if (root && root->canPop()) {
        root->maybePop();
        return;
    }
    // Over the shell alone, the back action belongs to the inner navigator while it holds a page.
    Navigator *inner = m_shell.innerNavigator();
    // Unlike escape(), this also asks for a shell depth of at least 2; at 0 or 1 the inner
    // navigator stays as it is.
    if (m_shell.depth() >= 2 && inner && inner->canPop())
        inner->maybePop();
}
