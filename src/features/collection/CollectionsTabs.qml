import QtQuick
import Quintaro.Collection
import Quintaro.Theme
import Quintaro.Widgets

// The head block of the public lists and franchises indexes: the "Lists" / "Franchises" switch,
// a search toggle over a field whose text is handed on 300 ms after the last change (trimmed),
// the page's own controls and a muted caption. Closing the toggle leaves a field that holds text
// (and its filter) in place; only clearing it hides it.
Column {
    id: root
    objectName: "collectionsTabs"
    property int mode: CollectionsMode.Lists
    property string caption
    default property alias controls: controlsSlot.data
    property bool searchOpen: false
    readonly property bool hasText: field.text.length > 0
    readonly property bool fieldShown: searchOpen || hasText

    // A tab was tapped, also the current one.
    signal modeTapped(int mode)
    // The trimmed search text, after the pause (or at once when cleared).
    signal queried(string text)

    spacing: 12

    CollectionsSearch {
        id: search
        objectName: "collectionsSearch"
        onQuery: (text) => root.queried(text)
    }

    Item {
        width: root.width
        height: 40

        Rectangle {
            objectName: "collectionsModeTabs"
            height: 40
            width: tabsRow.implicitWidth + 8
            radius: 20
            color: AppColors.control
            border.width: 1
            border.color: AppColors.border
            Row {
                id: tabsRow
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Repeater {
                    model: [{ mode: CollectionsMode.Lists, label: "Lists" },
                            { mode: CollectionsMode.Franchises, label: "Franchises" }]
                    Tactile {
                        id: tab
                        required property var modelData
                        readonly property bool current: modelData.mode === root.mode
                        objectName: "collectionsTab:" + modelData.label
                        width: tabLabel.implicitWidth + 28
                        height: 32
                        focusRadius: 16
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.label
                        Accessible.selected: current
                        onTap: root.modeTapped(modelData.mode)
                        Rectangle {
                            anchors.fill: parent
                            radius: 16
                            color: tab.current ? AppColors.accent : "transparent"
                            AppText {
                                id: tabLabel
                                anchors.centerIn: parent
                                text: tab.modelData.label
                                font: AppTypography.body(13.5, { weight: 600 })
                                color: tab.current ? AppColors.primaryFg : AppColors.muted
                            }
                        }
                    }
                }
            }
        }

        Tactile {
            objectName: "collectionsSearchToggle"
            anchors.right: parent.right
            width: 40
            height: 40
            focusRadius: 20
            Accessible.role: Accessible.Button
            Accessible.name: "Search"
            Accessible.checked: root.searchOpen
            onTap: root.searchOpen = !root.searchOpen
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: root.hasText ? AppColors.alpha(AppColors.accent, 0.16) : AppColors.control
                border.width: 1
                border.color: root.hasText ? AppColors.accent : AppColors.border
                AppIcon {
                    anchors.centerIn: parent
                    icon: ListIcons.search
                    size: 18
                    color: root.hasText ? AppColors.accent : AppColors.muted
                }
            }
        }
    }

    Rectangle {
        objectName: "collectionsSearchField"
        visible: root.fieldShown
        width: root.width
        height: 44
        radius: 22
        color: AppColors.control
        border.width: 1
        border.color: root.hasText ? AppColors.accent : AppColors.border

        AppIcon {
            id: lens
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            icon: ListIcons.search
            size: 16
            color: AppColors.muted
        }
        TextInput {
            id: field
            objectName: "collectionsSearchInput"
            x: lens.x + lens.width + 10
            width: parent.width - x - (clearButton.visible ? clearButton.width + 12 : 16)
            anchors.verticalCenter: parent.verticalCenter
            font: AppTypography.body(14)
            color: AppColors.fg
            selectionColor: AppTheme.selectionColor
            selectedTextColor: AppColors.fg
            clip: true
            selectByMouse: true
            Accessible.role: Accessible.EditableText
            Accessible.name: hint.text
            onTextChanged: search.edited(text)
            onCursorPositionChanged: search.edited(text)
            AppText {
                id: hint
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: field.text.length === 0 && field.preeditText.length === 0
                text: root.mode === CollectionsMode.Lists ? "Search lists or creators" : "Search franchises"
                font: AppTypography.body(14)
                color: AppColors.muted
                elide: Text.ElideRight
            }
        }
        Tactile {
            id: clearButton
            objectName: "collectionsSearchClear"
            visible: root.hasText
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            focusRadius: 14
            Accessible.role: Accessible.Button
            Accessible.name: "Clear search"
            onTap: {
                // Emptying the field starts a wait; clear() drops it and delivers at once.
                field.text = ""
                search.clear()
            }
            AppIcon {
                anchors.centerIn: parent
                icon: ListIcons.cross
                size: 16
                color: AppColors.muted
            }
        }
    }

    Item {
        id: controlsSlot
        objectName: "collectionsControls"
        width: root.width
        height: childrenRect.height
    }

    AppText {
        objectName: "collectionsCaption"
        text: root.caption
        font: AppTypography.body(12.5)
        color: AppColors.muted
    }
}
