import QtQuick
import Qt5Compat.GraphicalEffects

// A person portrait clipped to its corner radius. With a scope and an id it carries the tag
// "person/<scope>/<id>" that the person page's portrait answers to.
Item {
    id: root
    property string scope
    property var personId
    property real radius: 24
    readonly property string tag: scope.length > 0 && personId !== undefined && personId !== null
                                  ? "person/" + scope + "/" + personId : ""
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: true
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: holder.width
                height: holder.height
                radius: root.radius
            }
        }
    }
}
