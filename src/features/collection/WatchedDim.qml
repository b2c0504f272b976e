import QtQuick

// Draws its child faded while its title is watched (and dimming is on): colours 65 % of the
// way to their grey, at 0.35 opacity. The grey layer is made only for watched cells; the others
// draw as they are. The opacity eases, the colour switches at once.
Item {
    id: root
    property bool watched: false
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: watched ? 0.35 : 1
    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }

    Item {
        id: holder
        objectName: "watchedDimHolder"
        anchors.fill: parent
        layer.enabled: root.watched
        layer.effect: ShaderEffect {
            objectName: "watchedDimEffect"
            property real amount: 0.65
            fragmentShader: "qrc:/quintaro/collection/shaders/watched_dim.frag.qsb"
        }
    }
}
