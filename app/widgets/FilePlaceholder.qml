import QtQuick
import Larkmoor.Zivo

// The source card without a preview: a document tile and the file's name.
Item {
    id: placeholder
    objectName: "filePlaceholder"

    /// The file name shown under the tile.
    property string fileName: ""

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: Theme.space7

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 76
            height: 76
            radius: 18
            color: Theme.accentWash
            LineIcon {
                anchors.centerIn: parent
                width: 38
                height: 38
                kind: LineIcon.Document
                strokeWidth: 1.6
                color: Theme.accent
            }
        }
        Text {
            objectName: "placeholderName"
            width: parent.width
            text: placeholder.fileName
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodyMediumSize
            font.weight: Font.DemiBold
            color: Theme.ink
        }
    }
}
