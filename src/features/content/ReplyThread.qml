import QtQuick
import QtQuick.Controls.Basic as Basic
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content

// An open reply thread: the input row, then the replies (loaded each time it opens).
Column {
    id: root
    property var reviewId
    property Item view
    signal count(var total)

    spacing: 10

    ReplyThreadState {
        id: thread
        reviewId: root.reviewId
        view: root.view
        onCountReported: (total) => root.count(total)
        onClearField: field.text = ""
    }
    Component.onCompleted: thread.load()

    Row {
        width: root.width
        spacing: 8
        Basic.TextArea {
            id: field
            objectName: "replyField"
            width: parent.width - 48
            anchors.bottom: parent.bottom
            placeholderText: "Join the thread…"
            wrapMode: TextEdit.Wrap
            font: AppTypography.prose(14)
            color: AppColors.fg
            placeholderTextColor: AppColors.muted
            height: Math.min(Math.max(implicitHeight, 40), 64)
            background: Rectangle { radius: 12; color: AppColors.control; border.width: 1; border.color: AppColors.border }
            Keys.onReturnPressed: (event) => {
                if (event.modifiers & Qt.ShiftModifier)
                    event.accepted = false
                else
                    thread.post(field.text)
            }
        }
        Tactile {
            objectName: "postReply"
            readonly property bool ready: field.text.trim().length > 0 && !thread.posting
            width: 40
            height: 40
            anchors.bottom: parent.bottom
            opacity: ready ? 1 : 0.4
            enabled: ready
            Accessible.role: Accessible.Button
            Accessible.name: "Post reply"
            onTap: thread.post(field.text)
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: AppColors.primary
                AppIcon {
                    anchors.centerIn: parent
                    visible: !thread.posting
                    icon: PageIcons.paperPlane
                    size: 18
                    color: AppColors.primaryFg
                }
                Spinner {
                    anchors.centerIn: parent
                    visible: thread.posting
                    size: 15
                    color: AppColors.primaryFg
                }
            }
        }
    }
    AppText {
        objectName: "threadNote"
        visible: thread.phase !== "loaded" || thread.replies.length === 0
        text: thread.phase === "loading" ? "Loading…"
            : thread.phase === "failed" ? "Couldn't load the thread."
            : "No replies yet — start the thread."
        color: AppColors.muted
        font: AppTypography.body(13)
    }
    // Replies follow the thread by id: a reload after a post keeps each reply already shown,
    // with the vote and score it shows.
    KeyedListModel {
        id: replyRows
        items: thread.replies
    }
    Repeater {
        model: replyRows
        delegate: Item {
            id: replyRow
            required property var entry
            objectName: "reply_" + entry.id
            width: root.width
            height: replyColumn.height + 12
            ReplyVoteState { id: replyVote; reply: replyRow.entry }
            ReviewAvatar {
                name: entry.displayName
                image: entry.image
            }
            Column {
                id: replyColumn
                x: 46
                width: parent.width - 46
                spacing: 3
                AppText {
                    text: entry.displayName
                    font: AppTypography.body(13, { weight: 600 })
                    color: entry.removed ? AppColors.muted : AppColors.fg
                }
                AppText {
                    width: parent.width
                    text: entry.removed ? "This reply was removed." : entry.body
                    color: entry.removed ? AppColors.muted : AppColors.fg
                    font: AppTypography.prose(13.5)
                    lineHeight: 1.45
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 3; visible: !entry.removed }
                Row {
                    visible: !entry.removed
                    spacing: 8
                    VoteArrow {
                        objectName: "replyUp"
                        up: true
                        lit: replyVote.vote === 1
                        label: "Upvote reply"
                        onTap: replyVote.cast(1)
                    }
                    AppText {
                        objectName: "replyScore"
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(replyVote.score)
                        color: AppColors.muted
                        font: AppTypography.body(12, { weight: 600 })
                    }
                    VoteArrow {
                        objectName: "replyDown"
                        up: false
                        lit: replyVote.vote === -1
                        label: "Downvote reply"
                        onTap: replyVote.cast(-1)
                    }
                }
            }
        }
    }
}
