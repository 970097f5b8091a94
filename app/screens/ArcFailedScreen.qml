import QtQuick
import Larkmoor.Zivo

// Placeholder until this screen is built.
Rectangle {
    objectName: "ArcFailedScreen"
    color: Theme.canvas
    Titlebar {
        anchors.left: parent.left
        anchors.right: parent.right
    }
    Text {
        anchors.centerIn: parent
        text: "ArcFailedScreen"
        font.family: Theme.displayFamily
        font.pixelSize: 22
        font.weight: Font.Bold
        color: Theme.ink
    }
}
