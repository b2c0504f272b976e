import QtQuick
import Qt5Compat.GraphicalEffects
import Quintaro.Home

// A person portrait clipped to its corner radius. With a scope and an id it carries the tag
// "person/<scope>/<id>" that the person page's portrait answers to: the two fly between the
// credits and the person page as one portrait whose corners go from the one radius to the other.
Item {
    id: root
    property string scope
    property var personId
    property real radius: 24
    // What the flying portrait shows: the picture, else the initial.
    property string photoUrl
    property string initial
    readonly property string tag: scope.length > 0 && personId !== undefined && personId !== null
                                  ? "person/" + scope + "/" + personId : ""
    readonly property string flightProxy: "qrc:/Quintaro/Content/Sections/PortraitProxy.qml"
    readonly property var flightFields: ["width", "height", "radius", "photoUrl", "initial"]
    readonly property real flightRadius: radius
    property string enrolled
    // Off where the content cuts its own corners (a rounded fill and picture): no layer and
    // mask pass for each portrait.
    property bool masked: true
    default property alias content: holder.data

    function enroll() {
        if (enrolled.length > 0)
            ExpandFlight.withdraw(enrolled, root)
        enrolled = tag
        if (enrolled.length > 0)
            ExpandFlight.enroll(enrolled, root)
    }
    onTagChanged: enroll()
    Component.onCompleted: enroll()
    Component.onDestruction: if (enrolled.length > 0) ExpandFlight.withdraw(enrolled, root)

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.masked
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
