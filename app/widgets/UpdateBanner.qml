import QtQuick
import Larkmoor.Zivo

// A thin strip under the title bar that announces a newer version. It takes
// no room until a check finds one, and none again once dismissed.
Item {
    id: banner
    objectName: "updateBanner"

    /// The conversion service's base address the checks ask.
    property alias baseUrl: notice.baseUrl
    /// The banner's state: the found address and whether it is shown.
    readonly property alias notice: notice

    implicitHeight: notice.shown ? 44 : 0
    visible: notice.shown

    UpdateBannerState {
        id: notice
    }

    // Built when the banner first shows: most starts never need it, and its
    // texts and buttons would cost the first frame.
    Loader {
        anchors.fill: parent
        active: notice.shown
        Component.onCompleted: setSource("UpdateBannerStrip.qml", {"banner": banner})
    }
}
