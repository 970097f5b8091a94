import QtQuick
import Larkmoor.Zivo

// The sample page as ordinary wrapped text, 136 wide. Text takes only whole
// pixel sizes, so the page is set at twice its size and shown at half.
Item {
    objectName: "plainMiniPage"
    width: 136
    implicitWidth: 136
    implicitHeight: page.height / 2

    Column {
        id: page
        width: 272
        scale: 0.5
        transformOrigin: Item.TopLeft
        spacing: Theme.space3

        Text {
            width: parent.width
            text: "Chapter 4 · The Water Cycle"
            wrapMode: Text.Wrap
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodyLargeSize
            font.weight: Font.Bold
            color: Theme.ink
            bottomPadding: Theme.space1
        }
        Repeater {
            model: [
                "Water is always on the move. It rises from oceans and lakes as vapour, gathers into clouds, and returns to the earth as rain or snow.",
                "Scientists call this journey the water cycle. It has four main stages: evaporation, condensation, precipitation, and collection.",
                "When the sun warms a puddle, the water seems to disappear. It has not gone. It has evaporated into the air as tiny droplets of vapour."
            ]
            Text {
                required property string modelData
                objectName: "plainParagraph"
                width: 272
                text: modelData
                wrapMode: Text.Wrap
                lineHeight: 1.55
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.smallTextSize
                color: Theme.ink
            }
        }
    }
}
