import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The composer's emoji: each group under its heading, wrapped in rows; at most 720 pixels wide
// and half the window high, scrolling when taller. It closes with the tapped emoji.
BottomSheet {
    id: sheet
    objectName: "chatEmojiSheet"
    maxWidth: 720
    heightFraction: 0.5
    bodyHeight: groups.height + 24

    Flickable {
        anchors.fill: parent
        contentHeight: groups.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: groups
            x: 16
            width: parent.width - 32
            spacing: 8
            Repeater {
                model: ChatEmoji.groups
                Column {
                    required property var modelData
                    width: groups.width
                    spacing: 4
                    AppText {
                        text: modelData.heading
                        font: AppTypography.body(12, { weight: 600 })
                        color: AppColors.muted
                    }
                    Flow {
                        width: parent.width
                        Repeater {
                            model: modelData.emojis
                            Tactile {
                                required property string modelData
                                objectName: "chatEmoji"
                                width: 44
                                height: 44
                                focusRadius: 10
                                Accessible.name: modelData
                                onTap: {
                                    sheet.result = modelData
                                    sheet.close()
                                }
                                AppText {
                                    anchors.centerIn: parent
                                    text: modelData
                                    font.family: "Noto Color Emoji"
                                    font.pixelSize: 24
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
