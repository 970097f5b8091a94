import QtQuick
import Larkmoor.Zivo

// The result screens' row: source column, the drawn arrow and the result
// column, vertically centred on each other and scaled down as a whole (never
// up) to fit the space it is centred in.
Item {
    id: stage

    /// The left column.
    property alias source: sourceHolder.data
    /// The right column.
    property alias result: resultHolder.data
    /// True on the failure screen: the arrow is dotted and faint.
    property bool failed: false
    /// The scale the row is shown at.
    readonly property real rowScale: row.scale

    Row {
        id: row
        objectName: "comparisonRow"
        anchors.centerIn: parent
        scale: LayoutMath.fitScale(implicitWidth, implicitHeight, stage.width, stage.height)

        Item {
            id: sourceHolder
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
        Item {
            // 48 either side of the arrow and 88 beneath it lift it above the middle.
            anchors.verticalCenter: parent.verticalCenter
            width: 48 + 132 + 48
            height: 55 + 88
            CompareSquiggleArrow {
                objectName: "squiggleArrow"
                x: 48
                width: 132
                height: 55
                failed: stage.failed
            }
        }
        Item {
            id: resultHolder
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
