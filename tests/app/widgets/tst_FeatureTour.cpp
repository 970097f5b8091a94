/*
 * Checks the feature tour in two ways: the steps, the arrow aim and the tooltip placement as plain
 * calculations, and the whole tour in a real window with real mouse clicks. The window tests write
 * a QML scene to disk, load it and wait for the tooltip, which appears only after the first frame,
 * the check of the seen flag and a start delay. The flag is a JSON file below XDG_DATA_HOME, which
 * init() points at a fresh folder, so a test starts unseen unless it writes the flag first.
 * Overlay and scope are reached through a process-wide instance, so cleanup() must leave none
 * behind.
 */
#include "AppEntry.h"
#include "DefaultTourSteps.h"
#include "FeatureTour.h"
#include "FeatureTourHost.h"
#include "FeatureTourTarget.h"
#include "ItemSearch.h"
#include "Screenshot.h"
#include "TourArrowAim.h"
#include "TourOverlay.h"
#include "TourOverlayScope.h"
#include "TourPlacement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small stand-in for the upload screen: a title bar and three marked controls.
const QByteArray kScene = R"(
import QtQuick
import Larkmoor.Zivo

Rectangle {
    id: root
    width: 900
    height: 736
    color: Theme.canvas
    property int dropzoneClicks: 0
    property int libraryClicks: 0

    FeatureTourHost {
        objectName: "tourHost"
        anchors.fill: parent

        Titlebar {
            id: bar
            anchors.left: parent.left
            anchors.right: parent.right
        }
        FeatureTourTarget {
            step: "settings"
            target: bar.settingsButton
        }
        FeatureTourTarget {
            objectName: "newArcTarget"
            step: "newArc"
            x: 250; y: 110; width: 400; height: 70
            Text {
                anchors.centerIn: parent
                text: "New arc"
                font.family: Theme.displayFamily
                font.pixelSize: 36
                font.weight: Font.ExtraBold
                color: Theme.ink
            }
        }
        FeatureTourTarget {
            objectName: "dropzoneTarget"
            step: "dropzone"
            x: 150; y: 330; width: 600; height: 240
            Rectangle {
                objectName: "dropzone"
                anchors.fill: parent
                radius: 20
                color: Theme.surface
                border.color: Theme.controlBorder
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.dropzoneClicks++
                }
            }
        }
        FeatureTourTarget {
            objectName: "libraryTarget"
            step: "library"
            x: 4; y: 640; width: 30; height: 40
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.surface
                border.color: Theme.controlBorder
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.libraryClicks++
                }
            }
        }
    }
}
)";

// The title bar on a screen without a host.
const QByteArray kBareTitlebar = R"(
import QtQuick
import Larkmoor.Zivo

Rectangle {
    width: 600
    height: 200
    Titlebar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
    }
    FeatureTourTarget {
        objectName: "settingsTarget"
        step: "settings"
        target: bar.settingsButton
    }
}
)";


} // namespace

class TestFeatureTour : public QObject {
    Q_OBJECT

    QTemporaryDir m_qmlDir;
    // Replaced in init() for every test, and the seen flag of an earlier test goes with it.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QQuickView> m_view;

    // The tests read and write the flag at this path themselves, so it has to match the place the
    // application uses below XDG_DATA_HOME.
    QString flagFile() const { return m_home->filePath(QStringLiteral("Larkmoor/Zivo/feature_tour.json")); }

