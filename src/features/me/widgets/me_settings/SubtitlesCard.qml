import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.SettingsTab

// The preferred subtitle languages and the text encoding of subtitle files, kept by the player.
SettingsCard {
    id: root
    objectName: "subtitlesCard"
    readonly property SubtitlesCardController controller: SubtitlesCardController {}

    title: "Subtitles"
    subtitle: "The language a title comes up in, and what its subtitle files are read as."
    icon: MeSettingsTabIcons.closedCaptions
    iconColor: AppColors.accent

    SettingsLoading {
        visible: !root.controller.loaded
    }
    Column {
        visible: root.controller.loaded
        width: parent.width
        SettingsSelectRow {
            objectName: "subtitleRow0"
            width: parent.width
            label: "Preferred language"
            value: root.controller.rows[0] ?? ""
            options: root.controller.languageOptions
            onPicked: (code) => root.controller.setLanguage(0, code)
        }
        SettingsSelectRow {
            objectName: "subtitleRow1"
            width: parent.width
            divider: true
            label: "Second choice"
            value: root.controller.rows[1] ?? ""
            options: root.controller.fallbackOptions
            onPicked: (code) => root.controller.setLanguage(1, code)
        }
        SettingsSelectRow {
            objectName: "subtitleRow2"
            width: parent.width
            divider: true
            label: "Third choice"
            value: root.controller.rows[2] ?? ""
            options: root.controller.fallbackOptions
            onPicked: (code) => root.controller.setLanguage(2, code)
        }
        SettingsSelectRow {
            objectName: "codepageRow"
            width: parent.width
            divider: true
            label: "Text encoding"
            value: root.controller.codepage
            options: root.controller.codepageOptions
            onPicked: (code) => root.controller.setCodepage(code)
        }
    }
}
