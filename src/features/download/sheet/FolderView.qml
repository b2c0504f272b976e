import QtQuick
import Quintaro.Theme
import Quintaro.Widgets

// An open Premium folder: the path with its back button, the batch bar, and the folder's folders
// or a page at a time of its files.
Column {
    id: root
    required property var controller
    readonly property var bar: controller.batchBar
    spacing: 10

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    function pathText(labels) {
        const parts = []
        for (let i = 0; i < labels.length; ++i) {
            const label = escaped(labels[i])
            parts.push(i === labels.length - 1 ? "<b>" + label + "</b>" : label)
        }
        return parts.join("<font color=\"" + AppColors.muted + "\"> / </font>")
    }

    Item {
        width: parent.width
        height: 38
        Tactile {
            id: back
            objectName: "browseBack"
            width: 34
            height: 34
            anchors.verticalCenter: parent.verticalCenter
            focusRadius: 17
            Accessible.name: "Back"
            onTap: root.controller.browseBack()
            Rectangle { anchors.fill: parent; radius: 17; color: AppColors.control }
            AppIcon { anchors.centerIn: parent; icon: SheetIcons.chevronLeft; size: 16 }
        }
        AppText {
            objectName: "browsePath"
            x: back.width + 10
            width: parent.width - x
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.StyledText
            text: root.pathText(root.controller.pathLabels)
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTypography.body(14)
        }
    }

    // The batch bar.
    Row {
        objectName: "batchBar"
        visible: root.bar.visible === true
        width: parent.width
        spacing: 8
        Tactile {
            id: mainButton
            objectName: "batchStart"
            width: parent.width - (selectButton.visible ? selectButton.width + 8 : 0)
                   - (allButton.visible ? allButton.width + 8 : 0) - (cancelButton.visible ? cancelButton.width + 8 : 0)
            height: 40
            focusRadius: 20
            enabled: root.bar.enabled === true
            opacity: enabled ? 1 : 0.4
            Accessible.name: root.bar.text || ""
            onTap: root.controller.startFromBar()
            Rectangle { anchors.fill: parent; radius: 20; color: AppColors.accent }
            AppText {
                objectName: "batchText"
                visible: root.bar.busy !== true
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 24)
                elide: Text.ElideRight
                text: root.bar.text || ""
                color: AppColors.bg
                font: AppTypography.body(13, { weight: 600 })
            }
            Spinner { visible: root.bar.busy === true; anchors.centerIn: parent; size: 16; color: AppColors.bg }
        }
        AppOutlinedButton {
            id: selectButton
            objectName: "batchSelect"
            visible: root.bar.selecting !== true
            height: 40
            label: "Select"
            enabled: root.bar.busy !== true
            onTap: root.controller.selectMode()
        }
        AppOutlinedButton {
            id: allButton
            objectName: "batchAll"
            visible: root.bar.selecting === true && root.bar.anyUnselected === true
            height: 40
            label: "All"
            enabled: root.bar.busy !== true
            onTap: root.controller.selectAll()
        }
        AppOutlinedButton {
            id: cancelButton
            objectName: "batchCancel"
            visible: root.bar.selecting === true
            height: 40
            label: "Cancel"
            enabled: root.bar.busy !== true
            onTap: root.controller.cancelSelect()
        }
    }

    SkeletonShimmer {
        objectName: "browseSkeleton"
        visible: root.controller.browsing
        width: parent.width
        implicitHeight: skeletons.implicitHeight
        Column {
            id: skeletons
            width: parent.width
            spacing: 10
            Repeater {
                model: 3
                Skeleton { width: skeletons.width; height: 64; radius: 14 }
            }
        }
    }

    Column {
        visible: root.controller.browseFailed
        width: parent.width
        spacing: 12
        topPadding: 24
        bottomPadding: 24
        AppText {
            objectName: "browseFailedText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Couldn't open this folder."
            color: AppColors.muted
            font: AppTypography.body(13)
        }
        AppOutlinedButton {
            objectName: "browseRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "Try again"
            onTap: root.controller.retryBrowse()
        }
    }

    AppText {
        objectName: "folderEmpty"
        visible: !root.controller.browsing && !root.controller.browseFailed
                 && root.controller.folders.length === 0 && root.controller.browsedFiles.length === 0
        width: parent.width
        topPadding: 24
        bottomPadding: 24
        horizontalAlignment: Text.AlignHCenter
        text: "This folder is empty."
        color: AppColors.muted
        font: AppTypography.body(13)
    }

    Repeater {
        model: root.controller.browsing || root.controller.browseFailed ? [] : root.controller.folders
        FolderRow {
            required property var modelData
            objectName: "folderRow_" + modelData.index
            width: root.width
            label: modelData.label
            subtitle: modelData.subtitle
            wholeable: modelData.wholeable
            canStart: modelData.canStart
            starting: modelData.starting
            onTap: root.controller.openFolder(modelData.index)
            onStartWanted: root.controller.startFolder(modelData.index)
        }
    }
    Repeater {
        model: root.controller.browsing || root.controller.browseFailed ? [] : root.controller.browsedFiles
        BrowsedFileRow {
            required property var modelData
            objectName: "browsedRow_" + modelData.index
            width: root.width
            file: modelData
            onToggleWanted: root.controller.toggleFile(modelData.index)
            onCopyWanted: root.controller.copyFileLink(modelData.index)
            onStartWanted: root.controller.startFile(modelData.index)
        }
    }
    Tactile {
        objectName: "showMore"
        visible: root.controller.hasMore && !root.controller.browsing && !root.controller.browseFailed
        anchors.horizontalCenter: parent.horizontalCenter
        width: 140
        height: 38
        focusRadius: 19
        enabled: !root.controller.loadingMore
        Accessible.name: "Show more"
        onTap: root.controller.loadMore()
        Rectangle { anchors.fill: parent; radius: 19; color: AppColors.control }
        AppText {
            visible: !root.controller.loadingMore
            anchors.centerIn: parent
            text: "Show more"
            font: AppTypography.body(13, { weight: 500 })
        }
        Spinner { visible: root.controller.loadingMore; anchors.centerIn: parent; size: 16 }
    }
}
