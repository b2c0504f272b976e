import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// The settings of one circle: its name (the owner's to change; saved by Close), the invite link,
// the members, the people search with Add, and Leave. Neither the barrier nor a drag closes it:
// Close and Leave do (Esc dismisses it as a cancel).
BottomSheet {
    id: sheet
    objectName: "circleSettingsSheet"
    required property CircleSettingsController controller
    heightFraction: 0.88
    dismissible: false
    bodyHeight: list.contentHeight
    // What the name field holds now; Close saves it.
    property string typedName: controller.name
    // The member rows alone reach past the window's bottom.
    readonly property bool footerFarBelow: controller.memberCount * SettingsLook.memberRowHeight > (parent ? parent.height : 0)

    Component.onCompleted: controller.view = sheet.contentItem
    onOpened: controller.markRisen()
    Connections {
        target: sheet.controller
        function onFinished(left) {
            sheet.result = left
            sheet.close()
        }
    }

    headerRow: Item {
        height: 44
        AppText {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: "Circle"
            font: AppTypography.head(18, { weight: 600 })
        }
        CirclePressable {
            objectName: "settingsClose"
            Accessible.name: "Close"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            focusRadius: 18
            onTap: sheet.controller.close(sheet.typedName)
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: AppColors.control
                AppText { anchors.centerIn: parent; text: "×"; font: AppTypography.body(20) }
            }
        }
    }

    ListView {
        id: list
        objectName: "settingsList"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.controller.memberRows
        // Rows beyond the view are made once the sheet is in place, not for its first frame.
        cacheBuffer: sheet.opened ? 400 : 0
        // Rows scrolled away serve the members scrolled to.
        reuseItems: true

        header: Column {
            width: list.width
            spacing: 12
            topPadding: 4
            bottomPadding: 8

            Item {
                width: parent.width
                height: 48
                CircleFace {
                    id: face
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    diameter: 44
                    image: sheet.controller.faceImage
                    letter: sheet.controller.faceLetter
                }
                AppTextField {
                    id: nameField
                    objectName: "settingsName"
                    x: face.x + face.width + 12
                    width: parent.width - x - 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.controller.name
                    enabled: sheet.controller.canRename
                    onTextChanged: sheet.typedName = text
                    opacity: enabled ? 1 : 0.6
                }
            }
            Item {
                objectName: "settingsInvite"
                visible: sheet.controller.inviteUrl.length > 0
                width: parent.width
                height: visible ? 40 : 0
                AppIcon {
                    id: linkGlyph
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    icon: ChatIcons.link
                    size: 18
                    color: AppColors.muted
                }
                AppText {
                    x: linkGlyph.x + linkGlyph.width + 10
                    width: copy.x - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.controller.inviteUrl
                    font: AppTypography.body(13)
                    color: AppColors.muted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                CirclePressable {
                    id: copy
                    objectName: "settingsCopy"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: copyLabel.implicitWidth + 20
                    height: 32
                    focusRadius: 16
                    Accessible.name: copyLabel.text
                    onTap: sheet.controller.copyInvite()
                    AppText {
                        id: copyLabel
                        anchors.centerIn: parent
                        text: sheet.controller.copied ? "Copied" : "Copy"
                        font: AppTypography.body(13, { weight: 600 })
                        color: AppColors.brand
                    }
                }
            }
            SettingsLabel {
                objectName: "settingsMembersLabel"
                label: "Members · " + sheet.controller.memberCount
            }
        }

        delegate: SettingsMemberRow {
            required property var fields
            width: list.width
            member: fields
            busy: sheet.controller.busyIds.indexOf(fields.id) >= 0
            onRemoveTapped: sheet.controller.remove(fields.id)
        }

        // With more members than the window holds, the footer starts below the view: it is made
        // once the sheet is in place, not for the first frame (nothing above it moves).
        footer: Item {
            width: list.width
            height: footerLoader.item ? footerLoader.item.height : 0
            Loader {
                id: footerLoader
                width: parent.width
                active: sheet.opened || !sheet.footerFarBelow
                sourceComponent: footerColumn
            }
        }
    }

    Component {
        id: footerColumn
        Column {
            width: list.width
            spacing: 10
            topPadding: 12
            bottomPadding: 20
            SettingsLabel { label: "Add people" }
            AppTextField {
                objectName: "settingsSearch"
                x: 20
                width: parent.width - 40
                hint: "Search by @username or name…"
                onTextChanged: sheet.controller.search(text)
            }
            Repeater {
                model: sheet.controller.results
                SettingsFoundRow {
                    required property var modelData
                    width: list.width
                    user: modelData
                    busy: sheet.controller.busyIds.indexOf(modelData.id) >= 0
                    onAddTapped: sheet.controller.add(modelData.id)
                }
            }
            CirclePressable {
                objectName: "settingsLeave"
                x: 12
                width: parent.width - 24
                height: 44
                focusRadius: 10
                Accessible.name: "Leave circle"
                onTap: sheet.controller.leave()
                Row {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    AppIcon { icon: ChatIcons.exit; size: 18; color: AppColors.danger; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Leave circle"
                        font: AppTypography.body(14, { weight: 600 })
                        color: AppColors.danger
                    }
                }
            }
        }
    }
}
