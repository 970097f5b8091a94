import QtQuick
import Larkmoor.Zivo

// The onboarding's forward button: the filled button with its label, a right
// arrow and a soft accent glow under it.
FilledButton {
    id: control
    objectName: "onboardingPrimary"

    rightPadding: 16
    implicitHeight: 46

    contentItem: Row {
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.buttonLabelSize
            font.weight: Theme.buttonLabelWeight
            color: Theme.surface
        }
        LineIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            kind: LineIcon.Forward
            color: Theme.surface
        }
    }

    // Under the button's background, which sits at -1.
    SoftShadow {
        z: -2
        x: -blur + 6
        y: -blur + 8
        width: control.width + 2 * blur - 12
        height: control.height + 2 * blur - 8
        blur: 14
        radius: Theme.buttonRadius
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.32)
    }
}
