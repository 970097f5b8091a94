import QtQuick
import Larkmoor.Zivo

// What every button of the app shares, on a plain item so the first screen
// loads no control library: a background that fills the button, a content
// item inside the paddings, Tab reaches it while it is enabled, Enter or
// Return clicks it, Space presses it and clicks on release, its label is its
// accessible name, focus the keyboard gave it shows as the accent ring, and
// the hand cursor shows over it while it is enabled. Clicks do not take the
// keyboard focus.
Item {
    id: control

    /// The button's label; also its accessible name.
    property string text
    /// What the button shows inside its paddings.
    property Item contentItem
    /// What the button draws under its content, filling the whole button.
    property Item background
    /// The corner radius of the button's shape, for the focus ring.
    property real shapeRadius: Theme.buttonRadius

    /// Room around the content item; each side follows it unless set.
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    /// The room left for the content item.
    readonly property real availableWidth: Math.max(0, width - leftPadding - rightPadding)
    readonly property real availableHeight: Math.max(0, height - topPadding - bottomPadding)

    /// Whether the pointer over the button counts as hovering.
    property bool hoverEnabled: true
    /// True while the pointer is over the enabled button.
    readonly property bool hovered: hoverEnabled && enabled && pointer.containsMouse
    /// True while a mouse button or Space holds the button down.
    readonly property bool pressed: pointer.pressed || keyHeld.active
    /// Whether the button is drawn pressed; follows pressed unless set.
    property bool down: pressed
    /// True while the focus came from Tab, Backtab or a shortcut: the focus ring shows then.
    readonly property bool visualFocus: focusWatch.keyboardFocus

    /// The button was clicked, tapped or activated from the keyboard or an assistive tool.
    signal clicked()

    /// Clicks the button when it is enabled.
    function click() {
        if (enabled)
            clicked()
    }

    implicitWidth: Math.max(background ? background.implicitWidth : 0,
                            (contentItem ? contentItem.implicitWidth : 0) + leftPadding + rightPadding)
    implicitHeight: Math.max(background ? background.implicitHeight : 0,
                             (contentItem ? contentItem.implicitHeight : 0) + topPadding + bottomPadding)

    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: control.click()

    Keys.onReturnPressed: control.click()
    Keys.onEnterPressed: control.click()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                keyHeld.active = true
            event.accepted = true
        }
    }
    Keys.onReleased: (event) => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat && keyHeld.active) {
            keyHeld.active = false
            event.accepted = true
            control.click()
        }
    }
    // Space held while the focus leaves, or the button turns disabled, is let go without a click.
    onActiveFocusChanged: if (!activeFocus) keyHeld.active = false
    onEnabledChanged: if (!enabled) keyHeld.active = false

    // An item replaced by a later one (a derived button's own content) is
    // put away as the control library did, out of the tree and hidden.
    onContentItemChanged: {
        if (placed.contentItem && placed.contentItem !== contentItem) {
            placed.contentItem.parent = null
            placed.contentItem.visible = false
        }
        placed.contentItem = contentItem
        if (!contentItem)
            return
        contentItem.parent = control
        contentItem.x = Qt.binding(() => control.leftPadding)
        contentItem.y = Qt.binding(() => control.topPadding)
        contentItem.width = Qt.binding(() => control.availableWidth)
        contentItem.height = Qt.binding(() => control.availableHeight)
    }
    onBackgroundChanged: {
        if (placed.background && placed.background !== background) {
            placed.background.parent = null
            placed.background.visible = false
        }
        placed.background = background
        if (!background)
            return
        background.parent = control
        // Under the content and under the button's other children that keep the default stacking.
        if (background.z === 0)
            background.z = -1
        background.x = 0
        background.y = 0
        background.width = Qt.binding(() => control.width)
        background.height = Qt.binding(() => control.height)
    }

    QtObject {
        id: placed
        property Item contentItem: null
        property Item background: null
    }
    KeyboardFocusWatch {
        id: focusWatch
        item: control
    }
    QtObject {
        id: keyHeld
        property bool active: false
    }

    HandCursor {
        anchors.fill: parent
    }
    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: control.hoverEnabled
        onClicked: control.click()
    }

    FocusRing {
        targetRadius: control.shapeRadius
    }
}
