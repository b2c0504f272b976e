import QtQuick
import Quintaro.Collection
import Quintaro.Images
import Quintaro.Theme
import Quintaro.Widgets

// The head of a list page: the name with the public globe and the visitor's bookmark or the
// owner's three actions, the byline to the owner's profile, and the description.
Column {
    id: root
    property string name
    property string description
    property string byline
    property string ownerName
    property string ownerImage
    property string ownerHandle
    property bool isPublic: true
    property bool saved: false
    property bool owner: false
    signal toggleSaved()
    signal addTitles()
    signal editList()
    signal deleteList()

    spacing: 12

    component RoundAction: Tactile {
        id: action
        property var glyph: []
        property color tint: AppColors.fg
        width: 40
        height: 40
        focusRadius: 20
        Accessible.role: Accessible.Button
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppColors.control
            border.width: 1
            border.color: AppColors.border
            AppIcon { anchors.centerIn: parent; icon: action.glyph; size: 19; color: action.tint }
        }
    }

    Item {
        width: parent.width
        height: Math.max(nameText.height, 40)
        AppText {
            id: nameText
            objectName: "listName"
            width: Math.min(implicitWidth, parent.width - actions.width - (globe.visible ? globe.width + 8 : 0) - 12)
            text: root.name
            wrapMode: Text.Wrap
            font: AppTypography.head(26, { weight: 700 })
        }
        AppIcon {
            id: globe
            objectName: "listPublicGlobe"
            visible: root.isPublic
            anchors.left: nameText.right
            anchors.leftMargin: 8
            y: Math.max(0, (Math.min(nameText.height, 36) - height) / 2)
            icon: ListIcons.globe
            size: 20
            color: AppColors.accent
        }
        Row {
            id: actions
            anchors.right: parent.right
            spacing: 8
            RoundAction {
                objectName: "listBookmark"
                visible: !root.owner
                Accessible.name: root.saved ? "Saved" : "Save list"
                glyph: root.saved ? Icons.bookmarkCheck : Icons.bookmarkAdd
                tint: root.saved ? AppColors.brand : AppColors.fg
                onTap: root.toggleSaved()
            }
            RoundAction {
                objectName: "listAddTitles"
                visible: root.owner
                Accessible.name: "Add titles"
                glyph: ListIcons.plus
                onTap: root.addTitles()
            }
            RoundAction {
                objectName: "listEdit"
                visible: root.owner
                Accessible.name: "Edit list"
                glyph: ListIcons.pencil
                onTap: root.editList()
            }
            RoundAction {
                objectName: "listDelete"
                visible: root.owner
                Accessible.name: "Delete list"
                glyph: ListIcons.bin
                tint: AppColors.danger
                onTap: root.deleteList()
            }
        }
    }

    Tactile {
        id: bylineRow
        objectName: "listByline"
        readonly property bool pressable: root.ownerHandle.trim().length > 0
        width: Math.min(parent.width, bylineContent.implicitWidth)
        height: 28
        enabled: pressable
        pressedScale: 0.98
        Accessible.role: pressable ? Accessible.Button : Accessible.StaticText
        Accessible.name: bylineText.text
        onTap: PageOpeners.openUserProfile(root, root.ownerName, root.ownerHandle, root.ownerImage)
        Row {
            id: bylineContent
            spacing: 8
            Rectangle {
                id: avatar
                width: 26
                height: 26
                radius: 13
                color: AppColors.placeholder
                clip: true
                readonly property bool hasImage: root.ownerImage.startsWith("http")
                AppText {
                    anchors.centerIn: parent
                    visible: !avatar.hasImage || !picture.ready
                    text: ListCardKit.initialOf(root.ownerName)
                    font: AppTypography.body(12, { weight: 700 })
                    color: AppColors.fg
                }
                RoundedImage {
                    id: picture
                    anchors.fill: parent
                    visible: avatar.hasImage
                    url: avatar.hasImage ? root.ownerImage : ""
                    radius: 13
                }
            }
            AppText {
                id: bylineText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 34)
                text: root.byline
                font: AppTypography.body(14)
                color: AppColors.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    AppText {
        objectName: "listDescription"
        visible: root.description.trim().length > 0
        width: parent.width
        text: root.description.trim()
        wrapMode: Text.Wrap
        font: AppTypography.body(15)
        color: AppColors.accent
    }
}
