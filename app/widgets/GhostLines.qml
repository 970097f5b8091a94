import QtQuick
import Larkmoor.Zivo

// Placeholder text lines on a blank page: a heading bar, then body bars with
// one paragraph break.
Item {
    id: ghost
    objectName: "ghostLines"

    readonly property var fractions: [0.75, 0.95, 0.85, 0.9, 0.6, 0.0, 0.9, 0.8]
    readonly property real gap: 5

    function barHeight(index) {
        if (fractions[index] === 0)
            return 0
        return index === 0 ? 5 : 3.5
    }
    function barTop(index) {
        let y = 0
        for (let i = 0; i < index; ++i)
            y += barHeight(i) + gap
        return y
    }

    implicitHeight: barTop(fractions.length - 1) + barHeight(fractions.length - 1)

    Repeater {
        model: ghost.fractions.length
        Rectangle {
            required property int index
            visible: ghost.fractions[index] > 0
            x: 0
            y: ghost.barTop(index)
            width: ghost.width * ghost.fractions[index]
            height: ghost.barHeight(index)
            radius: 2
            color: index === 0 ? Theme.disabledFill : Theme.hairline
        }
    }
}
