import QtQuick
import Quintaro.Widgets

// A placeholder title-collection page: it names the collection it shows and keeps what it was
// opened with.
PlaceholderScreen {
    objectName: "CollectionScreen"
    property string title
    property bool filters: false
    property bool watchStatusBar: false
    property string layout: "standard"
    property bool countLabel: false
    property bool listToggle: false
    property bool rowNumbers: false
    // What it lists: {kind, ...} as the opener describes it.
    property var fetch: ({})
    name: title.length > 0 ? title : "Collection"
    pushed: true
}
