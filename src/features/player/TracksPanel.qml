import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// "Audio & Subtitles": the Subtitles and Audio tabs over the player's tracks, library subtitles,
// adding a file, the two sync steppers, dialogue only, the style page and the out-of-sync
// report; the audio tab ends with the boost. Its state (panelState) follows the player's track
// list and hands every change but a track pick to the screen at once.
PlayerPanel {
    id: panel
    objectName: "tracksPanel"
    property TracksPanelState panelState
    title: panelState && panelState.showAppearance ? "Subtitle style" : "Audio & Subtitles"

    readonly property var iconPlus: [["path", { d: "M12 5V19M5 12H19", strokeWidth: "1.8", strokeLinecap: "round" }]]

    component TabButton: Tactile {
        id: tab
        property string label
        property bool selected: false
        width: 100
        height: 34
        pressedScale: 0.97
        focusRadius: 10
        Accessible.name: label
        Accessible.checked: selected
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: tab.selected ? AppColors.alpha(AppColors.accent, 0.16) : AppColors.alpha(AppColors.fg, 0.05)
            border.width: 1
            border.color: tab.selected ? AppColors.accent : "transparent"
            AppText {
                anchors.centerIn: parent
                text: tab.label
                font: AppTypography.body(13, { weight: tab.selected ? 700 : 500 })
                color: AppColors.sheetFg
            }
        }
    }
    component StepButton: Tactile {
        id: step
        property string glyph
        width: 44
        height: 44
        focusRadius: 22
        opacity: enabled ? 1 : 0.35
        Rectangle {
            anchors.centerIn: parent
            width: 30; height: 30; radius: 15
            color: AppColors.alpha(AppColors.fg, 0.08)
            AppText {
                anchors.centerIn: parent
                text: step.glyph
                font: AppTypography.body(16, { weight: 600 })
                color: AppColors.sheetFg
            }
        }
    }
    component StepperBlock: Item {
        id: stepper
        property string name
        property string value
        property string lessLabel
        property string moreLabel
        property bool lessEnabled: true
        property bool moreEnabled: true
        signal less()
        signal more()
        width: parent ? parent.width : 240
        height: 48
        AppText {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "Sync"
            font: AppTypography.body(14)
            color: AppColors.sheetFg
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            StepButton {
                objectName: stepper.name + "Less"
                glyph: "−"
                Accessible.name: stepper.lessLabel
                enabled: stepper.lessEnabled
                onTap: stepper.less()
            }
            AppText {
                objectName: stepper.name + "Value"
                width: 54
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: stepper.value
                font: AppTypography.body(13, { weight: 600 })
                color: AppColors.sheetFg
            }
            StepButton {
                objectName: stepper.name + "More"
                glyph: "+"
                Accessible.name: stepper.moreLabel
                enabled: stepper.moreEnabled
                onTap: stepper.more()
            }
        }
    }
    component Note: AppText {
        width: parent ? parent.width : 240
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 6
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font: AppTypography.body(12)
        color: AppColors.muted
    }
    component SmallSpinner: Spinner {
        size: 14
        strokeWidth: 2
        color: AppColors.sheetFg
    }

    // ---- the tracks page ----
    Column {
        id: tracksPage
        width: parent.width
        visible: panel.panelState && !panel.panelState.showAppearance

        Row {
            width: parent.width
            spacing: 8
            bottomPadding: 4
            TabButton {
                objectName: "tracksTabSubtitles"
                width: (tracksPage.width - 8) / 2
                label: "Subtitles"
                selected: !panel.panelState.audioTab
                onTap: panel.panelState.audioTab = false
            }
            TabButton {
                objectName: "tracksTabAudio"
                width: (tracksPage.width - 8) / 2
                label: "Audio"
                selected: panel.panelState.audioTab
                onTap: panel.panelState.audioTab = true
            }
        }

        // Audio.
        Column {
            width: parent.width
            visible: panel.panelState.audioTab
            SectionLabel { text: "AUDIO" }
            Repeater {
                model: panel.panelState.audioRows
                PickerRow {
                    objectName: "audioRow_" + index
                    label: modelData.label
                    selected: modelData.selected
                    enabled: modelData.enabled
                    onTapped: panel.panelState.tapAudio(index)
                }
            }
            StepperBlock {
                name: "audioDelay"
                value: panel.panelState.audioDelayText
                lessLabel: "Play sound earlier"
                moreLabel: "Play sound later"
                lessEnabled: panel.panelState.audioDelay > -10
                moreEnabled: panel.panelState.audioDelay < 10
                onLess: panel.panelState.stepAudioDelay(-1)
                onMore: panel.panelState.stepAudioDelay(1)
            }
            AudioBoostControl {
                objectName: "audioBoostControl"
                player: panel.panelState.audioTab ? panel.panelState.player : null
            }
        }

        // Subtitles.
        Column {
            width: parent.width
            visible: !panel.panelState.audioTab
            SectionLabel { text: "SUBTITLES" }
            Repeater {
                model: panel.panelState.hasSubtitleTracks ? panel.panelState.subtitleRows : []
                PickerRow {
                    objectName: "subtitleRow_" + index
                    label: modelData.label
                    selected: modelData.selected
                    enabled: modelData.enabled
                    onTapped: panel.panelState.tapSubtitle(index)
                }
            }
            Note {
                objectName: "noSubtitleTracks"
                visible: !panel.panelState.hasSubtitleTracks
                text: "This copy has no subtitle tracks. Another quality may."
            }
            Note {
                objectName: "pictureSubtitlesNote"
                visible: panel.panelState.anyPictureSubtitle
                text: "Picture subtitles (Blu-ray) cannot be shown. A library subtitle below, or another copy, can."
            }
            Repeater {
                model: panel.panelState.libraryRows
                PickerRow {
                    id: libraryRow
                    objectName: "libraryRow_" + index
                    readonly property bool loading: modelData.loading
                    label: modelData.label
                    trailing: loading ? spinnerView : downloadView
                    onTapped: panel.panelState.pickLibrary(index)
                }
            }
            PickerRow {
                objectName: "addSubtitleRow"
                label: panel.panelState.adding ? "Adding subtitle…" : "Add subtitle"
                trailing: panel.panelState.adding ? spinnerView : plusView
                onTapped: panel.panelState.addSubtitle()
            }
            Note {
                objectName: "tracksMessage"
                visible: text !== ""
                text: panel.panelState.message
                color: AppColors.danger
            }
            StepperBlock {
                name: "subDelay"
                value: panel.panelState.delayText
                lessLabel: "Show subtitles earlier"
                moreLabel: "Show subtitles later"
                lessEnabled: panel.panelState.delay > -10
                moreEnabled: panel.panelState.delay < 10
                onLess: panel.panelState.stepDelay(-1)
                onMore: panel.panelState.stepDelay(1)
            }
            PickerRow {
                objectName: "dialogueOnlyRow"
                label: "Dialogue only"
                selected: panel.panelState.dialogueOnly
                onTapped: panel.panelState.toggleDialogueOnly()
            }
            PickerRow {
                objectName: "appearanceRow"
                label: "Appearance"
                trailing: chevronView
                onTapped: panel.panelState.showAppearance = true
            }
            PickerRow {
                objectName: "reportDriftRow"
                label: panel.panelState.reported ? "Reported — thank you" : "Subtitles are out of sync"
                enabled: !panel.panelState.reported
                onTapped: panel.panelState.report()
            }
        }
    }

    // ---- the style page ----
    Loader {
        width: parent.width
        active: panel.panelState && panel.panelState.showAppearance
        visible: active
        sourceComponent: SubtitleStylePage {
            objectName: "subtitleStylePage"
            panelState: panel.panelState
        }
    }

    Component { id: spinnerView; SmallSpinner {} }
    Component {
        id: downloadView
        AppIcon { size: 16; color: AppColors.muted; icon: Icons.downloadLine }
    }
    Component {
        id: plusView
        AppIcon { size: 16; color: AppColors.muted; icon: panel.iconPlus }
    }
    Component {
        id: chevronView
        AppIcon { size: 16; color: AppColors.muted; icon: Icons.chevronRight }
    }
}
