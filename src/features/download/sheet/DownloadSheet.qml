import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Download.Sheet

// "Available Downloads": a film's release files with audio, quality and quick filters, a search
// box and a sort order, each file with the routes it has for this viewer. Closed by its cross, a
// tap on the barrier, a downward drag, Esc, or a route that started a download or copied a link.
BottomSheet {
    id: sheet
    objectName: "downloadSheet"
    readonly property alias controller: controller

    title: "Available Downloads"
    closeIcon: SheetIcons.cross
    maxWidth: 720
    heightFraction: 0.92
    bodyHeight: body.implicitHeight + 20
    // A page pushed over the sheet (the Premium screen, the Telegram connect page) covers it.
    covered: controller.covered

    DownloadSheetController {
        id: controller
        onCloseRequested: sheet.close()
    }

    Flickable {
        id: scroller
        objectName: "sheetScroller"
        anchors.fill: parent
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
