import QtQuick
import Larkmoor.Zivo

// Where the keyboard is: a ring in the accent colour just outside its parent.
// It shows for focus that came from the keyboard only: controls tell it apart
// from a click's (visualFocus); other items take focus from the keyboard alone.
Rectangle {
    id: ring
    objectName: "focusRing"

    /// The parent's corner radius; the ring runs parallel to it.
    property real targetRadius: Theme.buttonRadius
    /// Room between the parent's edge and the ring.
    property real gap: 3
    /// Whether the ring shows; follows the parent's keyboard focus unless set.
    property bool shown: parent !== null
                         && (parent.visualFocus !== undefined ? parent.visualFocus : parent.activeFocus)

    anchors.fill: parent
    anchors.margins: -gap
    radius: targetRadius + gap
    z: 100
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    visible: shown
}
