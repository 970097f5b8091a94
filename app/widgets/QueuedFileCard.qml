import QtQuick
import Larkmoor.Zivo

// One queued file: its page with the status badge, its name and a meta line
// ("PDF · 1.2 MB"). Clickable only when there is something to open.
Pressable {
    id: card

    /// The file's id in the queue.
    property string fileId: ""
    property string name: ""
    property string typeLabel: ""
    property string sizeLabel: ""
    /// "processing", "done" or "failed".
    property string status: "processing"
    property string previewUrl: ""
    /// True when a click opens the compare or failure screen.
    property bool openable: false
    /// Width of the page.
    property real thumbnailWidth: 90
    /// What lies around the page.
    property color backdrop: Theme.surface

    signal opened(string fileId)

    implicitHeight: column.implicitHeight
    pressable: openable
    ringRadius: 4
    ringGap: 6
    Accessible.role: openable ? Accessible.Button : Accessible.StaticText
    Accessible.name: name + ", " + (status === "done" ? "done" : status === "failed" ? "could not be read" : "processing")
    onActivated: card.opened(fileId)

    Column {
        id: column
        width: parent.width
        spacing: Theme.space4

        PageThumbnail {
            objectName: "pageThumbnail"
            anchors.horizontalCenter: parent.horizontalCenter
            pageWidth: card.thumbnailWidth
            status: card.status
            previewUrl: card.previewUrl
            backdrop: card.backdrop
        }
        Item {
            width: 1
            height: 4
        }
        Text {
            objectName: "cardName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.name
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodySmallSize
            font.weight: Font.DemiBold
            color: Theme.ink
        }
        Text {
            objectName: "cardMeta"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: card.typeLabel + " \u00B7 " + card.sizeLabel
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.captionSize
            color: Theme.inkFaint
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: card.openable
        onClicked: card.press()
    }
}
