import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// Finds one title of the catalogue by name: the heading with a close button, the search field
// and the results (or one line: idle, searching, nothing found). A row's tap closes the sheet
// with that title; the controller keeps which.
BottomSheet {
    id: sheet
    objectName: "pickTitleSheet"
    required property PickTitleController controller
    title: controller.heading
    heightFraction: 0.85
    bodyHeight: 100000

    onOpened: field.forceActiveFocus()
    Connections {
        target: sheet.controller
        function onPicked() { sheet.close() }
    }

    Rectangle {
        id: searchBox
        x: 20
        y: 4
        width: parent.width - 40
        height: 46
        radius: 23
        color: AppColors.control
        border.width: field.activeFocus ? 1.5 : 1
        border.color: field.activeFocus ? AppColors.brand : AppColors.border
        AppIcon {
            id: magnifier
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            icon: ChatIcons.search
            size: 18
            color: AppColors.muted
        }
        TextInput {
            id: field
            objectName: "pickTitleSearch"
            anchors.left: magnifier.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            font: AppTypography.bodyMedium
            color: AppColors.fg
            selectionColor: AppTheme.selectionColor
            clip: true
            Accessible.name: "Search titles"
            onTextChanged: sheet.controller.textChanged(text)
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                visible: field.text.length === 0 && field.preeditText.length === 0
                text: "Search titles"
                font: AppTypography.bodyMedium
                color: AppColors.muted
            }
        }
    }

    AppText {
        objectName: "pickTitleMessage"
        visible: text.length > 0
        y: searchBox.y + searchBox.height + 28
        x: 24
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppColors.muted
        font: AppTypography.body(14)
        text: sheet.controller.message
    }

    ListView {
        id: rows
        objectName: "pickTitleRows"
        visible: sheet.controller.message.length === 0
        y: searchBox.y + searchBox.height + 8
        width: parent.width
        height: parent.height - y
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.controller.results
        onMovementStarted: field.focus = false
        delegate: Tactile {
            id: row
            required property var modelData
            required property int index
            objectName: "pickTitleRow"
            width: rows.width
            height: 73
            pressedScale: 0.99
            Accessible.name: modelData.title
            Accessible.role: Accessible.Button
            onTap: sheet.controller.pick(index)
            TitleResultRow {
                width: parent.width
                title: row.modelData.title
                posterUrl: row.modelData.posterUrl
                meta: row.modelData.meta
            }
        }
    }
}
