import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// One flat placeholder block. Give it a size, or let the layout size it.
Rectangle {
    color: AppColors.placeholder
    radius: 0
}
