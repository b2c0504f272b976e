import QtQuick
import Quintaro.Theme
import Quintaro.Widgets
import Quintaro.Circle

// One poster thumbnail as a button of its own (a group of one item): the picture, tappable while
// it has an action.
Tactile {
    id: root
    property string url
    property bool brightEdge: false
    property bool hasAction: false
    signal activated()
    width: 38
    height: 56
    enabled: hasAction
    focusPolicy: hasAction ? Qt.TabFocus : Qt.NoFocus
    focusRadius: 5
    pressedScale: 0.96
    Accessible.role: hasAction ? Accessible.Button : Accessible.Graphic
    onTap: root.activated()

    ActivityPosterPicture {
        anchors.fill: parent
        url: root.url
        brightEdge: root.brightEdge
    }
}
