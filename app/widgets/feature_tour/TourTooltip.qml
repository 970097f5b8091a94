import QtQuick
import Larkmoor.Zivo

// The tour's card and its squiggly arrow, stacked along the axis that faces
// the target: the card says which step this is and what the control does;
// the arrow slides along the card's edge to point at the control.
Item {
    id: tooltip
    objectName: "tourTooltip"

    /// The step this card explains.
    required property FeatureTourStep step
    /// One-based position of the step in the tour.
    required property int number
    /// Number of steps in the tour.
    required property int total

    readonly property bool isLast: number === total
    readonly property string side: step.side
    readonly property bool vertical: side === "top" || side === "bottom"
    /// Length of the arrow along the way it points, and its breadth.
    readonly property real arrowLength: 48
    readonly property real arrowBreadth: 22

    implicitWidth: vertical ? Math.max(card.width, aim.offset + arrowBreadth) : card.width + arrowLength
    implicitHeight: vertical ? card.height + arrowLength : Math.max(card.height, aim.offset + arrowBreadth)

    function nextStep() {
        const scope = TourOverlay.scope("feature_tour")
        if (scope)
            scope.next()
    }
    function skipTour() {
        const scope = TourOverlay.scope("feature_tour")
        if (scope)
            scope.dismiss()
    }

    TourArrowAim {
        id: aim
        tooltip: tooltip
        step: tooltip.step
    }

    Rectangle {
        id: card
        objectName: "tourCard"
        x: tooltip.side === "right" ? tooltip.arrowLength : 0
        y: tooltip.side === "bottom" ? tooltip.arrowLength : 0
        width: 360
        height: content.implicitHeight + 2 * content.y
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline

        Accessible.role: Accessible.Dialog
        Accessible.name: tooltip.step.title
        Accessible.description: tooltip.step.body

        Column {
            id: content
            x: 22
            y: 20
            width: card.width - 2 * x
            spacing: Theme.space3

            Text {
                objectName: "tourCounter"
                text: tooltip.number + " of " + tooltip.total
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.overlineSize
                font.weight: Font.DemiBold
                font.capitalization: Font.AllUppercase
                font.letterSpacing: 1.4
                color: Theme.accent
            }
            Text {
                objectName: "tourTitle"
                width: parent.width
                text: tooltip.step.title
                wrapMode: Text.Wrap
                font.family: Theme.displayFamily
                font.pixelSize: Theme.titleSmallSize
                font.weight: Font.Bold
                color: Theme.ink
            }
            Text {
                objectName: "tourBody"
                width: parent.width
                text: tooltip.step.body
                wrapMode: Text.Wrap
                lineHeight: 1.3
                font.family: Theme.bodyFamily
                font.pixelSize: Theme.bodySmallSize
                color: Theme.inkMuted
            }
            Item {
                width: parent.width
                height: nextButton.implicitHeight + 6

                TextButton {
                    id: skipButton
                    objectName: "tourSkip"
                    anchors.left: parent.left
                    anchors.leftMargin: -leftPadding
                    anchors.bottom: parent.bottom
                    visible: !tooltip.isLast
                    text: "Skip tour"
                    KeyNavigation.tab: nextButton
                    onClicked: tooltip.skipTour()
                }
                FilledButton {
                    id: nextButton
                    objectName: "tourNext"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    implicitHeight: 38
                    text: tooltip.isLast ? "Done" : "Next"
                    KeyNavigation.tab: skipButton.visible ? skipButton : nextButton
                    onClicked: tooltip.nextStep()
                }
            }
        }
    }

    Item {
        objectName: "tourArrow"
        width: tooltip.vertical ? tooltip.arrowBreadth : tooltip.arrowLength
        height: tooltip.vertical ? tooltip.arrowLength : tooltip.arrowBreadth
        x: tooltip.vertical ? aim.offset : (tooltip.side === "left" ? card.width : 0)
        y: tooltip.vertical ? (tooltip.side === "top" ? card.height : 0) : aim.offset

        SquiggleArrow {
            anchors.centerIn: parent
            width: tooltip.arrowLength
            height: tooltip.arrowBreadth
            // Quarter turns clockwise so the arrow points at the target.
            rotation: tooltip.side === "top" ? 90 : tooltip.side === "bottom" ? 270 : tooltip.side === "right" ? 180 : 0
        }
    }

    Component.onCompleted: nextButton.forceActiveFocus()
}
