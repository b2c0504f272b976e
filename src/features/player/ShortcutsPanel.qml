import QtQuick
import Quintaro.Theme

// "Keyboard shortcuts": the help groups in their order, keys beside what they do.
PlayerPanel {
    id: panel
    objectName: "shortcutsPanel"
    title: "Keyboard shortcuts"
    property var groups: []

    Repeater {
        model: panel.groups
        Column {
            width: parent ? parent.width : 0
            Item { width: 1; height: 12 }
            AppText {
                text: modelData.title.toUpperCase()
                font: Qt.font({ family: "GeistMono", pixelSize: 11, weight: 700, letterSpacing: 0.8 })
                color: AppColors.muted
            }
            Item { width: 1; height: 6 }
            Repeater {
                model: modelData.rows
                Row {
                    topPadding: 5
                    bottomPadding: 5
                    AppText {
                        width: 148
                        text: modelData.keys
                        font: Qt.font({ family: "GeistMono", pixelSize: 13, weight: 600 })
                    }
                    AppText {
                        text: modelData.action
                        font: Qt.font({ family: "GeistMono", pixelSize: 13, weight: 400 })
                        color: AppColors.muted
                    }
                }
            }
        }
    }
}
