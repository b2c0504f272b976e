import QtQuick
import QtQuick.Templates as T
import Quintaro.Theme

// A pill field whose text stays hidden behind bullets: nothing typed is shown, copied, cut or
// offered to predictive input.
T.TextField {
    id: root
    property string hint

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
    echoMode: TextInput.Password
    passwordCharacter: "\u2022"
    passwordMaskDelay: 0
    inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    verticalAlignment: TextInput.AlignVCenter
    // No drag of the bullets elsewhere either.
    persistentSelection: false
    selectByMouse: false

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
