import QtQuick
import Quintaro.Placeholders

// Placeholder until its own part lands.
PlaceholderScreen {
    objectName: "MeScreen"
    name: "Me"
}
