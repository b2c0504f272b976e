import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Profile
import Quintaro.Content
import Quintaro.Content.Sections

// One review: author, stars, the body (behind a gate when it has spoilers), its votes, share,
// and its reply thread.
Rectangle {
    id: root
    property var review
    property string title
    property Item view

    objectName: "reviewCard_" + review.id
    implicitHeight: column.height + 32
    radius: 16
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    ReviewCardState {
        id: card
        review: root.review
        view: root.view
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 0

        // Header: avatar and name open the author's profile.
        Item {
            width: parent.width
            height: Math.max(36, names.height)
            Tactile {
                id: author
                objectName: "reviewAuthor"
                width: 48 + names.width
                height: parent.height
                pressedScale: 0.98
                onTap: UserProfileOpener.open(root, root.review.displayName, root.review.username)
                ReviewAvatar {
                    name: root.review.displayName
                    image: root.review.image
                }
            }
            Column {
                id: names
                x: 48
                width: parent.width - 48 - (meter.visible ? meter.width + 8 : 0)
                spacing: 2
                AppText {
                    objectName: "reviewName"
                    width: parent.width
                    text: root.review.displayName
                    font: AppTypography.body(14, { weight: 600 })
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                AppText {
                    objectName: "reviewMeta"
                    width: parent.width
                    text: card.metaLine
                    color: AppColors.muted
                    font: AppTypography.body(11)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            QuintoStarRating {
                id: meter
                objectName: "reviewStars"
                anchors.right: parent.right
                visible: root.review.rating !== null && root.review.rating !== undefined
                value: visible ? root.review.rating / 2 : 0
                size: 14
            }
        }
        Item { width: 1; height: 12 }

        // The body, or the spoiler gate around it.
        Rectangle {
            width: parent.width
            height: root.review.hasSpoilers ? gate.height + 24 : 0
            visible: root.review.hasSpoilers
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: AppColors.border
            Column {
                id: gate
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                AppText {
                    text: "This review may contain spoilers"
                    color: AppColors.muted
                    font: AppTypography.prose(13)
                }
                Tactile {
                    objectName: "spoilerToggle"
                    width: toggleRow.implicitWidth
                    height: 24
                    onTap: card.revealed = !card.revealed
                    Row {
                        id: toggleRow
                        spacing: 6
                        anchors.verticalCenter: parent.verticalCenter
                        AppIcon { icon: card.revealed ? PageIcons.eyeClosed : PageIcons.eye; size: 16; anchors.verticalCenter: parent.verticalCenter }
                        AppText {
                            objectName: "spoilerToggleText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.revealed ? "Hide review" : "Show review"
                            font: AppTypography.body(13, { weight: 600 })
                        }
                    }
                }
                Item { width: 1; height: 4; visible: card.revealed }
                AppText {
                    objectName: "reviewBodyRevealed"
                    visible: card.revealed
                    width: parent.width
                    text: root.review.body
                    font: AppTypography.prose(15)
                    lineHeight: 1.6
                    wrapMode: Text.Wrap
                }
            }
        }
        AppText {
            objectName: "reviewBody"
            visible: !root.review.hasSpoilers
            width: parent.width
            text: root.review.body
            font: AppTypography.prose(15)
            lineHeight: 1.6
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 14 }

        // Votes, share, and the inert three-dot button.
        Item {
            width: parent.width
            height: 34
            Row {
                spacing: 8
                Rectangle {
                    objectName: "votePill"
                    width: voteRow.implicitWidth + 12
                    height: 34
                    radius: 17
                    color: AppColors.alpha("#FFFFFF", 0.05)
                    border.width: 1
                    border.color: AppColors.border
                    Row {
                        id: voteRow
                        anchors.centerIn: parent
                        spacing: 4
                        VoteArrow {
                            objectName: "reviewUp"
                            up: true
                            lit: card.vote === 1
                            label: "Upvote"
                            onTap: card.castVote(1)
                        }
                        AppText {
                            objectName: "reviewScore"
                            anchors.verticalCenter: parent.verticalCenter
                            text: String(card.score)
                            font: AppTypography.body(13, { weight: 600 })
                            color: card.vote === 1 ? AppColors.accent
                                 : card.vote === -1 ? AppColors.danger : AppColors.alpha(AppColors.fg, 0.8)
                        }
                        VoteArrow {
                            objectName: "reviewDown"
                            up: false
                            lit: card.vote === -1
                            label: "Downvote"
                            onTap: card.castVote(-1)
                        }
                    }
                }
                Tactile {
                    objectName: "reviewShare"
                    width: 34
                    height: 34
                    Accessible.role: Accessible.Button
                    Accessible.name: "Share"
                    onTap: ShareSheetOpener.show(root, root.review.displayName + " on " + root.title, ShareSheetOpener.siteRoot())
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: AppColors.alpha("#FFFFFF", 0.05)
                        border.width: 1
                        border.color: AppColors.border
                        AppIcon { anchors.centerIn: parent; icon: SectionIcons.share; size: 15; color: AppColors.muted }
                    }
                }
            }
            // Shown and inert: no action of its own yet.
            Item {
                objectName: "reviewMore"
                anchors.right: parent.right
                width: 34
                height: 34
                AppIcon { anchors.centerIn: parent; icon: PageIcons.dots; size: 15; color: AppColors.muted }
            }
        }
        Item { width: 1; height: 6 }

        Tactile {
            objectName: "repliesToggle"
            width: repliesRow.implicitWidth
            height: 30
            onTap: card.threadOpen = !card.threadOpen
            Row {
                id: repliesRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                AppIcon { anchors.verticalCenter: parent.verticalCenter; icon: PageIcons.bubble; size: 16; color: AppColors.muted }
                AppText {
                    objectName: "repliesLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.repliesLabel
                    color: AppColors.muted
                    font: AppTypography.body(13, { weight: 600 })
                }
            }
        }
        Item { width: 1; height: 6; visible: card.threadOpen }
        Loader {
            objectName: "threadLoader"
            width: parent.width
            active: card.threadOpen
            sourceComponent: ReplyThread {
                width: column.width
                reviewId: root.review.id
                view: root.view
                onCount: (total) => card.reportCount(total)
            }
        }
    }
}
