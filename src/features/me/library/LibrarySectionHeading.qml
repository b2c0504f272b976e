import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// A section's label in spaced capitals and, when given, its action at the right.
Item {
    id: root
    property string label
    property string actionText
    signal action()

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(labelText.implicitHeight, actionButton.visible ? actionButton.height : 0) + 10

    AppText {
        id: labelText
        anchors.left: parent.left
        anchors.right: actionButton.visible ? actionButton.left : parent.right
        anchors.rightMargin: 8
        y: (root.height - 10 - height) / 2
        text: root.label.toUpperCase()
        font: AppTypography.body(11, { weight: 600, letterSpacing: 2.2 })
        color: AppColors.alpha(AppColors.muted, 0.7)
        elide: Text.ElideRight
    }
    Tactile {
        id: actionButton
        objectName: "sectionAction"
        visible: root.actionText.length > 0
        anchors.right: parent.right
        y: (root.height - 10 - height) / 2
        width: actionLabel.implicitWidth + 8
        height: actionLabel.implicitHeight + 8
        pressedScale: 0.955
        focusRadius: 6
        Accessible.role: Accessible.Button
        Accessible.name: root.actionText
        onTap: root.action()
        AppText {
            id: actionLabel
            anchors.centerIn: parent
            text: root.actionText
            font: AppTypography.body(12, { weight: 500 })
            color: AppColors.accent
        }
    }
}