    // Call it before load(), because the host asks for the flag once its window draws. The file is
    // closed on return, so the content is complete by then.
    void writeFlag(const QByteArray& content)
    {
        // A fresh home has no subfolders yet, and opening a file for writing does not create them.
        QDir().mkpath(QFileInfo(flagFile()).absolutePath());
        QFile f(flagFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // A missing file reads as empty. That lets a test state that nothing has been saved yet, and
    // poll until something is.
    QByteArray readFlag() const
    {
        QFile f(flagFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Writes the scene to a file and loads it into a new view. With show = false it stops before
    // the first frame, so that a test can connect to frameSwapped and miss nothing. It returns
    // false when the QML has errors or the window is not exposed.
    bool load(const QByteArray& qml, bool show = true)
    {
        // The name comes from a hash of the content, so different scenes get different files and
        // the same scene overwrites its own.
        const QString path = m_qmlDir.filePath(QStringLiteral("Scene%1.qml").arg(qHash(qml)));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(qml);
        // Closing flushes the buffer; without it the engine could read a file that is still
        // incomplete.
        f.close();
        m_view = std::make_unique<QQuickView>();
        // The import path must be known before setSource(), which resolves the scene's imports.
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setSource(QUrl::fromLocalFile(path));
        if (m_view->status() != QQuickView::Ready)
            return false;
        if (!show)
            return true;
        m_view->show();
        return QTest::qWaitForWindowExposed(m_view.get());
    }

    // Tests take a null result to mean that the item is not on screen, as with tourSkip on the
    // last step.
    QQuickItem* find(const QString& name) const { return findVisibleItem(m_view->contentItem(), name); }

    // Sends the click through the window at the item's centre instead of to the item itself.
    // Whatever lies on top receives it, which is how the tests prove that the overlay shields the
    // controls below.
    void click(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Text such as "2 of 4", by which the tests tell that a step change has arrived.
    QString counter() const { return textOf(find(QStringLiteral("tourCounter"))); }

    void screenshot(const QString& name)
    {
        saveScreenshot(*m_view, name);
    }

    // Looked up anew on each call, since the scope comes and goes with the host. It is null while
    // no host exists.
    static TourOverlayScope* scope() { return TourOverlay::instance().scope(QStringLiteral("feature_tour")); }

private slots:
    void initTestCase() { AppEntry::configureApplication(); }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // Must happen before a view is loaded, since the flag is looked up under this folder.
        qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
    }

    void cleanup()
    {
        // The order matters: destroying the view may leave objects marked for deleteLater(), and
        // these go only when their events are delivered. A null receiver delivers them for all
        // objects. Only then can the check below hold, and the next test starts without an old
        // scope.
        m_view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!scope());
    }

    void defaultSteps()
    {
        FeatureTour tour(defaultTourSteps());
        QCOMPARE(tour.count(), 4);
        const QList<FeatureTourStep*> steps = tour.steps();
        QCOMPARE(steps[0]->id(), TourStepId::newArc);
        QCOMPARE(steps[1]->id(), TourStepId::dropzone);
        QCOMPARE(steps[2]->id(), TourStepId::library);
        QCOMPARE(steps[3]->id(), TourStepId::settings);
        QCOMPARE(steps[0]->title(), QStringLiteral("Turn anything into an arc"));
        // Margins run left, top, right, bottom, so this highlight grows by 14 at the sides and by
        // 10 above and below.
        QCOMPARE(steps[0]->targetPadding(), QMarginsF(14, 10, 14, 10));
        QCOMPARE(steps[1]->targetPadding(), QMarginsF(0, 0, 0, 0));
        QCOMPARE(steps[2]->targetPadding(), QMarginsF(8, 8, 8, 8));
        QCOMPARE(steps[3]->shape(), TourShape::circle());
        QCOMPARE(steps[3]->side(), TooltipSide::bottom);
        QCOMPARE(steps[1]->side(), TooltipSide::top);
        QCOMPARE(steps[1]->key().label, QStringLiteral("tour_dropzone"));

        // Keys are in step order and unique, even across tours.
        FeatureTour other(defaultTourSteps());
        QCOMPARE(tour.keys().size(), 4);
        QCOMPARE(tour.keys()[2], steps[2]->key());
        // Two tours built from the same default steps still have different keys, so a key stands
        // for one step of one tour and not for its label.
        QVERIFY(!(tour.keys()[0] == other.keys()[0]));
        QCOMPARE(tour.indexOf(steps[3]), 3);
        // The lookup goes by the step object itself: the other tour's fourth step has the same id
        // but is not found here.
        QCOMPARE(tour.indexOf(other.steps()[3]), -1);
        QCOMPARE(tour.step(TourStepId::library), steps[2]);
        QCOMPARE(tour.stepNamed(QStringLiteral("settings")), steps[3]);
        QCOMPARE(tour.stepNamed(QStringLiteral("nothing")), nullptr);
    }

    // The offset is the target's centre minus the card's start minus 14, kept between 14 and the
    // card's length minus 42. The upper limit is 318 for the width of 360 and 158 for the height
    // of 200.
    void arrowOffset_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<qreal>("expected");
        // A 360 by 200 tooltip at (100, 300).
        QTest::addRow("target left of the card's start") << "bottom" << QRectF(20, 100, 40, 40) << 14.0;
        QTest::addRow("target far to the right") << "top" << QRectF(800, 100, 40, 40) << 318.0;
        // The target's centre is at x = 300, and 300 - 100 - 14 = 186 lies within the limits.
        QTest::addRow("target within reach") << "bottom" << QRectF(250, 100, 100, 40) << 186.0;
        // For the left and right sides the arrow moves along the vertical edge, so y and height
        // take the place of x and width.
        QTest::addRow("left side, target above") << "left" << QRectF(600, 0, 40, 40) << 14.0;
        QTest::addRow("left side, target far below") << "left" << QRectF(600, 900, 40, 40) << 158.0;
        // The target's centre is at y = 360, and 360 - 300 - 14 = 46.
        QTest::addRow("right side, target within reach") << "right" << QRectF(0, 340, 40, 40) << 46.0;
    }
    void arrowOffset()
    {
        QFETCH(QString, side);
        QFETCH(QRectF, target);
        QFETCH(qreal, expected);
        // Any text other than the three compared here means the right side.
        const TooltipSide s = side == u"top" ? TooltipSide::top : side == u"bottom" ? TooltipSide::bottom
                            : side == u"left" ? TooltipSide::left : TooltipSide::right;
        QCOMPARE(TourArrowAim::aimedOffset(s, QPointF(100, 300), QSizeF(360, 200), target), expected);
    }

    // nextOffset() returns no value while the new aim is less than half a pixel from the current
    // one, which keeps the arrow from trembling. Exactly 0.5 already moves it, and both 100.0 and
    // 100.5 are exact in binary, so that row tests the limit itself.
    void arrowMovesOnlyForHalfAPixel_data()
    {
        QTest::addColumn<qreal>("move");
        QTest::addColumn<bool>("moves");
        QTest::addRow("no move") << 0.0 << false;
        QTest::addRow("0.3 stays") << 0.3 << false;
        QTest::addRow("0.3 back stays") << -0.3 << false;
        QTest::addRow("0.5 moves") << 0.5 << true;
        QTest::addRow("0.6 moves") << 0.6 << true;
    }
    void arrowMovesOnlyForHalfAPixel()
    {
        QFETCH(qreal, move);
        QFETCH(bool, moves);
        const auto next = TourArrowAim::nextOffset(100.0, 100.0 + move);
        QCOMPARE(next.has_value(), moves);
        // The value may be read only when there is one; the rows that stay put have none.
        if (moves)
            QCOMPARE(*next, 100.0 + move);
        // The first aim always sets the offset.
        QCOMPARE(TourArrowAim::nextOffset(std::nullopt, 100.0 + move), 100.0 + move);
    }

    // The card stands 4 pixels off the highlight and at least 12 from the window's edges. Without
    // room it is not moved to the opposite side but only pushed back inside, even if it then
    // covers the target.
    void tooltipPlacement_data()
    {
        QTest::addColumn<QRectF>("highlight");
        QTest::addColumn<int>("side");
        QTest::addColumn<QPointF>("expected");
        // A 360 by 150 tooltip in a 900 by 700 window.
        QTest::addRow("below, centred") << QRectF(300, 100, 300, 50) << int(TooltipSide::bottom) << QPointF(270, 154);
        QTest::addRow("above, centred") << QRectF(300, 400, 300, 50) << int(TooltipSide::top) << QPointF(270, 246);
        QTest::addRow("above without room moves down") << QRectF(300, 60, 300, 50) << int(TooltipSide::top)
                                                       << QPointF(270, 12);
        // Centred it would start at 870 - 180 = 690, but the last start that fits is 900 - 360 -
        // 12 = 528.
        QTest::addRow("below at the right edge moves left") << QRectF(850, 10, 40, 40) << int(TooltipSide::bottom)
                                                            << QPointF(528, 54);
        // It would start at 680 + 4 = 684, but the last start that fits is 700 - 150 - 12 = 538.
        QTest::addRow("below without room moves up") << QRectF(300, 640, 100, 40) << int(TooltipSide::bottom)
                                                     << QPointF(170, 538);
        // Beside a target the card lines up with the highlight's top edge and is not centred: y
        // stays 300, and x is 600 - 360 - 4 = 236.
        QTest::addRow("left, level with the target") << QRectF(600, 300, 100, 50) << int(TooltipSide::left)
                                                     << QPointF(236, 300);
        QTest::addRow("right without room moves left") << QRectF(700, 300, 100, 50) << int(TooltipSide::right)
                                                       << QPointF(528, 300);
    }
    void tooltipPlacement()
    {
        QFETCH(QRectF, highlight);
        QFETCH(int, side);
        QFETCH(QPointF, expected);
        QCOMPARE(TourPlacement::place(highlight, QSizeF(360, 150), TooltipSide(side), QSizeF(900, 700)), expected);
    }

    // One walk from the first frame to Done. Each click on Next is followed by polling the
    // counter, because the geometry checks that follow are valid only for the new step.
    void tourWalksThroughAllSteps()
    {
        QElapsedTimer sinceFirstFrame;
        QVERIFY(load(kScene, false));
        // Connected before show(), so the time starts at the first frame and not at the call. The
        // single-shot connection keeps later frames from restarting it.
        connect(m_view.get(), &QQuickWindow::frameSwapped, this, [&] { sinceFirstFrame.start(); },
                Qt::SingleShotConnection);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

        QTRY_VERIFY(find(QStringLiteral("tourTooltip")));
        QVERIFY(sinceFirstFrame.elapsed() >= TourOverlayScope::kStartDelayMs);
        QCOMPARE(counter(), QStringLiteral("1 of 4"));
        QCOMPARE(find(QStringLiteral("tourTitle"))->property("text").toString(),
                 QStringLiteral("Turn anything into an arc"));
        QVERIFY(find(QStringLiteral("tourSkip")));
        QCOMPARE(find(QStringLiteral("tourNext"))->property("text").toString(), QStringLiteral("Next"));

        // The highlight is the header grown by its padding.
        QCOMPARE(scope()->highlightRect(), QRectF(250 - 14, 110 - 10, 400 + 28, 70 + 20));
        FeatureTour* tour = qobject_cast<FeatureTourHost*>(find(QStringLiteral("tourHost")))->tour();
        // The step reports the bare target without padding, while the highlight above includes it.
        QTRY_COMPARE(tour->step(TourStepId::newArc)->targetRect(), QRectF(250, 110, 400, 70));
        screenshot(QStringLiteral("tour-1-newArc"));

        click(find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("2 of 4"));
        // The drop zone has no padding, so highlight and target are the same rectangle.
        QCOMPARE(scope()->highlightRect(), QRectF(150, 330, 600, 240));
        screenshot(QStringLiteral("tour-2-dropzone"));

        // The highlighted drop zone takes no click and the tour stays put.
        click(find(QStringLiteral("dropzone")));
        QCOMPARE(m_view->rootObject()->property("dropzoneClicks").toInt(), 0);
        QCOMPARE(counter(), QStringLiteral("2 of 4"));
        // Nor does the dimmed backdrop reach what lies under it.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(19, 660));
        // The point (19, 660) is the centre of the library target, 4 + 15 by 640 + 20, so a click
        // that got through would be counted.
        QCOMPARE(m_view->rootObject()->property("libraryClicks").toInt(), 0);

        click(find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("3 of 4"));
        // The library button sits far left: the arrow stops at the card's start.
        auto* aim = find(QStringLiteral("tourTooltip"))->findChild<TourArrowAim*>();
        QVERIFY(aim);
        // The target's centre is 19 and the card starts at 12, so the aim would be 19 - 12 - 14 =
        // -7, which is raised to the lower limit.
        QTRY_COMPARE(aim->offset(), TourArrowAim::kEndInset);
        screenshot(QStringLiteral("tour-3-library"));

        click(find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("4 of 4"));
        // There is nothing left to skip on the last step, and its Next button ends the tour as
        // Done.
        QVERIFY(!find(QStringLiteral("tourSkip")));
        QCOMPARE(find(QStringLiteral("tourNext"))->property("text").toString(), QStringLiteral("Done"));
        QVERIFY(scope()->highlightCircle());
        // The settings button sits far right: the arrow stops at the card's far end.
        aim = find(QStringLiteral("tourTooltip"))->findChild<TourArrowAim*>();
        // 318 is the card's width of 360 less 42, the upper limit from the arrowOffset() rows.
        QTRY_COMPARE(aim->offset(), 318.0);
        screenshot(QStringLiteral("tour-4-settings"));

        // Reaching the last step is not enough: the flag is written only once the tour has ended.
        QVERIFY(readFlag().isEmpty());
        click(find(QStringLiteral("tourNext")));
        QTRY_VERIFY(!find(QStringLiteral("tourOverlay")));
        // The file is polled, as it may be written after the overlay has gone.
        QTRY_COMPARE(readFlag(), QByteArray(R"({"seen":true})"));
        // The scope itself remains, because its host is still on screen; it is only no longer
        // running.
        QVERIFY(!scope()->running());

        // With the overlay gone the controls work again.
        click(find(QStringLiteral("dropzone")));
        // The count is exactly 1, so the click made during the tour was swallowed and not merely
        // delayed.
        QCOMPARE(m_view->rootObject()->property("dropzoneClicks").toInt(), 1);
    }

    void arrowFollowsAMovingTarget()
    {
        QVERIFY(load(kScene));
        QTRY_VERIFY(find(QStringLiteral("tourTooltip")));
        click(find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("2 of 4"));
        // Over the drop zone the card is centred, so the arrow points from its middle.
        auto* aim = find(QStringLiteral("tourTooltip"))->findChild<TourArrowAim*>();
        // The drop zone's centre is 450 and the card starts at 270, so 450 - 270 - 14 = 166.
        QTRY_COMPARE(aim->offset(), 166.0);
        click(find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("3 of 4"));

        // Near the left edge the card is held inside the window while its target moves.
        QQuickItem* target = find(QStringLiteral("libraryTarget"));
        FeatureTourStep* step =
            qobject_cast<FeatureTourHost*>(find(QStringLiteral("tourHost")))->tour()->step(TourStepId::library);
        aim = find(QStringLiteral("tourTooltip"))->findChild<TourArrowAim*>();
        target->setX(60);
        // Centre 75, card at 12: 75 - 12 - 14.
        QTRY_COMPARE(aim->offset(), 49.0);

        // The spy starts before the move, so the frame counted below is drawn after it.
        QSignalSpy frames(m_view.get(), &QQuickWindow::frameSwapped);
        // This would aim at 49.3, only 0.3 from the current 49.0, so the arrow has to stay.
        target->setX(60.3);
        // Wait until the new position has been measured; otherwise the unchanged arrow would prove
        // nothing.
        QTRY_COMPARE(step->targetRect()->x(), 60.3);
        // The aim runs once the frame that laid out the change is drawn.
        QTRY_VERIFY(frames.size() >= 1);
        QCOMPARE(aim->offset(), 49.0);

        // The distance is taken from the offset in use, 49.0, and not from the last measured
        // target. The two moves of 0.3 therefore add up to 0.6 and the arrow moves.
        target->setX(60.6);
        QTRY_COMPARE(aim->offset(), 49.6);
    }

    // Skipping leaves the same flag as finishing, so the tour does not return after either.
    void skipOnStepTwoEndsAndRemembers()
    {
        QVERIFY(load(kScene));
        QTRY_VERIFY(find(QStringLiteral("tourTooltip")));
        click(find(QStringLiteral("tourNext")));
        QTRY_COMPARE(counter(), QStringLiteral("2 of 4"));
        click(find(QStringLiteral("tourSkip")));
        QTRY_VERIFY(!find(QStringLiteral("tourOverlay")));
        QTRY_COMPARE(readFlag(), QByteArray(R"({"seen":true})"));
    }

    // Only the JSON value true counts as seen. Further members are ignored, while false, the text
    // "true", an array or broken JSON all let the tour start.
    void seenFlagKeepsTheTourAway_data()
    {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<bool>("shown");
        QTest::addRow("seen") << QByteArray(R"({"seen":true})") << false;
        QTest::addRow("seen with further members") << QByteArray(R"({"seen":true,"version":2})") << false;
        QTest::addRow("seen false") << QByteArray(R"({"seen":false})") << true;
        QTest::addRow("seen as text") << QByteArray(R"({"seen":"true"})") << true;
        QTest::addRow("empty array") << QByteArray("[]") << true;
        QTest::addRow("not JSON") << QByteArray("not json") << true;
    }
    void seenFlagKeepsTheTourAway()
    {
        QFETCH(QByteArray, flag);
        QFETCH(bool, shown);
        writeFlag(flag);
        QSignalSpy tourShown(&TourOverlay::instance(), &TourOverlay::tourShown);
        QVERIFY(load(kScene));
        // Either way the answer comes within the start delay plus a little.
        QCOMPARE(tourShown.wait(2000), shown);
        QCOMPARE(find(QStringLiteral("tourTooltip")) != nullptr, shown);
    }

    void hostLeavingBeforeTheAnswerStartsNothing()
    {
        QVERIFY(load(kScene, false));
        // The host is fetched before the window is shown, since it has to be at hand when the
        // first frame is drawn.
        auto* host = qobject_cast<FeatureTourHost*>(findVisibleItem(m_view->contentItem(), QStringLiteral("tourHost")));
        QVERIFY(host);
        // Runs right after the host asked whether the tour was seen, before the answer can arrive.
        connect(m_view.get(), &QQuickWindow::frameSwapped, this, [host] { host->setParentItem(nullptr); },
                Qt::SingleShotConnection);
        QSignalSpy tourShown(&TourOverlay::instance(), &TourOverlay::tourShown);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The host has left the scene but still exists, as taking away the visual parent does not
        // delete it.
        QVERIFY(!host->window());
        QVERIFY(!tourShown.wait(1500));
        // The scope is still there because the host is alive, but the late answer must not start
        // it.
        QVERIFY(!scope()->running());
    }

    // Without a host around it the target finds no step and registers no scope, so the same title
    // bar can be used on screens that have no tour.
    void titlebarWithoutHostIsAPlainButton()
    {
        QVERIFY(load(kBareTitlebar));
        auto* target = qobject_cast<FeatureTourTarget*>(find(QStringLiteral("settingsTarget")));
        QVERIFY(target);
        QCOMPARE(target->tourStep(), nullptr);
        QVERIFY(!scope());
    }
};

// These tests show real windows and wait for their frames, so they need the full application and
// not the guiless one.
QTEST_MAIN(TestFeatureTour)
#include "tst_FeatureTour.moc"
