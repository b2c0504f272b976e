import QtQuick
import Quintaro.Widgets

// Stands in for the title-collection page until it lands: it names the collection it shows.
PlaceholderScreen {
    objectName: "CollectionScreen"
    property string title
    name: title.length > 0 ? title : "Collection"
    pushed: true
}
