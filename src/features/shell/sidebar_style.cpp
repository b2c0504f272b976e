/*
 * Gives QML one process-wide style object whose row fills come from the dark palette.
 */
#include "features/shell/sidebar_style.h"

#include "core/theme/app_colors.h"

#include <QJSEngine>

SidebarStyle *SidebarStyle::create(QQmlEngine *, QJSEngine *)
{
    static auto *style = new SidebarStyle();
    // Without this the QML engine would own the static object and delete it with itself.
    QJSEngine::setObjectOwnership(style, QJSEngine::CppOwnership);
    return style;
}

QColor SidebarStyle::rowFill(bool hovered, bool selected)
{
    const AppPalette &c = AppPalette::dark();
    if (selected)
        return AppColors::alpha(c.primary, 0.16);
    if (hovered)
        return AppColors::alpha(c.fg, 0.06);
    return Qt::transparent;
}

#include "moc_sidebar_style.cpp"
