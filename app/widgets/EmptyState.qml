import QtQuick
import Larkmoor.Zivo

// What an empty library shows: a pale bee, the open-book emblem and two lines
// about where converted documents go, a little above the middle of the body.
Item {
    id: emptyState
    objectName: "emptyState"

    Column {
        id: column
        width: Math.min(640, emptyState.width)
        anchors.horizontalCenter: parent.horizontalCenter
        // Vertical alignment -0.3: 35 percent of the free height above, 65 below.
        y: Math.max(0, (emptyState.height - height) * 0.35)
        spacing: 0

        // Only the top 56 percent of the picture shows.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 250
            height: bee.height * 0.56
            clip: true
            Image {
                id: bee
                objectName: "emptyBee"
                width: 250
                height: sourceSize.width > 0 ? 250 * sourceSize.height / sourceSize.width : 200
                source: "qrc:/assets/images/library-empty-bee-pale.png"
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                Accessible.ignored: true
            }
        }
        LogoMark {
            objectName: "emptyLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 230
            height: 230
            Accessible.role: Accessible.Graphic
            Accessible.name: "The Larkmoor Zivo"
        }
        Item { width: 1; height: 20 }
        Text {
            objectName: "emptyTitle"
            width: parent.width
            text: "Your Larkmoor Zivo\u2122 documents will live here"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.displayFamily
            font.pixelSize: Theme.titleLargeSize
            font.weight: Theme.titleLargeWeight
            color: Theme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 10 }
        Text {
            objectName: "emptyText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(460, parent.width)
            text: "When you arc a document, it's saved to your library so you can come back to it anytime."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodyMediumSize
            lineHeight: 1.25
            color: Theme.inkMuted
            Accessible.role: Accessible.Paragraph
            Accessible.name: text
        }
    }
}
