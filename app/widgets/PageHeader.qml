import QtQuick
import Larkmoor.Zivo

// The top of a pushed screen: its back button, the arrow lined up with the
// content edge, and the screen's title below it in the display typeface.
Column {
    id: header
    objectName: "pageHeader"

    /// The screen's title.
    property string title
    /// Label of the back button.
    property string backLabel: "Back to new arc"
    /// The back button, for screens that place focus on it.
    readonly property alias backButton: back

    spacing: Theme.space4

    Item {
        width: back.width - back.iconInset
        height: back.height
        BackButton {
            id: back
            x: -iconInset
            text: header.backLabel
        }
    }

    Text {
        objectName: "pageTitle"
        text: header.title
        font.family: Theme.displayFamily
        font.pixelSize: Theme.headlineLargeSize
        font.weight: Theme.headlineLargeWeight
        color: Theme.ink
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
