import QtQuick
import Larkmoor.Zivo

// The onboarding footer's outlined "Back" button with a left arrow before its label.
OutlinedButton {
    id: control
    objectName: "onboardingBack"

    text: "Back"
    leftPadding: 14
    implicitHeight: 46

    contentItem: Row {
        spacing: 8
        LineIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            kind: LineIcon.Back
            color: Theme.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.buttonLabelSize
            font.weight: Theme.buttonLabelWeight
            color: Theme.ink
        }
    }
}
