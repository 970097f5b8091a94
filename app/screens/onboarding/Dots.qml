import QtQuick
import Larkmoor.Zivo

// Progress of the onboarding: one rounded bar per step, the current one long
// and in the accent colour.
Row {
    id: dots
    objectName: "onboardingDots"

    /// Number of steps.
    property int count: 3
    /// Index of the current step.
    property int current: 0

    spacing: Theme.space3
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Step " + (current + 1) + " of " + count

    Repeater {
        model: dots.count
        Rectangle {
            required property int index
            readonly property bool active: index === dots.current
            objectName: "onboardingDot" + index
            width: active ? 24 : 8
            height: 8
            radius: 4
            color: active ? Theme.accent : Theme.controlBorder

            Behavior on width {
                NumberAnimation {
                    duration: ReducedMotion.enabled ? 0 : 180
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
            Behavior on color {
                ColorAnimation {
                    duration: ReducedMotion.enabled ? 0 : 180
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
        }
    }
}
