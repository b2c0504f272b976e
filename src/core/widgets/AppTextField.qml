import QtQuick
import Quintaro.Widgets
import QtQuick.Templates as T
import Quintaro.Theme

// The theme's text field: a filled pill, amber 1.5 px outline while focused. With a label, the
// label sits where the text goes while the field is empty and unfocused, and floats onto the
// outline at the start when it is focused or filled (the hint shows only then).
T.TextField {
    id: root
    property string hint
    property string label
    readonly property bool labelFloats: label.length > 0
                                        && (activeFocus || text.length > 0 || preeditText.length > 0)

    implicitWidth: 280
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding, 46)
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    font: AppTypography.bodyMedium
    color: AppColors.fg
    selectionColor: AppTheme.selectionColor
    selectedTextColor: AppColors.fg
    placeholderText: hint
    verticalAlignment: TextInput.AlignVCenter

    // The template draws no hint of its own.
    AppText {
        x: root.leftPadding
        width: root.width - root.leftPadding - root.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text.length === 0 && root.preeditText.length === 0
                 && (root.label.length === 0 || root.labelFloats)
        text: root.placeholderText
        font: AppTypography.body(13)
        color: AppColors.muted
        elide: Text.ElideRight
    }
    // The outline opens under the floating label.
    Rectangle {
        objectName: "fieldLabelGap"
        visible: root.labelFloats
        x: floatingLabel.x - 4
        y: 0
        z: 1
        width: floatingLabel.width * floatingLabel.scale + 8
        height: 2
        color: AppColors.card
    }
    AppText {
        id: floatingLabel
        objectName: "fieldLabel"
        visible: root.label.length > 0
        z: 2
        x: root.leftPadding
        transformOrigin: Item.Left
        scale: root.labelFloats ? 0.75 : 1
        // Centred on the outline when floating, on the text line otherwise.
        y: root.labelFloats ? -height / 2 : (root.height - height) / 2
        text: root.label
        font: AppTypography.body(13)
        color: root.labelFloats && root.activeFocus ? AppColors.accent : AppColors.muted
        Behavior on y {
            enabled: !Motion.animationsOff
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        Behavior on scale {
            enabled: !Motion.animationsOff
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }
    cursorDelegate: Rectangle {
        width: 1.5
        color: AppTheme.cursorColor
        visible: root.activeFocus && root.cursorVisible
    }
    background: Rectangle {
        objectName: "fieldOutline"
        radius: height / 2
        color: AppColors.card
        border.width: root.activeFocus ? 1.5 : 1
        border.color: root.activeFocus ? AppColors.accent : AppColors.border
    }
}
