import QtQuick
import Quintaro.Widgets
import Quintaro.Content.Sections

// The ratings strip's placeholder: the heading and two cards.
Column {
    Pill { width: 120; height: 11 }
    Item { width: 1; height: 20 }
    Row {
        spacing: 12
        Skeleton { width: 170; height: 116; radius: 16 }
        Skeleton { width: 170; height: 116; radius: 16 }
    }
}
