import QtQuick
import Larkmoor.Zivo

// A white card 280 by 356 with rounded corners, a hairline border and a
// faint shadow; its content is centred.
Item {
    id: card
    default property alias content: holder.data
    implicitWidth: 280
    implicitHeight: 356

    SoftShadow {
        anchors.fill: parent
        anchors.margins: -blur
        anchors.topMargin: -blur + 6
        anchors.bottomMargin: -blur - 6
        blur: 18
        radius: 16
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
