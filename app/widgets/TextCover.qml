import QtQuick
import Larkmoor.Zivo

// A book's cover drawn from its texts: the title and up to three of the
// document's lines, each laid along a gentle arc.
Item {
    id: textCover
    objectName: "textCover"

    /// The cover title, already cut to length.
    property string coverTitle: ""
    /// Up to three cover lines, already cut to length.
    property var coverLines: []

    readonly property real inset: 10

    Column {
        id: column
        x: textCover.inset
        y: 20
        width: textCover.width - 2 * textCover.inset
        spacing: 0

        // The title shrinks to fit the cover, never grows.
        Item {
            width: column.width
            height: title.implicitHeight * title.scale + 8
            ArcedText {
                id: title
                objectName: "coverTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: implicitWidth
                height: implicitHeight
                transformOrigin: Item.Top
                scale: implicitWidth > column.width ? column.width / implicitWidth : 1
                text: textCover.coverTitle
                fontSize: 9
                radius: 400
                fontWeight: Font.Bold
                color: Theme.ink
            }
        }

        Repeater {
            model: textCover.coverLines
            delegate: Item {
                required property string modelData
                width: column.width
                height: line.implicitHeight * line.scale + 5
                ArcedText {
                    id: line
                    objectName: "coverLine"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: implicitWidth
                    height: implicitHeight
                    transformOrigin: Item.Top
                    scale: implicitWidth > column.width ? column.width / implicitWidth : 1
                    text: modelData
                    fontSize: 6
                    radius: 400
                    fontWeight: Font.Medium
                    color: Theme.inkFaint
                }
            }
        }
    }
}
