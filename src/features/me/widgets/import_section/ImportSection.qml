import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Me.Import

// The Settings tab's import card: collapsed at first, it opens by itself while an import runs.
// Opened, it shows the latest job and, unless one runs, the form: source, steps, what to import,
// the export files and the start.
SettingsCard {
    id: root
    objectName: "importSection"
    title: "Import"
    subtitle: "Bring your library across from Letterboxd, IMDb or Trakt."
    icon: Icons.downloadLine
    iconColor: "#00E054"
    onTap: ctl.toggleOpen()
    readonly property alias controller: ctl
    // The card's body slot; the body leaves it while the card is closed, so that the card draws no
    // body and no gap under its header.
    property Item bodyHost: null

    ImportSectionController { id: ctl; view: root }

    trailing: AppIcon {
        objectName: "importChevron"
        size: 18
        strokeWidth: 1.8
        color: AppColors.muted
        icon: [["path", { d: "M6 9L12 15L18 9", strokeLinecap: "round", strokeLinejoin: "round" }]]
        rotation: ctl.open ? 180 : 0
        Behavior on rotation { enabled: !Motion.animationsOff; NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    }

    Loader {
        id: body
        objectName: "importBody"
        width: root.bodyHost ? root.bodyHost.width : 0
        active: ctl.open
        visible: active
        Component.onCompleted: {
            root.bodyHost = parent
            parent = Qt.binding(() => ctl.open ? root.bodyHost : null)
        }
        sourceComponent: Column {
            width: parent ? parent.width : 0

            ImportJobPanel {
                width: parent.width
                visible: ctl.panelShown
                title: ctl.jobTitle
                detail: ctl.jobDetail
                fill: ctl.jobFill
                running: ctl.jobRunning
                failed: ctl.jobFailed
                colour: ctl.brand
            }
            Item { width: 1; height: 20; visible: ctl.panelShown }

            Column {
                objectName: "importForm"
                width: parent.width
                visible: ctl.formShown

                ImportSourcePills {
                    width: parent.width
                    sources: ctl.sources
                    selected: ctl.source
                    onPicked: (source) => ctl.selectSource(source)
                }
                Item { width: 1; height: 20 }
                ImportSteps {
                    width: parent.width
                    steps: ctl.steps
                    brand: ctl.brand
                    controller: ctl
                }
                Item { width: 1; height: 20 }
                Column {
                    objectName: "importOptions"
                    width: parent.width
                    spacing: 10
                    Repeater {
                        model: ctl.optionRows
                        ImportOptionRow {
                            required property var modelData
                            objectName: "importOption_" + modelData.flag
                            width: parent.width
                            label: modelData.label
                            note: modelData.note
                            checked: modelData.on
                            brand: ctl.brand
                            markColor: ctl.onBrand
                            onToggled: ctl.toggleOption(modelData.flag)
                        }
                    }
                }
                Item { width: 1; height: 18 }
                SettingsButton {
                    objectName: "importAttach"
                    width: parent.width
                    label: ctl.attachLabel
                    glyph: Icons.downloadLine
                    kind: SettingsButtonKind.Plain
                    busy: ctl.reading
                    onTap: ctl.attach()
                }
                Item { width: 1; height: 10 }
                SettingsButton {
                    objectName: "importStart"
                    width: parent.width
                    label: "Start import"
                    kind: SettingsButtonKind.Filled
                    fill: ctl.brand
                    textColor: ctl.onBrand
                    busy: ctl.busy
                    // Without an action it is dimmed and takes no taps.
                    enabled: ctl.canStart && !ctl.busy && !ctl.reading
                    opacity: enabled ? 1 : 0.55
                    onTap: ctl.start()
                }
            }
        }
    }
}
