import QtQuick
import Quintaro.Platform

Window {
    width: 400; height: 300; visible: true
    readonly property bool fullscreen: MacWindow.fullscreen
    readonly property bool offered: SupportChannel.offeredHere
    readonly property QtObject bridge: MacWindow
    function resizeFromLeft() { MacWindow.dragResize("left") }
}
