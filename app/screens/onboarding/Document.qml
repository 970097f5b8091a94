import QtQuick
import Larkmoor.Zivo

// A picture of a page: white, outlined, with a soft shadow, the picture
// cropped to fill it.
Item {
    id: page

    /// The picture.
    property url source

    width: 190
    height: 246

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -blur
        anchors.topMargin: -blur + 6
        anchors.bottomMargin: -blur - 6
        blur: 16
        radius: 6
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.14)
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.surface
        border.width: 1
        border.color: Theme.controlBorder
        clip: true

        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: page.source
            fillMode: Image.PreserveAspectCrop
            smooth: true
            mipmap: true
        }
    }
}
