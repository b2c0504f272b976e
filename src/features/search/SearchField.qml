import QtQuick
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Search

// The search field: a pill with a magnifier, the category in its hint and a clear button while
// it holds anything (spaces too). Every change of text, caret or selection is reported.
Item {
    id: root
    property string hint
    readonly property alias field: input
    readonly property alias text: input.text
    // Tab from the clear button, where what follows takes it itself: true when it did.
    property var tabOut: null
    signal changed(string text)
    signal submitted()

    implicitHeight: 48

    function setText(value) {
        input.text = value
        input.cursorPosition = value.length
    }

    T.TextField {
        id: input
        objectName: "searchField"
        anchors.fill: parent
        leftPadding: 52
        rightPadding: 56
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        font: AppTypography.body(13, { weight: 500, letterSpacing: -0.3 })
        color: AppColors.fg
        selectionColor: AppTheme.selectionColor
        selectedTextColor: AppColors.fg
        placeholderText: root.hint
        inputMethodHints: Qt.ImhNoPredictiveText
        Accessible.name: root.hint

        onTextChanged: root.changed(text)
        onCursorPositionChanged: root.changed(text)
        onSelectionStartChanged: root.changed(text)
        onSelectionEndChanged: root.changed(text)
        onAccepted: root.submitted()

        AppText {
            x: input.leftPadding
            width: input.width - input.leftPadding - input.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0 && input.preeditText.length === 0
            text: input.placeholderText
            color: AppColors.alpha(AppColors.muted, 0.5)
            font: input.font
            elide: Text.ElideRight
        }
        cursorDelegate: Rectangle {
            width: 1.5
            color: AppColors.brand
            visible: input.activeFocus && input.cursorVisible
        }
        background: Rectangle {
            radius: height / 2
            color: AppColors.card
            border.width: 1
            border.color: input.activeFocus ? AppColors.alpha(AppColors.fg, 0.4) : AppColors.border
        }
    }
    AppIcon {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        icon: SearchIcons.magnifier
        size: 18
        strokeWidth: 1.6
    }
    Tactile {
        objectName: "searchClear"
        visible: input.text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        focusRadius: 14
        Accessible.name: "Clear search"
        onTap: input.clear()
        Keys.onTabPressed: (event) => { event.accepted = root.tabOut ? root.tabOut() : false }
        Item {
            anchors.fill: parent
            AppIcon {
                anchors.centerIn: parent
                icon: SearchIcons.cross
                size: 14
                strokeWidth: 2
                color: AppColors.muted
            }
        }
    }
}
