import QtQuick
import Larkmoor.Zivo

// Placeholder until this screen is built.
Rectangle {
    objectName: "OnboardingScreen"
    color: Theme.canvas
    Text {
        anchors.centerIn: parent
        text: "Welcome"
        font.family: Theme.displayFamily
        font.pixelSize: 40
        font.weight: Font.ExtraBold
        color: Theme.ink
    }
}
