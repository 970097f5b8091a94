import QtQuick
import QtQuick.Controls.Basic

// A vertical scroll bar a screen reader can read: named after what it
// scrolls, and telling how far down the page stands, in percent.
ScrollBar {
    /// What the bar scrolls, as a reader names it.
    property string scrolls

    Accessible.name: scrolls
    // The accessibility bridge reads the range and the value under these names.
    readonly property real minimumValue: 0
    readonly property real maximumValue: 100
    readonly property real value: size < 1 ? Math.round(position / (1 - size) * 100) : 0
}
