import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Download.Sheet

// One subtitle to save beside the video: its language (and episode), for a further subtitle its
// source and release, and the save button. Its busy and saved marks live with the row.
Rectangle {
    id: root
    required property var entry
    required property var sheet

    implicitHeight: Math.max(texts.implicitHeight + 22, 56)
    radius: 14
    color: AppColors.card
    border.width: 1
    border.color: AppColors.border

    SubtitleRowState {
        id: rowState
        sheet: root.sheet
        trackKey: root.entry.key
        language: root.entry.language
        label: root.entry.label
        episodeLabel: root.entry.episode
        furtherLanguage: root.entry.further
    }

    AppIcon {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        icon: SheetIcons.subtitle
        size: 20
        color: AppColors.muted
    }
    Column {
        id: texts
        x: 46
        width: save.x - x - 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        AppText {
            objectName: "subtitleTitle"
            width: parent.width
            text: root.entry.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: AppTypography.body(13.5, { weight: 500 })
        }
        AppText {
            visible: text.length > 0
            width: parent.width
            text: root.entry.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppColors.muted
            font: AppTypography.body(12)
        }
    }
    RoundAction {
        id: save
        objectName: root.entry.saveKey
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        glyph: rowState.saved ? SheetIcons.check : SheetIcons.download
        fill: rowState.saved ? AppColors.control : AppColors.accent
        iconColor: rowState.saved ? AppColors.fg : AppColors.bg
        busy: rowState.busy
        active: !rowState.saved
        readonly property bool saved: rowState.saved
        Accessible.name: "Save subtitles"
        onTap: rowState.save()
    }
}
