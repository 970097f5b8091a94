import QtQuick
import Larkmoor.Zivo

// The plain sample page, a squiggly arrow, and the same page arced.
Row {
    objectName: "beforeAfter"
    spacing: Theme.space10

    MiniPageCard {
        label: "Plain text"
        page: Component { PlainMiniPage {} }
    }
    Item {
        width: 92
        height: 342
        SquiggleArrow {
            anchors.centerIn: parent
            width: 92
            height: 37
        }
    }
    MiniPageCard {
        label: "Arced"
        labelColor: Theme.accent
        page: Component { ArcedMiniPage {} }
    }
}
