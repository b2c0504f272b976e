import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// Under a list card of the index: the owner (to their profile), the save count, the vote
// control and a bookmark ring.
Item {
    id: root
    objectName: "listOwnerRow"
    property var item: ({})
    signal vote(int value)

    implicitHeight: 36

    Tactile {
        id: owner
        objectName: "listOwner"
        anchors.verticalCenter: parent.verticalCenter
        width: ownerContent.implicitWidth
        height: 32
        pressedScale: 0.97
        Accessible.role: Accessible.Button
        Accessible.name: root.item.displayName ?? ""
        onTap: PageOpeners.openUserProfile(root, root.item.displayName ?? "", root.item.owner ?? "",
                                           root.item.ownerImage ?? "")
        Row {
            id: ownerContent
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            ListCard.OwnerAvatar { anchors.verticalCenter: parent.verticalCenter; item: root.item }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 160, root.width - voteRow.width - 80)
                text: root.item.displayName ?? ""
                font: AppTypography.body(13, { weight: 600 })
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    AppText {
        objectName: "listSaves"
        anchors.left: owner.right
        anchors.leftMargin: 6
        anchors.right: voteRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        text: "\u00b7 " + (root.item.savesText ?? "")
        font: AppTypography.body(13)
        color: AppColors.muted
    }
    Row {
        id: voteRow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        ListCard.VoteControl {
            objectName: "listVote"
            anchors.verticalCenter: parent.verticalCenter
            score: root.item.score ?? 0
            myVote: root.item.myVote ?? 0
            onVoted: (value) => root.vote(value)
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: AppColors.border
            AppIcon { anchors.centerIn: parent; icon: Icons.bookmark; size: 16; color: AppColors.muted }
        }
    }
}
