import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Content.Sections

// "Add to List": the viewer's lists with a check box each, and a row that creates a new list
// holding the title. The close button closes it with whether the title is on a list now; dragged
// or tapped away it closes with nothing.
BottomSheet {
    id: sheet
    objectName: "listMembershipSheet"
    property alias contentId: controller.contentId
    readonly property alias controller: controller

    // The answer the navigator reads (whether the title is on a list) comes from the close button only.
    onCloseTapped: result = controller.anyMember

    title: "Add to List"
    closeIcon: SectionIcons.cross
    heightFraction: 0.8
    bodyHeight: column.implicitHeight

    ListMembershipController {
        id: controller
        view: sheet.contentItem
        Component.onCompleted: load()
        onCreated: nameField.text = ""
    }

    Column {
        id: column
        width: parent.width

        Item {
            id: body
            width: parent.width
            readonly property real rowsHeight: controller.phase === "ready" ? rows.count * 64 : 120
            readonly property real room: (sheet.parent ? sheet.parent.height * 0.8 : 600) - sheet.headerHeight - createRow.height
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
