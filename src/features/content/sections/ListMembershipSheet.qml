import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// "Add to List": the viewer's lists with a check box each, and a row that creates a new list
// holding the title. The close button closes it with whether the title is on a list now; dragged
// or tapped away it closes with nothing.
Popup {
    id: sheet
    objectName: "listMembershipSheet"
    property alias contentId: controller.contentId
    readonly property alias controller: controller
    // Read by the navigator when the sheet closes: a boolean from the close button only.
    property var result: undefined
    readonly property int enterMs: Motion.animationsOff ? 0 : 250
    readonly property int exitMs: Motion.animationsOff ? 0 : 200
    property real slide: 0
    readonly property real dragOffset: drag.active ? Math.max(0, drag.translation.y) : 0

    function closeWithAnswer() {
        result = controller.anyMember
        close()
    }

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 560) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    height: parent ? Math.min(parent.height * 0.8, column.implicitHeight) : 0

    T.Overlay.modal: Rectangle { color: AppColors.alpha("#000000", 0.55) }
    background: Item {}

    enter: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: sheet.enterMs; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 1; duration: sheet.exitMs; easing.type: Easing.InCubic }
    }

    ListMembershipController {
        id: controller
        view: sheet.contentItem
        Component.onCompleted: load()
        onCreated: nameField.text = ""
    }

    contentItem: Item {
        clip: true
        transform: Translate { y: sheet.slide * sheet.height + sheet.dragOffset }

        Rectangle {
            width: parent.width
            height: parent.height + radius
            radius: 24
            color: AppColors.sheet
            border.width: 1
            border.color: AppColors.border
        }

        Column {
            id: column
            width: parent.width

            Item {
                width: parent.width
                height: 24
                DragHandler {
                    id: drag
                    target: null
                    xAxis.enabled: false
                    onActiveChanged: {
                        if (!active && translation.y > sheet.height / 4)
                            sheet.close()
                    }
                }
                Rectangle {
                    objectName: "grabHandle"
                    anchors.centerIn: parent
                    width: 38
                    height: 4
                    radius: 2
                    color: AppColors.border
                }
            }
            Item {
                width: parent.width
                height: 44
                AppText {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Add to List"
                    font: AppTypography.head(18, { weight: 600 })
                }
                Tactile {
                    objectName: "closeSheet"
                    Accessible.name: "Close"
                    Accessible.role: Accessible.Button
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    onTap: sheet.closeWithAnswer()
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: AppColors.control
                        AppIcon { anchors.centerIn: parent; icon: SectionIcons.cross; size: 16 }
                    }
                }
            }
            Item {
                id: body
                width: parent.width
                readonly property real rowsHeight: controller.phase === "ready" ? rows.count * 64 : 120
                readonly property real room: (sheet.parent ? sheet.parent.height * 0.8 : 600) - 68 - createRow.height
                height: Math.max(80, Math.min(rowsHeight, room))

                ListView {
                    id: rows
                    objectName: "listRows"
                    anchors.fill: parent
                    visible: controller.phase === "ready"
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: controller.rows
                    delegate: ListRow {
                        width: rows.width
                        onTapped: controller.toggle(listId)
                    }
                }
                Column {
                    objectName: "bodyMessage"
                    visible: controller.phase !== "ready"
                    anchors.centerIn: parent
                    width: parent.width - 48
                    spacing: 10
                    AppText {
                        objectName: "bodyMessageText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: AppColors.muted
                        font: AppTypography.body(14)
                        text: controller.phase === "loading" ? "Loading your lists\u2026"
                            : controller.phase === "failed" ? "Couldn't load your lists. Check your connection."
                            : "You don't have any lists yet. Create one below."
                    }
                    Tactile {
                        objectName: "retryLoad"
                        visible: controller.phase === "failed"
                        anchors.horizontalCenter: parent.horizontalCenter
                        implicitWidth: retryText.implicitWidth + 16
                        implicitHeight: 32
                        onTap: controller.load()
                        AppText {
                            id: retryText
                            anchors.centerIn: parent
                            text: "Retry"
                            font: AppTypography.body(14, { weight: 600 })
                        }
                        Rectangle {
                            anchors.top: retryText.bottom
                            anchors.left: retryText.left
                            width: retryText.width
                            height: 1
                            color: AppColors.fg
                        }
                    }
                }
            }
            Column {
                id: createRow
                width: parent.width
                spacing: 10
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                AppText {
                    x: 20
                    text: "CREATE NEW LIST"
                    font: AppTypography.body(11.5, { weight: 600, letterSpacing: 1 })
                    color: AppColors.muted
                }
                Row {
                    x: 20
                    width: parent.width - 40
                    spacing: 10
                    AppTextField {
                        id: nameField
                        objectName: "listNameField"
                        width: parent.width - createButton.width - 10
                        hint: "List name"
                        onAccepted: controller.create(text)
                    }
                    Tactile {
                        id: createButton
                        objectName: "createList"
                        readonly property bool usable: controller.canCreate(nameField.text) && !controller.creating
                        anchors.verticalCenter: nameField.verticalCenter
                        width: 92
                        height: 44
                        opacity: usable || controller.creating ? 1 : 0.4
                        Behavior on opacity {
                            enabled: !Motion.animationsOff
                            NumberAnimation { duration: 160 }
                        }
                        onTap: if (usable) controller.create(nameField.text)
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: AppColors.primary
                            AppText {
                                anchors.centerIn: parent
                                visible: !controller.creating
                                text: "Create"
                                font: AppTypography.head(14, { weight: 700, letterSpacing: 0 })
                                color: AppColors.primaryFg
                            }
                            Spinner {
                                anchors.centerIn: parent
                                visible: controller.creating
                                color: AppColors.primaryFg
                            }
                        }
                    }
                }
                Item { width: 1; height: 16 }
            }
        }
    }
}
