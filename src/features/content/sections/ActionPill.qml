import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A large action of the detail page: icon and label side by side; disabled without an action.
PressSurface {
    id: root
    property string label
    property color fill: AppColors.control
    property color textColour: AppColors.fg
    property color borderColour: "transparent"
    property bool bold: false
    property bool enabledAction: true
    property Component glyph

    signal activated()

    implicitHeight: 48
    pressedScale: enabledAction ? 0.97 : 1
    onTap: if (enabledAction) root.activated()
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: root.tap()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.fill
        border.width: root.borderColour.a > 0 ? 1 : 0
        border.color: root.borderColour
        // The row takes its width from its parts, and the label's room from the pill alone: a
        // width read back from the row itself never settles.
        Row {
            anchors.centerIn: parent
            spacing: 8
            Loader {
                id: iconLoader
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.glyph
            }
            AppText {
                objectName: "pillLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, root.width - 24 - (iconLoader.item ? iconLoader.width + 8 : 0)))
                text: root.label
                font: AppTypography.head(14.5, { weight: root.bold ? 700 : 600, letterSpacing: 0 })
                color: root.textColour
                elide: Text.ElideRight
            }
        }
    }
}
