import QtQuick
import Larkmoor.Zivo

// The same sample page as the service would arc it: the heading and fixed
// lines, each laid along a gentle arc. A sample to look at: the card names
// it, and a reader is not walked through its lines.
Column {
    objectName: "arcedMiniPage"
    width: 136
    spacing: 1

    ArcedText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Chapter 4 · The Water Cycle"
        fontSize: 8.5
        fontWeight: Font.Bold
        color: Theme.ink
        radius: 150
        Accessible.ignored: true
    }
    Item { width: 1; height: 4 }
    Repeater {
        model: [
            ["Water is always on the move. It", "rises from oceans and lakes as",
             "vapour, gathers into clouds, and", "returns to the earth as rain or snow."],
            ["Scientists call this journey the", "water cycle. It has four main",
             "stages: evaporation, condensation,", "precipitation, and collection."],
            ["When the sun warms a puddle, the", "water seems to disappear. It has",
             "not gone. It has evaporated into", "the air as tiny droplets of vapour."]
        ]
        Column {
            required property var modelData
            objectName: "arcedParagraph"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1
            bottomPadding: 5

            Repeater {
                model: modelData
                ArcedText {
                    required property string modelData
                    objectName: "arcedLine"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData
                    fontSize: 7.5
                    fontWeight: Font.Medium
                    color: Theme.ink
                    radius: 150
                    Accessible.ignored: true
                }
            }
        }
    }
}
