import QtQuick
import Quintaro.Collection
import Quintaro.Images
import Quintaro.Theme
import Quintaro.Widgets

// A user list as a card: a fan of its first posters, then its name, description, meta line and
// the viewer's watch progress. The whole card is one press target.
Tactile {
    id: root
    objectName: "listCard"
    // A ListItem as ListCardKit gives it.
    property var item: ({})

    implicitHeight: frame.height
    pressedScale: 0.98
    focusRadius: 18
    Accessible.role: Accessible.Button
    Accessible.name: item.name ?? ""

    // The owner's round picture, or the initial of their name.
    component OwnerAvatar: Rectangle {
        id: avatar
        property var item: ({})
        width: 24
        height: 24
        radius: 12
        color: AppColors.placeholder
        clip: true
        readonly property string image: avatar.item.ownerImage ?? ""
        AppText {
            anchors.centerIn: parent
            visible: avatar.image.length === 0
            text: avatar.item.displayInitial ?? ""
            font: AppTypography.body(11, { weight: 700 })
        }
        RoundedImage {
            anchors.fill: parent
            visible: avatar.image.length > 0
            url: avatar.image
            radius: 12
        }
    }

    // One arrow of the vote control.
    component VoteButton: Tactile {
        id: voteButton
        property var glyph: []
        property bool active: false
        property color activeColor: AppColors.accent
        width: 28
        height: 28
        focusRadius: 14
        pressedScale: 0.85
        Accessible.role: Accessible.Button
        AppIcon {
            anchors.centerIn: parent
            icon: voteButton.glyph
            size: 16
            strokeWidth: voteButton.active ? 2.6 : 1.6
            color: voteButton.active ? voteButton.activeColor : AppColors.muted
        }
    }

    // The score between an up and a down arrow. It only asks: what a vote does is the caller's.
    component VoteControl: Rectangle {
        id: vote
        property int score: 0
        property int myVote: 0
        signal voted(int value)
        width: voteRow.implicitWidth + 8
        height: 32
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: AppColors.border
        Row {
            id: voteRow
            anchors.centerIn: parent
            VoteButton {
                objectName: "voteUp"
                Accessible.name: "Vote up"
                glyph: CollectionIcons.chevronUp
                active: vote.myVote === 1
                activeColor: AppColors.accent
                onTap: vote.voted(vote.myVote === 1 ? 0 : 1)
            }
            AppText {
                objectName: "voteScore"
                anchors.verticalCenter: parent.verticalCenter
                text: String(vote.score)
                font: AppTypography.body(13, { weight: 700 })
                color: vote.myVote === 1 ? AppColors.accent : vote.myVote === -1 ? AppColors.danger : AppColors.fg
            }
            VoteButton {
                objectName: "voteDown"
                Accessible.name: "Vote down"
                glyph: CollectionIcons.chevronDown
                active: vote.myVote === -1
                activeColor: AppColors.danger
                onTap: vote.voted(vote.myVote === -1 ? 0 : -1)
            }
        }
    }

    Rectangle {
        id: frame
        width: root.width
        height: collage.height + 1 + texts.implicitHeight + 28
        radius: 18
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        clip: true

        // The poster fan, on a faint placeholder ground.
        Item {
            id: collage
            objectName: "listCollage"
            width: parent.width
            height: width / 2
            clip: true
            readonly property var fan: root.item.fan ?? []
            readonly property string single: root.item.singlePoster ?? ""
            Rectangle { anchors.fill: parent; color: AppColors.alpha(AppColors.placeholder, 0.5) }
            Rectangle {
                visible: collage.fan.length === 0 && collage.single.length === 0
                anchors.centerIn: parent
                width: 56
                height: 56
                radius: 28
                color: AppColors.placeholder
                AppText {
                    anchors.centerIn: parent
                    text: root.item.nameInitial ?? ""
                    font: AppTypography.head(22, { weight: 700 })
                    color: AppColors.muted
                }
            }
            NetImage {
                visible: collage.single.length > 0 && status === Image.Ready
                anchors.fill: parent
                url: collage.single
                verticalAlignment: Image.AlignTop
                paintedWidth: root.Window.window ? root.Window.window.width : width
            }
            Repeater {
                model: collage.fan
                delegate: Item {
                    required property var modelData
                    x: collage.width * modelData.left / 100
                    width: collage.width * modelData.width / 100
                    height: width * 1.5
                    y: collage.height - height
                    transform: Rotation { origin.x: width / 2; origin.y: height; angle: modelData.angle }
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: 3
                        anchors.leftMargin: -2
                        anchors.rightMargin: -2
                        radius: 10
                        color: AppColors.alpha("#000000", 0.35)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: AppColors.placeholder
                        border.width: 1
                        border.color: AppColors.alpha("#000000", 0.4)
                    }
                    RoundedImage {
                        anchors.fill: parent
                        url: modelData.url
                        radius: 8
                    }
                }
            }
        }
        Rectangle { id: line; y: collage.height; width: parent.width; height: 1; color: AppColors.border }

        Column {
            id: texts
            x: 16
            y: collage.height + 1 + 14
            width: parent.width - 32
            spacing: 6
            AppText {
                objectName: "listCardName"
                width: parent.width
                text: root.item.name ?? ""
                font: AppTypography.head(17, { weight: 700 })
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            AppText {
                objectName: "listCardDescription"
                visible: text.length > 0
                width: parent.width
                text: root.item.shownDescription ?? ""
                font: AppTypography.body(13.5)
                color: AppColors.muted
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            AppText {
                objectName: "listCardMeta"
                width: parent.width
                text: root.item.metaLine ?? ""
                font: AppTypography.body(12.5)
                color: AppColors.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Column {
                objectName: "listCardProgress"
                visible: root.item.hasProgress ?? false
                width: parent.width
                spacing: 5
                Item {
                    width: parent.width
                    height: progressText.implicitHeight
                    AppText {
                        id: progressText
                        objectName: "listCardProgressText"
                        text: root.item.progressText ?? ""
                        font: AppTypography.body(12.5, { weight: 600 })
                    }
                    AppText {
                        objectName: "listCardProgressPercent"
                        anchors.right: parent.right
                        text: (root.item.progressPercent ?? 0) + "%"
                        font: AppTypography.body(12.5, { weight: 600 })
                        color: AppColors.muted
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 4
                    radius: 2
                    color: AppColors.control
                    Rectangle {
                        objectName: "listCardProgressFill"
                        width: parent.width * (root.item.progressPercent ?? 0) / 100
                        height: parent.height
                        radius: 2
                        color: AppColors.brand
                    }
                }
            }
        }
    }
}
