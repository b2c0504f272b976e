import QtQuick
import Quintaro.Widgets

// The press target (press look, focus ring, keys) over one drawn part of a download row. A list
// makes rows by the dozen as it scrolls while the pointer and the keyboard are on one row at a
// time: the target is made only while its row asks for it (see DownloadTaskRow). It sits beside
// the part it presses, which follows its `pressScale`.
Loader {
    id: root
    property bool live: false
    property string label
    property real pressedScale: 0.9
    property real focusRadius: height / 2
    readonly property real pressScale: item ? item.scale : 1
    signal tap()

    active: live
    sourceComponent: Tactile {
        objectName: "pressTarget:" + root.label
        pressedScale: root.pressedScale
        focusRadius: root.focusRadius
        Accessible.name: root.label
        onTap: root.tap()
    }
}
