import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

// What every button of the app shares: Tab reaches it, Enter or Return
// presses it as a click does (Space is the button's own), its label is its
// accessible name, keyboard focus shows as the accent ring, and the hand
// cursor shows over it while it is enabled.
Button {
    id: control

    /// The corner radius of the button's shape, for the focus ring.
    property real shapeRadius: Theme.buttonRadius

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    FocusRing {
        targetRadius: control.shapeRadius
    }
    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
