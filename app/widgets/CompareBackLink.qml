import QtQuick
import Larkmoor.Zivo

// The result screens' way back: a text button with a back arrow.
TextButton {
    id: link
    objectName: "backLink"
    text: "Back"

    contentItem: Row {
        spacing: 6
        LineIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            kind: LineIcon.Back
            color: Theme.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: link.text
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.buttonLabelSize
            font.weight: Theme.buttonLabelWeight
            color: Theme.ink
        }
    }
}
