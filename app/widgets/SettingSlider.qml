import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

// A continuous slider of one reading setting. It shows its value clamped to
// its range, reports every new value while the user drags or clicks, and
// says when the interaction ends.
Slider {
    id: control

    /// The setting's value; shown clamped to [from, to].
    property real settingValue
    /// Each new value while the user drags the thumb, clicks the track or uses the arrow keys.
    signal edited(real value)
    /// The interaction ended: the thumb is released or the arrow key let go.
    signal editingFinished()

    value: Math.min(to, Math.max(from, settingValue))
    stepSize: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: 32
    padding: 0
    Accessible.role: Accessible.Slider

    FocusRing {
        targetRadius: 16
        gap: 2
    }

    onMoved: edited(value)
    onPressedChanged: if (!pressed) editingFinished()

    // One percent of the range per key press, so every row moves at the same pace.
    Keys.onPressed: (event) => {
        const step = (to - from) / 100
        let next = value
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Down)
            next = Math.max(from, value - step)
        else if (event.key === Qt.Key_Right || event.key === Qt.Key_Up)
            next = Math.min(to, value + step)
        else
            return
        event.accepted = true
        if (next !== value)
            edited(next)
    }
    Keys.onReleased: (event) => {
        if ([Qt.Key_Left, Qt.Key_Right, Qt.Key_Up, Qt.Key_Down].includes(event.key) && !event.isAutoRepeat) {
            event.accepted = true
            editingFinished()
        }
    }

    // The thumb's centre travels from 9 to width - 9; the track spans the same stretch.
    background: Item {
        x: control.leftPadding + control.handle.width / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth - control.handle.width
        height: 5

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.hairline
        }
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: Theme.accent
        }
    }

    handle: Item {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 18
        height: 18

        Rectangle {
            anchors.centerIn: parent
            width: 28
            height: 28
            radius: 14
            color: Theme.accent
            opacity: 0.08
            visible: thumbHover.hovered || control.pressed || control.visualFocus
        }
        OutlinedThumbShape {
            anchors.centerIn: parent
        }
        HoverHandler {
            id: thumbHover
            cursorShape: Qt.PointingHandCursor
        }
    }
}
