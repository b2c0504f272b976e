import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// "Share <title>": copy the link, or hand the title and link to the desktop's share.
BottomSheet {
    id: sheet
    objectName: "shareSheet"
    property string url
    // Once copied, it stays so for the sheet's life.
    property bool copied: false

    bodyHeight: column.implicitHeight + 16
    headerRow: Component {
        Item {
            height: 44
            AppText {
                objectName: "shareHeader"
                x: 20
                width: parent.width - 20 - 56
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.StyledText
                // The title is outside text: escaped before it is emphasised.
                text: "Share <b>" + sheet.title.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") + "</b>"
                font: AppTypography.head(18, { weight: 400 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Tactile {
                objectName: "closeShare"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                onTap: sheet.close()
                AppIcon { anchors.centerIn: parent; icon: SectionIcons.cross; size: 18 }
            }
        }
    }

    Column {
        id: column
        width: parent.width

        AppText {
            x: 20
            width: parent.width - 40
            text: "Follow people back to send them titles directly."
            color: AppColors.muted
            font: AppTypography.body(13)
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 14 }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        Row {
            x: 20
            topPadding: 16
            bottomPadding: 16
            spacing: 20
            Repeater {
                model: [{ key: "copy" }, { key: "more" }]
                delegate: Tactile {
                    required property var modelData
                    readonly property bool copy: modelData.key === "copy"
                    objectName: copy ? "copyLink" : "moreShare"
                    width: 72
                    height: 84
                    pressedScale: 0.94
                    onTap: {
                        if (copy) {
                            ShareSheetOpener.copyLink(sheet.url)
                            sheet.copied = true
                        } else {
                            ShareSheetOpener.systemShare(sheet.contentItem, sheet.title, sheet.url)
                        }
                    }
                    Column {
                        width: parent.width
                        spacing: 8
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 52
                            height: 52
                            radius: 26
                            color: AppColors.control
                            AppIcon {
                                anchors.centerIn: parent
                                icon: copy ? (sheet.copied ? SectionIcons.check : SectionIcons.link) : SectionIcons.shareArrow
                                size: 22
                            }
                        }
                        AppText {
                            objectName: copy ? "copyLinkLabel" : "moreLabel"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: copy ? (sheet.copied ? "Copied" : "Copy link") : "More"
                            font: AppTypography.body(12, { weight: 500 })
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
