import QtQuick
import Quintaro.Widgets
import Quintaro.Theme

// The theme's divider: 1 px in the border colour.
Rectangle {
    width: parent ? parent.width : 0
    height: AppTheme.dividerThickness
    color: AppTheme.dividerColor
}
