import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The bar at the foot of the chat room: while replying or editing, a strip that says so with a
// cancel; then attach, the text field (one line, growing to four, then scrolling), emoji and
// send. Enter sends; Shift+Enter starts a new line. While the room is busy the buttons are off
// and the field stays editable. The text and the modes are the room's.
Item {
    id: root
    objectName: "chatComposer"
    property ChatRoomController room: null
    readonly property bool busy: !!room && room.busy
    readonly property bool editMode: !!room && room.composerMode === "edit"
    readonly property bool hasMode: !!room && room.composerMode !== "none"
    readonly property real lineHeight: Math.ceil(fieldMetrics.height)

    implicitHeight: column.height + 16

    FontMetrics { id: fieldMetrics; font: edit.font }

    Connections {
        target: root.room
        function onInputChanged() {
            if (edit.text !== root.room.input) {
                edit.text = root.room.input
                edit.cursorPosition = edit.length
            }
        }
        function onFocusComposer(caret) {
            edit.forceActiveFocus()
            if (caret >= 0)
                edit.cursorPosition = Math.min(caret, edit.length)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppColors.bg
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
    }

    Column {
        id: column
        x: 12
        y: 8
        width: parent.width - 24
        spacing: 6

        // The strip: what is replied to or edited, and its cancel.
        Item {
            objectName: "chatComposerMode"
            visible: root.hasMode
            width: parent.width
            height: visible ? 44 : 0

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: AppColors.card
                border.width: 1
                border.color: AppColors.border
            }
            AppIcon {
                id: modeIcon
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                icon: root.editMode ? ChatIcons.pencil : ChatIcons.reply
                size: 18
                color: AppColors.brand
            }
            Column {
                anchors.left: modeIcon.right
                anchors.leftMargin: 10
                anchors.right: cancel.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                AppText {
                    objectName: "chatComposerModeTitle"
                    width: parent.width
                    text: root.editMode ? "Edit message" : "Reply to " + (root.room ? root.room.modeAuthor : "")
                    font: AppTypography.body(12, { weight: 600 })
                    color: AppColors.brand
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppText {
                    objectName: "chatComposerExcerpt"
                    width: parent.width
                    text: root.room ? root.room.modeExcerpt : ""
                    font: AppTypography.body(12.5)
                    color: AppColors.muted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                }
            }
            Tactile {
                id: cancel
                objectName: "chatComposerCancel"
                Accessible.name: "Cancel"
                Accessible.role: Accessible.Button
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                focusRadius: 16
                onTap: root.room.cancelComposerMode()
                AppIcon { anchors.centerIn: parent; icon: ChatIcons.cross; size: 16; color: AppColors.muted }
            }
        }

        Item {
            width: parent.width
            height: Math.max(40, box.height)

            ChatComposerButton {
                id: attach
                objectName: "chatAttach"
                anchors.bottom: parent.bottom
                label: "Attach"
                glyph: ChatIcons.plus
                enabled: !root.busy
                onTap: root.room.attach()
            }

            Rectangle {
                id: box
                anchors.left: attach.right
                anchors.leftMargin: 6
                anchors.right: emoji.left
                anchors.rightMargin: 6
                anchors.bottom: parent.bottom
                height: flick.height + 18
                radius: 20
                color: AppColors.control
                border.width: edit.activeFocus ? 1.5 : 1
                border.color: edit.activeFocus ? AppColors.brand : AppColors.border

                Flickable {
                    id: flick
                    x: 14
                    y: 9
                    width: parent.width - 28
                    height: Math.min(Math.max(edit.contentHeight, root.lineHeight), root.lineHeight * 4)
                    contentWidth: width
                    contentHeight: edit.contentHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    interactive: contentHeight > height

                    function ensureVisible(r) {
                        if (contentY >= r.y)
                            contentY = r.y
                        else if (contentY + height <= r.y + r.height)
                            contentY = r.y + r.height - height
                    }

                    TextEdit {
                        id: edit
                        objectName: "chatComposerField"
                        width: flick.width
                        wrapMode: TextEdit.Wrap
                        font: AppTypography.body(14)
                        color: AppColors.fg
                        selectionColor: AppTheme.selectionColor
                        selectedTextColor: AppColors.fg
                        selectByMouse: true
                        persistentSelection: true
                        textFormat: TextEdit.PlainText
                        Accessible.name: placeholder.text
                        onTextChanged: if (root.room && root.room.input !== text) root.room.input = text
                        onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
                        Keys.onReturnPressed: (event) => root.submit(event)
                        Keys.onEnterPressed: (event) => root.submit(event)

                        AppText {
                            id: placeholder
                            visible: edit.text.length === 0 && edit.preeditText.length === 0
                            text: root.editMode ? "Edit message" : "Message"
                            font: edit.font
                            color: AppColors.muted
                        }
                    }
                }
            }

            ChatComposerButton {
                id: emoji
                objectName: "chatEmojiButton"
                anchors.right: send.left
                anchors.rightMargin: 2
                anchors.bottom: parent.bottom
                label: "Emoji"
                glyph: ChatIcons.smile
                enabled: !root.busy
                onTap: root.room.pickEmoji(edit.selectionStart, edit.selectionEnd)
            }

            Tactile {
                id: send
                objectName: "chatSend"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 40
                height: 40
                focusRadius: 20
                enabled: !root.busy
                Accessible.name: root.editMode ? "Save edit" : "Send"
                Accessible.role: Accessible.Button
                onTap: root.room.send()
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: AppColors.brand
                    opacity: root.busy ? 0.6 : 1
                }
                AppIcon {
                    anchors.centerIn: parent
                    visible: !root.busy
                    icon: root.editMode ? ChatIcons.check : ChatIcons.plane
                    size: 18
                    color: AppColors.primaryFg
                }
                Spinner {
                    anchors.centerIn: parent
                    visible: root.busy
                    size: 16
                    color: AppColors.primaryFg
                }
            }
        }
    }

    // Enter sends; with Shift it is a new line in the text.
    function submit(event) {
        if (event.modifiers & Qt.ShiftModifier) {
            event.accepted = false
            return
        }
        event.accepted = true
        if (room)
            room.send()
    }
}
