import QtQuick
import QtQuick.Controls.Basic
import Quintaro.Theme
import Quintaro.Widgets

// A placeholder search overlay: it lies over the whole window
// and closes on its close button, on a tap outside its panel and on Esc. In the wide layout the
// shell's Esc comes first (it leaves the field, then pops the overlay's route); a popup that
// closed itself on Esc would block the window's shortcuts while open.
Popup {
    id: root
    objectName: "SearchOverlay"
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.NoAutoClose
    background: Rectangle { color: AppColors.alpha(AppColors.bg, 0.92) }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.animationsOff ? 0 : 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.animationsOff ? 0 : 200; easing.type: Easing.OutCubic }
    }

    contentItem: Item {
        Keys.onEscapePressed: root.close()
        MouseArea {
            anchors.fill: parent
            onClicked: root.close()
        }
        Rectangle {
            id: panel
            anchors.horizontalCenter: parent.horizontalCenter
            y: 48
            width: Math.min(parent.width - 32, 720)
            height: column.implicitHeight + 32
            radius: 24
            color: AppColors.sheet
            border.width: 1
            border.color: AppColors.border
            MouseArea { anchors.fill: parent }

            Column {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                Item {
                    width: parent.width
                    height: 46
                    AppTextField {
                        id: field
                        objectName: "searchField"
                        anchors.left: parent.left
                        anchors.right: close.left
                        anchors.rightMargin: 8
                        hint: "Search"
                        focus: true
                    }
                    Tactile {
                        id: close
                        objectName: "searchClose"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 40
                        Accessible.role: Accessible.Button
                        Accessible.name: "Close search"
                        onTap: root.close()
                        Rectangle {
                            anchors.fill: parent
                            radius: 20
                            color: AppColors.control
                            AppText {
                                anchors.centerIn: parent
                                text: "×"
                                font: AppTypography.body(20)
                            }
                        }
                    }
                }
            }
        }
    }
    onOpened: field.forceActiveFocus()
}
