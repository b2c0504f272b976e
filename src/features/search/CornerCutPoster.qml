import QtQuick
import QtQuick.Shapes
import Quintaro.Theme
import Quintaro.Images
import Quintaro.Search

// The 64 x 80 poster of a result row: three rounded corners and a cut one, the placeholder fill
// while the picture loads or when it fails.
Item {
    id: root
    property string url

    width: 64
    height: 80

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillColor: AppColors.placeholder
            PathSvg { path: "M10 0 H54 A10 10 0 0 1 64 10 V70 L54 80 H10 A10 10 0 0 1 0 70 V10 A10 10 0 0 1 10 0 Z" }
        }
    }
    NetImage {
        id: picture
        objectName: "searchPoster"
        width: root.width
        height: root.height
        paintedWidth: root.width
        url: root.url
        visible: false
        fillMode: Image.Stretch
    }
    CornerCutImage {
        anchors.fill: parent
        source: picture
        visible: picture.status === Image.Ready
    }
}
