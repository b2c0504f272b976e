import QtQuick
import QtQuick.Window
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Navigation
import Quintaro.Circle

// The chat room of a circle or a direct chat: the header bar, the messages oldest first and,
// below them, the composer's place, in a centred column at most 720 pixels wide. The room's state
// and every rule are its controller's; this lays them out.
Item {
    id: root
    objectName: "circleChatScreen"
    property int circleId: 0
    property string name
    property int memberCount: -1
    property bool embedded: false
    // The bar under the list; the room's controller is its `room`.
    property Component composer: Component { ChatComposer {} }
    readonly property alias room: controller
    readonly property alias list: messages
    readonly property int fadeMs: Motion.animationsOff ? 0 : 180
    readonly property real firstFadeStep: fadeMs > 0 ? Math.min(1, 16 / fadeMs) : 1
    // Under the settings sheet the room stays as it is: drawn once into a texture, it costs each
    // of the sheet's frames one picture instead of every bubble and line of text again. The
    // texture is made once the sheet has risen: making it takes the software renderer several
    // frames' time, a stall in the rise, unseen once nothing moves.
    layer.enabled: controller.settingsRisen

    ChatRoomController {
        id: controller
        view: root
        circleId: root.circleId
        openerName: root.name
        openerMemberCount: root.memberCount
        embedded: root.embedded
        onToBottom: {
            root.jumpToEnd()
            root.settledFrames = 0
            root.bottomFrames = 30
            if (root.Window.window)
                root.Window.window.requestUpdate()
        }
        Component.onCompleted: start()
    }
    Binding {
        target: controller
        property: "atEnd"
        value: !messages.visible || messages.height <= 0
               || messages.originY + messages.contentHeight - messages.height - messages.contentY < controller.atEndPixels
    }
    // After the next frame the list is laid out with what came in: then to its end, at once.
    // Rows far from the view have estimated heights, so the jump is made again on the next frames
    // as the rows at the end are measured, until the list stays at its end (a few frames; tall
    // messages take more).
    property int bottomFrames: 0
    property int settledFrames: 0
    function jumpToEnd() {
        // Into an empty list the rows would be made at its top first and then again at its end:
        // with the view far above its content none are made until it is put at the end.
        if (messages.count === 0)
            messages.contentY = messages.originY - 1e7
        // Rows that came into a list with none made yet are laid out from its top, whatever its
        // place: with no room to fill for that layout, only the rows at the end are made.
        const fresh = !root.rowsMade
        if (fresh)
            messages.displayMarginEnd = -messages.height
        messages.forceLayout()
        if (fresh)
            messages.displayMarginEnd = 0
        messages.positionViewAtEnd()
        messages.contentY = Math.max(messages.originY, messages.originY + messages.contentHeight - messages.height)
    }
    // The rows above the view are made only after the first frame with messages: the first fill
    // would otherwise make them at the top of the list and again at its end, all before a frame.
    property bool buffered: false
    // Whether the list has made a row since it was last empty.
    property bool rowsMade: false
    Connections {
        target: root.Window.window
        enabled: root.bottomFrames > 0
        function onFrameSwapped() {
            if (messages.count > 0)
                root.buffered = true
            const end = messages.originY + messages.contentHeight - messages.height
            root.settledFrames = Math.abs(messages.contentY - Math.max(messages.originY, end)) < 1 ? root.settledFrames + 1 : 0
            root.jumpToEnd()
            root.bottomFrames = root.settledFrames >= 2 ? 0 : root.bottomFrames - 1
            if (root.bottomFrames > 0 && root.Window.window)
                root.Window.window.requestUpdate()
        }
    }

    Rectangle { anchors.fill: parent; color: AppColors.bg }

    Item {
        id: column
        objectName: "chatColumn"
        width: Math.min(parent.width, 720)
        height: parent.height
        x: (parent.width - width) / 2

        ChatHeader {
            id: header
            width: parent.width
            room: controller
            embedded: root.embedded
            onBack: {
                const navigator = Navigators.of(root)
                if (navigator && navigator.canPop)
                    navigator.maybePop()
            }
        }

        Item {
            id: body
            anchors.top: header.bottom
            anchors.bottom: composerSlot.top
            width: parent.width
            clip: true

            ChatSkeleton {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                opacity: controller.phase === "skeleton" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: root.fadeMs } }
            }
            ChatNotice {
                objectName: controller.phase === "failed" ? "chatFailed" : "chatEmpty"
                anchors.fill: parent
                failed: controller.phase === "failed"
                opacity: controller.phase === "failed" || controller.phase === "empty" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: root.fadeMs } }
                onRetry: controller.retry()
            }
            ListView {
                id: messages
                objectName: "messages"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                opacity: controller.phase === "list" ? 1 : 0
                visible: opacity > 0
                // A frame shows an animation's start value: from nothing, the first frame after the
                // rows are made would show none of them. A fade in from nothing starts a frame's
                // step in; any other fade starts where the list is.
                Behavior on opacity {
                    NumberAnimation {
                        from: messages.opacity > 0 ? messages.opacity : root.firstFadeStep
                        duration: root.fadeMs
                    }
                }
                model: controller.rows
                onCountChanged: if (count === 0) root.rowsMade = false
                spacing: 2
                cacheBuffer: root.buffered ? 600 : 0
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true

                // Rows inserted above keep the rows in view where they are. Once paged back the
                // button's place stays when it goes, so the last page does not pull the view up.
                header: ChatEarlierButton {
                    width: ListView.view ? ListView.view.width : 0
                    height: controller.hasMore || controller.pagedBack ? implicitHeight : 0
                    shown: controller.hasMore
                    busy: controller.loadingEarlier
                    onTapped: controller.loadEarlier()
                }
                footer: ChatSeenBy {
                    width: ListView.view ? ListView.view.width : 0
                    height: implicitHeight + 8
                    mode: controller.seenByMode
                    faces: controller.seenByFaces
                    more: controller.seenByMore
                }
                delegate: Loader {
                    id: row
                    required property string kind
                    required property var messageId
                    required property bool mine
                    required property bool showName
                    required property bool showAvatar
                    required property string dayText
                    required property var message
                    width: ListView.view ? ListView.view.width : 0
                    sourceComponent: kind === "day" ? dayRow : kind === "system" ? systemRow : bubbleRow
                    Component.onCompleted: root.rowsMade = true
                    // The list reads a row's height as soon as the row is made or reused for
                    // another message: a height that settled only at the next frame moved the rows
                    // after it (a jump while reading).
                    onLoaded: if (item.settle) item.settle()
                    ListView.onReused: if (item && item.settle) item.settle()

                    Component {
                        id: dayRow
                        ChatPill { objectName: "chatDay"; text: row.dayText }
                    }
                    Component {
                        id: systemRow
                        ChatPill {
                            objectName: "chatSystemLine"
                            visible: text.length > 0
                            height: visible ? implicitHeight : 0
                            text: row.message.systemLine ?? ""
                        }
                    }
                    Component {
                        id: bubbleRow
                        ChatBubble {
                            width: row.width
                            message: row.message
                            mine: row.mine
                            showName: row.showName
                            showAvatar: row.showAvatar
                            onActions: controller.actions(row.messageId)
                            onVote: (optionIdx) => controller.vote(row.messageId, optionIdx)
                            onReact: (emoji, on) => controller.react(row.messageId, emoji, on)
                        }
                    }
                }
            }
        }

        Loader {
            id: composerSlot
            objectName: "chatComposerSlot"
            anchors.bottom: parent.bottom
            width: parent.width
            height: item ? item.implicitHeight : 8
            sourceComponent: root.composer
            onLoaded: item.room = controller
        }
    }
}
