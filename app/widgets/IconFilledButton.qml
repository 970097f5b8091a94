import QtQuick
import Larkmoor.Zivo

// A filled accent button with an icon beside its label ("Save", "Try again").
FilledButton {
    id: control

    /// The LineIcon kind shown with the label.
    property int iconKind: LineIcon.Download
    /// True: the icon follows the label; false: it comes first.
    property bool iconAfter: false

    implicitHeight: 44

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            layoutDirection: control.iconAfter ? Qt.RightToLeft : Qt.LeftToRight
            LineIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                kind: control.iconKind
                color: Theme.surface
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.buttonLabelSize
                font.weight: Theme.buttonLabelWeight
                color: Theme.surface
            }
        }
    }
}
