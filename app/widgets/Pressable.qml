import QtQuick
import Larkmoor.Zivo

// An item that is not drawn as a button but acts as one (the drop zone, a
// queued file's card, the settings disc): Tab reaches it while it can be
// pressed, Enter, Return and Space press it, screen readers see a button, and
// keyboard focus shows as the accent ring.
Item {
    id: control

    /// Whether the item can be pressed now; when not, Tab passes it by.
    property bool pressable: true
    /// The corner radius of the item's shape, for the focus ring.
    property real ringRadius: Theme.buttonRadius
    /// Room between the item's edge and the focus ring.
    property real ringGap: 3

    /// Pressed from the keyboard or by an assistive tool; clicks call the same handler.
    signal activated()

    function press() {
        if (pressable)
            activated()
    }

    activeFocusOnTab: pressable
    Accessible.role: Accessible.Button
    Accessible.onPressAction: control.press()
    Keys.onReturnPressed: control.press()
    Keys.onEnterPressed: control.press()
    Keys.onSpacePressed: control.press()

    // The hand shows anywhere over the item while it can be pressed.
    HandCursor {
        anchors.fill: parent
        enabled: control.pressable
    }
    FocusRing {
        targetRadius: control.ringRadius
        gap: control.ringGap
    }
}
