import QtQuick
import Larkmoor.Zivo

// The right column of the failure screen: the torn page with the failure
// disc overhanging it, and "Remove doc".
Column {
    id: column
    objectName: "failedColumn"

    /// "Remove doc" was chosen.
    signal removeRequested()

    width: 280
    spacing: Theme.space9

    Item {
        width: 280
        height: 356

        TornPagePainter {
            objectName: "tornPage"
            anchors.fill: parent
            Accessible.role: Accessible.Graphic
            Accessible.name: "A torn page: the document could not be converted"
        }
        Rectangle {
            objectName: "failureDisc"
            width: 128
            height: 128
            radius: 64
            // Right edge 40 beyond the page, bottom edge 28 above the page's bottom.
            x: parent.width + 40 - width
            y: parent.height - 28 - height
            color: Theme.accent
            border.width: 9
            border.color: Theme.surface
            LineIcon {
                anchors.centerIn: parent
                width: 56
                height: 56
                kind: LineIcon.Cross
                strokeWidth: 2.4
                color: Theme.surface
            }
        }
    }
    FilledButton {
        id: remove
        objectName: "removeButton"
        width: parent.width
        implicitHeight: 44
        text: "Remove doc"
        onClicked: column.removeRequested()

        contentItem: Text {
            text: remove.text
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.buttonLabelSize
            font.weight: Theme.buttonLabelWeight
            color: Theme.accent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.buttonRadius
            color: Theme.accentWash
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.accent
                opacity: remove.down ? 0.12 : remove.hovered ? 0.06 : 0
            }
        }
    }
}
