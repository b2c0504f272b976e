import QtQuick
import Quintaro.Widgets
import QtQuick.Templates as T
import Quintaro.Theme

// The theme's text field: a filled pill, amber 1.5 px outline while focused.
T.TextField {
    id: root
    property string hint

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
        text: root.placeholderText
        font: AppTypography.body(13)
        color: AppColors.muted
        elide: Text.ElideRight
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
