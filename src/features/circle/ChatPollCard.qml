import QtQuick
import Quintaro.Theme

// A poll: the question, its options and the number of votes. A tap votes for an option, or
// withdraws the vote when it is the option already chosen (vote(-1)).
Column {
    id: root
    objectName: "chatPollCard"
    property var poll: ({})
    property bool mine: false
    signal vote(int optionIdx)
    spacing: 6

    // Lays the options out now rather than at the next frame (see ChatBubble.settle).
    function settle() { forceLayout() }

    AppText {
        width: parent.width
        text: root.poll.question ?? ""
        font: AppTypography.body(14, { weight: 600 })
        color: root.mine ? AppColors.primaryFg : AppColors.fg
        wrapMode: Text.Wrap
    }
    Repeater {
        model: root.poll.options ?? []
        ChatPollOption {
            required property var modelData
            width: root.width
            label: modelData.label
            votes: modelData.votes
            share: modelData.share
            chosen: modelData.chosen
            mine: root.mine
            onTap: root.vote(modelData.chosen ? -1 : modelData.index)
        }
    }
    AppText {
        objectName: "chatPollTotal"
        text: root.poll.totalLine ?? ""
        font: AppTypography.body(12)
        color: root.mine ? AppColors.primaryFg : AppColors.muted
    }
}
