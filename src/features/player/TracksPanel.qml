import QtQuick
import Quintaro.Theme

// "Audio & Subtitles": audio languages, the file's subtitle tracks with Off, adding a file,
// the service's library subtitles, the two delays, dialogue only, the text size and the audio
// boost. Picks go straight to the screen, which closes the panel when a track was picked.
PlayerPanel {
    id: panel
    objectName: "tracksPanel"
    title: "Audio & Subtitles"
    property var controller
    // Bumped when the screen's state changes, so the rows read again.
    property int revision: 0

    Connections {
        target: panel.controller
        function onViewChanged() { panel.revision++ }
    }

    component Heading: AppText {
        width: parent ? parent.width : 200
        topPadding: 10
        bottomPadding: 4
        font: AppTypography.body(11, { weight: 700 })
        color: AppColors.muted
    }
    component Stepper: Item {
        id: stepper
        property string label
        property string value
        property string name
        signal step(int direction)
        width: parent ? parent.width : 200
        height: 40
        AppText {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: stepper.label
            font: AppTypography.body(14)
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            PickerRow { objectName: stepper.name + "Less"; width: 36; label: "−"; onTapped: stepper.step(-1) }
            AppText {
                objectName: stepper.name + "Value"
                width: 56
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: stepper.value
                font: AppTypography.body(13)
            }
            PickerRow { objectName: stepper.name + "More"; width: 36; label: "+"; onTapped: stepper.step(1) }
        }
    }

    Flickable {
        id: flick
        width: parent.width
        height: Math.min(inner.implicitHeight, Math.max(200, (panel.Window.height || 800) - 160))
        contentHeight: inner.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: inner
            width: flick.width

            AppText {
                objectName: "tracksError"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.Wrap
                bottomPadding: 6
                text: { panel.revision; return panel.controller ? panel.controller.tracksError : "" }
                font: AppTypography.body(12)
                color: AppColors.danger
            }

            Heading { text: "AUDIO" }
            Repeater {
                model: { panel.revision; return panel.controller ? panel.controller.audioRows() : [] }
                PickerRow {
                    objectName: "audioRow_" + index
                    label: modelData.label
                    selected: modelData.selected
                    onTapped: panel.controller.pickAudioRow(modelData.key)
                }
            }

            Heading { text: "SUBTITLES" }
            Repeater {
                model: { panel.revision; return panel.controller ? panel.controller.subtitleRows() : [] }
                PickerRow {
                    objectName: "subtitleRow_" + modelData.key
                    label: modelData.label
                    selected: modelData.selected
                    enabled: modelData.enabled
                    onTapped: panel.controller.pickSubtitleRow(modelData.key)
                }
            }
            PickerRow {
                objectName: "addSubtitleFile"
                label: "Add subtitle file…"
                onTapped: panel.controller.addSubtitleFile()
            }

            Heading {
                text: "FROM THE LIBRARY"
                visible: libraryRepeater.count > 0
            }
            Repeater {
                id: libraryRepeater
                model: { panel.revision; return panel.controller ? panel.controller.libraryRows() : [] }
                PickerRow {
                    objectName: "libraryRow_" + index
                    label: modelData.label
                    selected: modelData.selected
                    onTapped: panel.controller.pickLibraryRow(modelData.key)
                }
            }

            Heading { text: "TIMING AND LOOK" }
            Stepper {
                name: "subDelay"
                label: "Subtitle delay"
                value: { panel.revision; return panel.controller ? panel.controller.subDelayText : "" }
                onStep: (direction) => panel.controller.stepSubDelay(direction * 0.1)
            }
            Stepper {
                name: "audioDelay"
                label: "Audio delay"
                value: { panel.revision; return panel.controller ? panel.controller.audioDelayText : "" }
                onStep: (direction) => panel.controller.stepAudioDelay(direction * 0.05)
            }
            Stepper {
                name: "subSize"
                label: "Text size"
                value: { panel.revision; return panel.controller ? Math.round(panel.controller.subFontSize) : "" }
                onStep: (direction) => panel.controller.stepSubSize(direction * 2)
            }
            PickerRow {
                objectName: "dialogueOnly"
                label: "Dialogue only"
                selected: { panel.revision; return panel.controller ? panel.controller.dialogueOnly : false }
                trailing: selected ? "On" : "Off"
                onTapped: panel.controller.setDialogueOnly(!selected)
            }

            Heading { text: "AUDIO BOOST" }
            Repeater {
                model: { panel.revision; return panel.controller ? panel.controller.boostRows() : [] }
                PickerRow {
                    objectName: "boostRow_" + modelData.key
                    label: modelData.label
                    selected: modelData.selected
                    onTapped: panel.controller.setBoost(modelData.key)
                }
            }
        }
    }
}
