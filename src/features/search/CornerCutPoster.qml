import QtQuick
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
    // The placeholder fill while the picture loads or when it fails, in the same outline.
    CornerCutImage {
        anchors.fill: parent
        color: AppColors.placeholder
        source: picture.status === Image.Ready ? picture : null
    }
}
