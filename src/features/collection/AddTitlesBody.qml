import QtQuick
import Quintaro.Collection
import Quintaro.Images
import Quintaro.Theme
import Quintaro.Widgets

// What the add-titles dialog and sheet hold: "Add to" and the list's name with a close button,
// the search field, and the message or result rows below. In the dialog the rows take only the
// height they need (`naturalHeight` reports it).
Item {
    id: root
    property AddTitlesController controller
    property bool dialog: false
    readonly property real headerHeight: header.height + searchBox.height + 12
    readonly property real naturalHeight: headerHeight + (rows.visible ? rows.contentHeight + 12 : message.implicitHeight + 48)
    signal closeTapped()

    function focusSearch() { field.forceActiveFocus() }

    Item {
        id: header
        width: parent.width
        height: 52
        AppText {
            objectName: "addTitlesHeading"
            x: 20
            width: parent.width - 20 - 60
            anchors.verticalCenter: parent.verticalCenter
            text: "Add to " + (root.controller ? root.controller.listName : "")
            font: AppTypography.head(18, { weight: 600 })
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Tactile {
            objectName: "closeAddTitles"
            Accessible.name: "Close"
            Accessible.role: Accessible.Button
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            focusRadius: 18
            onTap: root.closeTapped()
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: AppColors.control
                AppIcon { anchors.centerIn: parent; icon: ListIcons.cross; size: 16 }
            }
        }
    }

    Rectangle {
        id: searchBox
        x: 20
        y: header.height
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
            icon: ListIcons.search
            size: 18
            color: AppColors.muted
        }
        TextInput {
            id: field
            objectName: "addTitlesSearch"
            anchors.left: magnifier.right
            anchors.leftMargin: 10
            anchors.right: clear.visible ? clear.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            font: AppTypography.bodyMedium
            color: AppColors.fg
            selectionColor: AppTheme.selectionColor
            clip: true
            onTextChanged: if (root.controller) root.controller.textChanged(text)
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                visible: field.text.length === 0 && field.preeditText.length === 0
                text: "Search titles"
                font: AppTypography.bodyMedium
                color: AppColors.muted
            }
        }
        Tactile {
            id: clear
            objectName: "clearAddTitlesSearch"
            visible: field.text.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            focusRadius: 15
            Accessible.name: "Clear search"
            Accessible.role: Accessible.Button
            onTap: field.text = ""
            AppIcon { anchors.centerIn: parent; icon: ListIcons.cross; size: 14; color: AppColors.muted }
        }
    }

    AppText {
        id: message
        objectName: "addTitlesMessage"
        visible: !rows.visible
        y: root.headerHeight + 24
        x: 24
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppColors.muted
        font: AppTypography.body(14)
        text: !root.controller ? ""
            : root.controller.failed ? "Couldn't search just now. Check your connection."
            : !root.controller.hasResults ? (root.controller.searching ? "Searching\u2026" : "Search for something to put in this list.")
            : root.controller.results.length === 0 ? (root.controller.searching ? "Searching\u2026" : "Nothing matched that.")
            : ""
    }

    ListView {
        id: rows
        objectName: "addTitlesRows"
        visible: !!root.controller && !root.controller.failed && root.controller.hasResults
                 && root.controller.results.length > 0
        y: root.headerHeight
        width: parent.width
        height: parent.height - y
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.controller ? root.controller.results : []
        onMovementStarted: field.focus = false
        delegate: TitleResultRow {
            id: row
            objectName: "addTitlesRow_" + modelData.contentId
            required property var modelData
            readonly property bool busy: root.controller.revision >= 0 && root.controller.isBusy(modelData.contentId)
            readonly property bool inList: root.controller.revision >= 0 && root.controller.isInList(modelData.contentId)
            width: rows.width
            title: modelData.title
            posterUrl: modelData.posterUrl
            meta: modelData.meta
            rating: modelData.rating
            trailingWidth: 98

            Tactile {
                id: button
                objectName: "addTitlesToggle"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 98
                height: 34
                focusRadius: 17
                Accessible.role: Accessible.Button
                Accessible.name: row.inList ? "Remove" : "Add"
                onTap: if (!row.busy) root.controller.toggle(row.modelData.contentId)
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: row.inList || row.busy ? "transparent" : AppColors.primary
                    border.width: row.inList || row.busy ? 1 : 0
                    border.color: AppColors.border
                    Spinner {
                        anchors.centerIn: parent
                        visible: row.busy
                        color: AppColors.muted
                    }
                    Row {
                        anchors.centerIn: parent
                        visible: !row.busy
                        spacing: 5
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: row.inList ? ListIcons.cross : ListIcons.plus
                            size: 14
                            color: row.inList ? AppColors.muted : AppColors.primaryFg
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.inList ? "Remove" : "Add"
                            font: AppTypography.body(13, { weight: 700 })
                            color: row.inList ? AppColors.muted : AppColors.primaryFg
                        }
                    }
                }
            }
        }
    }
}
