import QtQuick
import Larkmoor.Zivo

// An outlined button with an icon and its label, both in the muted ink; it
// fills the width it is given and is at least 44 tall.
ButtonBase {
    id: control

    /// The LineIcon kind shown before the label.
    property int iconKind: LineIcon.Upload

    padding: 0
    leftPadding: 14
    rightPadding: 14
    implicitHeight: 44

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            LineIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                kind: control.iconKind
                color: Theme.inkMuted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.buttonLabelSize
                font.weight: Theme.buttonLabelWeight
                color: Theme.inkMuted
            }
        }
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: Theme.surface
        border.width: 1
        border.color: Theme.controlBorder
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.accent
            opacity: control.down ? 0.12 : control.hovered ? 0.06 : 0
        }
    }
}
