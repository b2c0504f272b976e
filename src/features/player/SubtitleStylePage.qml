import QtQuick
import QtQuick.Controls.Basic as Basic
import Quintaro.Theme
import Quintaro.Widgets

// "Subtitle style": text size, background and position sliders that preview every step and
// store the look when the drag ends, the nine colours (stored on a tap), and "Reset".
Column {
    id: page
    property QtObject panelState
    width: parent ? parent.width : 240

    component SliderBlock: Column {
        id: block
        property string caption
        property string valueText
        property real value
        property real from
        property real to
        property int divisions: 1
        signal moved(real value)
        signal released(real value)
        width: parent ? parent.width : 240
        topPadding: 8
        Item {
            width: parent.width
            height: 20
            AppText {
                x: 8
                text: block.caption
                font: AppTypography.body(13)
                color: AppColors.sheetFg
            }
            AppText {
                objectName: "styleValue_" + block.caption
                anchors.right: parent.right
                anchors.rightMargin: 8
                text: block.valueText
                textFormat: Text.PlainText
                font: AppTypography.body(13, { weight: 600 })
                color: AppColors.sheetFg
            }
        }
        Basic.Slider {
            id: slider
            objectName: "styleSlider_" + block.caption
            x: 4
            width: parent.width - 8
            height: 32
            from: block.from
            to: block.to
            stepSize: (block.to - block.from) / block.divisions
            snapMode: Basic.Slider.SnapAlways
            value: Math.max(block.from, Math.min(block.to, block.value))
            hoverEnabled: false
            onMoved: block.moved(value)
            onPressedChanged: if (!pressed) block.released(value)
            background: Item {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - 1.5
                width: slider.availableWidth
                height: 3
                Rectangle { anchors.fill: parent; radius: 1.5; color: AppColors.alpha(AppColors.fg, 0.18) }
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 1.5
                    color: AppColors.accent
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 16; height: 16; radius: 8
                color: AppColors.accent
            }
        }
    }

    Tactile {
        objectName: "styleBack"
        width: parent.width
        height: 40
        pressedScale: 0.98
        focusRadius: 10
        Accessible.name: "Subtitles"
        onTap: page.panelState.showAppearance = false
        Row {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: 16
                color: AppColors.sheetFg
                icon: [["path", { d: "M15 6C15 6 9 10.42 9 12C9 13.58 15 18 15 18", strokeWidth: "1.8", strokeLinecap: "round", strokeLinejoin: "round" }]]
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Subtitles"
                font: AppTypography.body(14, { weight: 600 })
                color: AppColors.sheetFg
            }
        }
    }
    SliderBlock {
        caption: "Text size"
        valueText: Math.round(page.panelState.fontSize)
        value: page.panelState.fontSize
        from: 16; to: 52; divisions: 36
        onMoved: (v) => page.panelState.setFontSize(v)
        onReleased: page.panelState.saveStyle()
    }
    SliderBlock {
        caption: "Background"
        valueText: Math.round(page.panelState.backgroundOpacity * 100) + "%"
        value: page.panelState.backgroundOpacity
        from: 0; to: 1; divisions: 20
        onMoved: (v) => page.panelState.setBackgroundOpacity(v)
        onReleased: page.panelState.saveStyle()
    }
    SliderBlock {
        caption: "Position"
        valueText: Math.round(page.panelState.lift)
        value: page.panelState.lift
        from: 0; to: 180; divisions: 15
        onMoved: (v) => page.panelState.setLift(v)
        onReleased: page.panelState.saveStyle()
    }
    SectionLabel { text: "Colour" }
    Flow {
        x: 2
        width: parent.width - 4
        Repeater {
            model: page.panelState.palette
            Tactile {
                id: swatch
                objectName: "styleSwatch_" + modelData.name
                readonly property bool current: Qt.colorEqual(page.panelState.color, modelData.color)
                width: 44; height: 44
                focusRadius: 22
                Accessible.name: "Subtitle colour " + modelData.name
                Accessible.checked: current
                Accessible.checkable: true
                AppToolTip {
                    visible: hover.hovered
                    text: modelData.name
                    delay: 500
                }
                onTap: page.panelState.pickColor(modelData.color)
                HoverHandler { id: hover }
                Rectangle {
                    anchors.centerIn: parent
                    width: 28; height: 28; radius: 14
                    color: modelData.color
                    border.width: 1
                    border.color: AppColors.alpha(AppColors.fg, 0.2)
                    AppIcon {
                        objectName: "swatchCheck"
                        anchors.centerIn: parent
                        visible: swatch.current
                        size: 16
                        color: "black"
                        icon: Icons.solidCheck
                    }
                }
            }
        }
    }
    PickerRow {
        objectName: "styleReset"
        label: "Reset"
        onTapped: page.panelState.resetStyle()
    }
}
