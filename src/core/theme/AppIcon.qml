import QtQuick
import Quintaro.Theme

// A stroke icon from icon data (see Icons), drawn crisp at its size: the image is rendered at
// the screen's pixel density and rebuilt only when the data, colour or stroke change.
Image {
    id: root
    property var icon: []
    property real size: 20
    property color color: AppColors.fg
    // Unset (NaN) keeps each element's own width; a number replaces all of them.
    property real strokeWidth: NaN

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size), Math.ceil(size))
    fillMode: Image.Stretch
    smooth: true
    source: icon && icon.length ? IconSource.url(icon, color, isNaN(strokeWidth) ? undefined : strokeWidth) : ""
}
