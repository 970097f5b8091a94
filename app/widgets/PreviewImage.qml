import QtQuick
import Larkmoor.Zivo

// A preview fetched from its address, inset 15 and fitted inside the card.
// Until it arrives nothing shows; with no address or a failed fetch the
// fallback shows instead.
Item {
    id: preview

    /// Address of the image, used as given; empty for none.
    property string source: ""
    /// What shows when there is no image to show.
    property Component fallback
    /// True once the image has arrived.
    readonly property bool loaded: image.status === Image.Ready
    /// True when the fallback shows.
    readonly property bool failed: source.length === 0 || image.status === Image.Error

    Image {
        id: image
        objectName: "previewImage"
        anchors.fill: parent
        anchors.margins: 15
        source: preview.source
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        mipmap: true
        visible: status === Image.Ready
    }
    Loader {
        anchors.fill: parent
        active: preview.failed
        sourceComponent: preview.fallback
    }
}
