import QtQuick
import Larkmoor.Zivo

// The "Setting saved" pill. It follows the settings holder's save status:
// a save slides it in for 2.2 seconds; the next change hides it at once.
// It never takes pointer input.
Rectangle {
    id: toast
    objectName: "savedToast"

    /// The settings holder whose saves are announced.
    required property SettingsCubit cubit
    /// What the notice shows and where its motion stands.
    readonly property alias notice: notice

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 40
    radius: height / 2
    color: Theme.accentWash
    border.width: 1
    border.color: Theme.accentWashBorder
    enabled: false
    visible: opacity > 0
    opacity: notice.fade
    scale: notice.scale
    transform: Translate { y: notice.slide * toast.height }
    // Out of the reader's tree while there is nothing to announce.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: "Setting saved"
    Accessible.ignored: !notice.shown

    SavedToastState {
        id: notice
        status: toast.cubit.saveStatus
        onShownChanged: toast.drive()
    }

    NumberAnimation {
        id: motion
        target: notice
        property: "progress"
    }

    // One timeline, driven towards the new target from wherever it stands.
    function drive() {
        motion.stop()
        const target = notice.shown ? 1 : 0
        if (ReducedMotion.enabled) {
            notice.progress = target
            return
        }
        motion.to = target
        motion.duration = notice.timelineMs * Math.abs(target - notice.progress)
        motion.start()
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.space3
        LineIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            kind: LineIcon.CheckCircle
            color: Theme.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Setting saved"
            font.family: Theme.bodyFamily
            font.pixelSize: Theme.bodySmallSize
            font.weight: Font.DemiBold
            color: Theme.accent
        }
    }
}
