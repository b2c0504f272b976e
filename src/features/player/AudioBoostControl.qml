import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Player

// "Audio boost: 150%", five level chips from 100 % to 200 % (all disabled while a change runs),
// and a note: the error, "Applying boost…", or what the boost does.
Column {
    id: control
    property QtObject player
    readonly property alias state: boostState
    width: parent ? parent.width : 240
    spacing: 8
    topPadding: 10
    bottomPadding: 6

    AudioBoostControlState {
        id: boostState
        player: control.player
    }

    AppText {
        objectName: "audioBoostLevel"
        x: 8
        text: boostState.levelText
        textFormat: Text.PlainText
        font: AppTypography.body(13, { weight: 600 })
        color: AppColors.sheetFg
    }
    Flow {
        x: 8
        width: parent.width - 16
        spacing: 6
        Repeater {
            model: [100, 125, 150, 175, 200]
            Tactile {
                id: chip
                objectName: "audioBoostChip_" + modelData
                readonly property bool selected: boostState.level === modelData
                enabled: !boostState.applying
                width: chipText.implicitWidth + 20
                height: 30
                focusRadius: 15
                Accessible.name: modelData + "%"
                Accessible.checked: selected
                onTap: boostState.apply(modelData)
                Rectangle {
                    anchors.fill: parent
                    radius: 15
                    color: chip.selected ? AppColors.alpha(AppColors.accent, 0.22) : AppColors.alpha(AppColors.fg, 0.06)
                    border.width: 1
                    border.color: chip.selected ? AppColors.accent : AppColors.alpha(AppColors.fg, 0.14)
                    opacity: chip.enabled ? 1 : 0.5
                    AppText {
                        id: chipText
                        anchors.centerIn: parent
                        text: modelData + "%"
                        font: AppTypography.body(12, { weight: chip.selected ? 700 : 500 })
                        color: AppColors.sheetFg
                    }
                }
            }
        }
    }
    AppText {
        objectName: "audioBoostNote"
        x: 8
        width: parent.width - 16
        wrapMode: Text.Wrap
        text: boostState.note
        textFormat: Text.PlainText
        font: AppTypography.body(11)
        color: AppColors.muted
    }
}
