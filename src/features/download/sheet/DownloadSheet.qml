import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Download.Sheet

// "Available Downloads": a film's release files with audio, quality and quick filters, a search
// box and a sort order, each file with the routes it has for this viewer. Closed by its cross, a
// tap on the barrier, a downward drag, Esc, or a route that started a download or copied a link.
Popup {
    id: sheet
    objectName: "downloadSheet"
    readonly property alias controller: controller
    property var result: undefined
    readonly property int enterMs: Motion.animationsOff ? 0 : 250
    readonly property int exitMs: Motion.animationsOff ? 0 : 200
    property real slide: 0
    readonly property real dragOffset: drag.active ? Math.max(0, drag.translation.y) : 0
    readonly property real headerHeight: 68
    readonly property real room: parent ? parent.height * 0.92 : 600
    // A page pushed over the sheet (the Premium screen, the Telegram connect page) covers it.
    readonly property bool covered: controller.covered

    modal: !covered
    dim: !covered
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 720) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    height: Math.min(room, headerHeight + body.implicitHeight + 20)

    T.Overlay.modal: Rectangle { color: AppColors.alpha("#000000", 0.55) }
    background: Item {}

    enter: Transition {
        NumberAnimation { property: "slide"; from: 1; to: 0; duration: sheet.enterMs; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "slide"; to: 1; duration: sheet.exitMs; easing.type: Easing.InCubic }
    }

    DownloadSheetController {
        id: controller
        onCloseRequested: sheet.close()
    }

    contentItem: Item {
        clip: true
        visible: !sheet.covered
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
            id: header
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
                    text: "Available Downloads"
                    font: AppTypography.head(18, { weight: 600 })
                }
                Tactile {
                    objectName: "closeSheet"
                    Accessible.name: "Close"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    focusRadius: 18
                    onTap: sheet.close()
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: AppColors.control
                        AppIcon { anchors.centerIn: parent; icon: SheetIcons.cross; size: 16 }
                    }
                }
            }
        }

        Flickable {
            id: scroller
            objectName: "sheetScroller"
            y: sheet.headerHeight
            width: parent.width
            height: parent.height - y
            contentHeight: body.implicitHeight + 20
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: body
                x: 20
                width: scroller.width - 40
                spacing: 16
                readonly property bool film: !controller.seriesView

                SheetSkeleton {
                    objectName: "sheetSkeleton"
                    visible: controller.loading
                    width: parent.width
                }
                ChipSection {
                    title: "Audio"
                    visible: body.film && controller.audioOptions.length > 0
                    width: parent.width
                    Repeater {
                        model: controller.audioOptions
                        DownloadChip {
                            required property var modelData
                            objectName: "chip_" + modelData.label
                            label: modelData.label
                            count: modelData.count
                            selected: modelData.selected
                            code: modelData.code
                            onChosen: controller.toggleAudio(modelData.label)
                        }
                    }
                }
                ChipSection {
                    title: "Qualities"
                    visible: body.film && controller.qualityOptions.length > 0
                    width: parent.width
                    Repeater {
                        model: controller.qualityOptions
                        DownloadChip {
                            required property var modelData
                            objectName: "chip_" + modelData.label
                            bold: true
                            label: modelData.label
                            count: modelData.count
                            selected: modelData.selected
                            onChosen: controller.toggleQuality(modelData.label)
                        }
                    }
                }
                ChipSection {
                    title: "Quick Filters"
                    visible: body.film
                    width: parent.width
                    Repeater {
                        model: controller.quickOptions
                        DownloadChip {
                            required property var modelData
                            objectName: "chip_" + modelData.label
                            label: modelData.label
                            count: modelData.count
                            selected: modelData.selected
                            active: modelData.count > 0
                            glyph: modelData.label === "For TV" ? SheetIcons.tv
                                 : modelData.label === "Subtitle" ? SheetIcons.subtitle : null
                            onChosen: controller.toggleQuick(modelData.label)
                        }
                    }
                }
                Column {
                    visible: body.film && !controller.loading
                    width: parent.width
                    spacing: 12
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    Row {
                        width: parent.width
                        spacing: 10
                        AppTextField {
                            id: searchField
                            objectName: "searchFiles"
                            width: parent.width - sortSelect.width - 10
                            implicitHeight: 40
                            topPadding: 8
                            bottomPadding: 8
                            leftPadding: 38
                            hint: "Search files"
                            onTextChanged: controller.search = text
                            AppIcon {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                icon: SheetIcons.search
                                size: 16
                                color: AppColors.muted
                            }
                        }
                        SortSelect {
                            id: sortSelect
                            objectName: "sortSelect"
                            value: controller.sort
                            label: controller.sortLabel
                            options: controller.sortOptions
                            onChanged: key => controller.setSort(key)
                        }
                    }
                }
                Column {
                    objectName: "fileRows"
                    visible: body.film && !controller.loading
                    width: parent.width
                    Repeater {
                        model: controller.rows
                        FileRow {
                            required property var model
                            objectName: "fileRow_" + model.fileId
                            width: parent.width
                            fileName: model.fileName
                            badges: model.badges
                            isLast: model.isLast
                            busy: model.busy
                            onRoutesWanted: button => controller.openRoutes(model.fileId, button)
                        }
                    }
                }
                // A series: its seasons, or the open folder.
                Column {
                    objectName: "seasonList"
                    visible: !body.film && !controller.loading && !controller.folderOpen
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: controller.seasons
                        SeasonRow {
                            required property var modelData
                            objectName: "seasonRow_" + modelData.index
                            width: body.width
                            label: modelData.label
                            onRoutesWanted: pill => controller.openSeasonMenu(modelData.index, pill)
                        }
                    }
                }
                FolderView {
                    objectName: "folderView"
                    visible: !body.film && controller.folderOpen
                    width: parent.width
                    controller: controller
                }
                AppText {
                    objectName: "sheetNotice"
                    visible: text.length > 0
                    width: parent.width
                    topPadding: 48
                    bottomPadding: 48
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: controller.notice
                    color: AppColors.muted
                    font: AppTypography.body(13)
                }
                SubtitleSections {
                    objectName: "subtitleSections"
                    width: parent.width
                    controller: controller
                }
            }
        }
    }
}
