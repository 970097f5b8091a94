import QtQuick
import Larkmoor.Zivo

// The result card without a preview: the arc is ready, Open shows it.
Item {
    objectName: "previewFallback"
    Text {
        objectName: "previewFallbackText"
        anchors.centerIn: parent
        width: parent.width - 40
        text: "Your arc is ready.\nUse Open to read it."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        lineHeight: 1.3
        font.family: Theme.bodyFamily
        font.pixelSize: Theme.bodyMediumSize
        color: Theme.inkMuted
    }
}
