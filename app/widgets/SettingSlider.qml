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
    /// The setting's bounds and the steps the keyboard moves it by.
    property settingRange range
    /// Each new value while the user drags the thumb, clicks the track or presses a key.
    signal edited(real value)
    /// The interaction ended: the thumb is released, or a key moved the value.
    signal editingFinished()

    readonly property real clampedValue: Math.min(to, Math.max(from, settingValue))
    // Where the thumb sits: the setting's own value, so the pointer stays continuous.
    readonly property real settingPosition: to > from ? (clampedValue - from) / (to - from) : 0

    from: range.minimum
    to: range.maximum
    // What assistive tools read: the value as the row shows it. No step: a
    // step would round every pointer position to it; the keys step instead.
    value: range.shown(clampedValue)
    stepSize: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: 32
    padding: 0
    Accessible.role: Accessible.Slider
    // The accessibility bridge reads the range under these names.
    readonly property real minimumValue: from
    readonly property real maximumValue: to
    Accessible.onIncreaseAction: moveByKey(Qt.Key_Right)
    Accessible.onDecreaseAction: moveByKey(Qt.Key_Left)

    FocusRing {
        targetRadius: 16
        gap: 2
    }

    onMoved: edited(value)
    onPressedChanged: if (!pressed) editingFinished()

    /// Moves the value as key would; a change is saved at once, like a released drag.
    function moveByKey(key) {
        const next = range.valueAfterKey(key, settingValue)
        if (next === undefined)
            return false
        if (next !== clampedValue) {
            edited(next)
            editingFinished()
        }
        return true
    }

    // Arrows, Page Up and Page Down step so that the shown value changes; Home and End go to the ends.
    Keys.onPressed: (event) => {
        if (moveByKey(event.key))
            event.accepted = true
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
            width: control.settingPosition * parent.width
            height: parent.height
            radius: height / 2
            color: Theme.accent
        }
    }

    handle: Item {
        x: control.leftPadding + control.settingPosition * (control.availableWidth - width)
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
