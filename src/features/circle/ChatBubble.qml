import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One message of a member: the author's name over the first of a run, the face beside its last
// (an empty column beside the others, so a run lines up), the bubble with its quote, shared
// title, poll and text, the reactions and the time. The viewer's own messages sit on the right,
// filled with the brand colour, without name or face.
Item {
    id: root
    objectName: "chatBubble"
    property var message: ({})
    property bool mine: false
    property bool showName: false
    property bool showAvatar: false
    // A tap or long press anywhere on the bubble: the message's actions.
    signal actions()
    signal vote(int optionIdx)
    signal react(string emoji, bool on)

    readonly property real faceColumn: mine ? 0 : 36
    readonly property real maxBubble: Math.min(0.72 * (Window.width > 0 ? Window.width : width), 560,
                                               width - faceColumn)
    readonly property color inkColor: mine ? AppColors.primaryFg : AppColors.fg
    readonly property bool hasRef: message.ref !== undefined && message.ref !== null
    readonly property bool hasPoll: message.poll !== undefined && message.poll !== null
    readonly property bool hasQuote: message.replyTo !== undefined && message.replyTo !== null
    readonly property real bubbleWidth: Math.min(maxBubble, Math.max(
        message.hasBody ? bodyAdvance + 24 : 0,
        hasRef || hasPoll ? 280 : 0,
        hasQuote ? 180 : 0,
        48))

    implicitHeight: column.height + 4

    // Columns and flows place their children when the frame is polished. A list asks a row for its
    // height as soon as it is made or reused for another message: lay out now, inside first, so
    // that the list places the rows after it with the height the row will have.
    function settle() {
        for (const part of [quoteSlot.item, shareSlot.item, pollSlot.item])
            if (part)
                part.settle()
        content.forceLayout()
        if (reactionSlot.item)
            reactionSlot.item.forceLayout()
        column.forceLayout()
    }

    // The body's unwrapped width, for a bubble no wider than its text: measured once a message,
    // not again whenever the row's width changes (each measure shapes the whole body).
    readonly property real bodyAdvance: message.hasBody ? bodyMetrics.advanceWidth(message.body) : 0
    FontMetrics {
        id: bodyMetrics
        font: body.font
    }

    Column {
        id: column
        width: parent.width
        spacing: 3

        AppText {
            objectName: "chatAuthorName"
            visible: root.showName
            x: root.faceColumn + 12
            width: root.maxBubble - 12
            // Laid out only where it shows.
            text: root.showName ? (root.message.authorLabel ?? "") : ""
            font: AppTypography.body(12, { weight: 600 })
            color: AppColors.muted
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Item {
            width: parent.width
            height: bubble.height

            // Only the last of a run has a face: the others keep its column empty, with nothing in it.
            Loader {
                active: root.showAvatar
                x: 0
                anchors.bottom: parent.bottom
                width: 28
                height: 28
                sourceComponent: Component {
                    CircleFace {
                        objectName: "chatAuthorFace"
                        diameter: 28
                        image: root.message.authorImage ?? ""
                        letter: root.message.authorInitial ?? ""
                    }
                }
            }

            CirclePressable {
                id: bubble
                objectName: "chatBubbleBox"
                x: root.mine ? parent.width - width : root.faceColumn
                width: root.bubbleWidth
                height: content.height + 16
                pressedScale: 0.985
                focusRadius: 16
                holdIsLongPress: true
                Accessible.name: root.message.hasBody ? root.message.body : (root.message.authorLabel ?? "")
                onTap: root.actions()
                onLongPress: root.actions()

                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    color: root.mine ? AppColors.brand : AppColors.card
                    border.width: root.mine ? 0 : 1
                    border.color: AppColors.border
                }
                Column {
                    id: content
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 6

                    // The parts a message has are made for it only: most are plain text.
                    Loader {
                        id: quoteSlot
                        active: root.hasQuote
                        visible: active
                        width: parent.width
                        sourceComponent: Component {
                            ChatReplyQuote {
                                quote: root.message.replyTo
                                mine: root.mine
                            }
                        }
                    }
                    Loader {
                        id: shareSlot
                        active: root.hasRef
                        visible: active
                        width: parent.width
                        sourceComponent: Component {
                            ChatShareCard {
                                ref: root.message.ref
                                mine: root.mine
                            }
                        }
                    }
                    Loader {
                        id: pollSlot
                        active: root.hasPoll
                        visible: active
                        x: root.hasRef ? 0 : 4
                        width: parent.width - 2 * x
                        sourceComponent: Component {
                            ChatPollCard {
                                poll: root.message.poll
                                mine: root.mine
                                onVote: (optionIdx) => root.vote(optionIdx)
                            }
                        }
                    }
                    AppText {
                        id: body
                        objectName: "chatBody"
                        visible: root.message.hasBody === true
                        x: 4
                        width: parent.width - 8
                        text: root.message.body ?? ""
                        font: AppTypography.body(14)
                        color: root.inkColor
                        // A long word or link breaks anywhere rather than running out of the bubble.
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        // Most messages have no reactions: the row of chips is made only for those that do.
        Loader {
            id: reactionSlot
            active: (root.message.reactions ?? []).length > 0
            visible: active
            x: root.mine ? parent.width - width : root.faceColumn
            width: root.maxBubble
            sourceComponent: Component {
                Flow {
                    objectName: "chatReactions"
                    width: reactionSlot.width
                    spacing: 4
                    layoutDirection: root.mine ? Qt.RightToLeft : Qt.LeftToRight
                    Repeater {
                        model: root.message.reactions ?? []
                        ChatReactionChip {
                            required property var modelData
                            emoji: modelData.emoji
                            count: modelData.count
                            mine: modelData.mine
                            onTap: root.react(modelData.emoji, !modelData.mine)
                        }
                    }
                }
            }
        }

        AppText {
            objectName: "chatFooter"
            x: root.mine ? parent.width - width - 4 : root.faceColumn + 4
            text: root.message.footer ?? ""
            font: AppTypography.body(11)
            color: AppColors.muted
        }
    }
}
