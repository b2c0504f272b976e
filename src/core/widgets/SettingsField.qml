import QtQuick
import Quintaro.Widgets
import QtQuick.Templates as T
import Quintaro.Theme

// The settings pill text field; its text is always shown in the clear.
T.TextField {
    id: root
    property string hint
    property bool autofocus: false
    signal submitted(string text)

    implicitWidth: 280
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding, 44)
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    font: AppTypography.body(14)
    color: AppColors.fg
    selectionColor: AppColors.alpha(AppColors.fg, 0.22)
    selectedTextColor: AppColors.fg
    placeholderText: hint
    echoMode: TextInput.Normal
    verticalAlignment: TextInput.AlignVCenter
    focus: autofocus
    Component.onCompleted: if (autofocus) forceActiveFocus()
    onAccepted: submitted(text)

    // The template draws no hint of its own.
    AppText {
        x: root.leftPadding
        width: root.width - root.leftPadding - root.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text.length === 0 && root.preeditText.length === 0
        text: root.placeholderText
        font: AppTypography.body(14)
        color: AppColors.muted
        elide: Text.ElideRight
    }
    cursorDelegate: Rectangle {
        width: 1.5
        color: AppColors.accent
        visible: root.activeFocus && root.cursorVisible
    }
    background: Rectangle {
        radius: height / 2
        color: AppColors.bg
        border.width: 1
        border.color: root.activeFocus ? AppColors.accent : AppColors.border
    }
}
