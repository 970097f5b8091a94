/*
 * Checks that a DirectPaintedItem appears in a software-rendered window just as its paint() draws
 * it. Scribble supplies the drawing, and expectedWindow calls the same paint() through an ordinary
 * QPainter, applying the host's transform, clip and opacity by hand to build a reference picture.
 * The main test compares that reference with the screen after showing, changing and moving the
 * item, and finally with a fresh grab. Two further tests look at the cut at the item's edges and
 * at grabbing the item alone.
 */
#include "DirectPaintedItem.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

/// Draws something lopsided: two overlapping translucent discs, so a group
/// opacity differs from stroke-by-stroke opacity, and a line that runs past
/// the item's right and bottom edges. The second figure shares none of it.
class Scribble : public DirectPaintedItem {
public:
    // Called both by the item's rendering and directly by the tests for their reference pictures.
    // Its result must depend on nothing but m_figure, or the two would differ for reasons
    // unrelated to rendering.
    void paint(QPainter* painter) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        if (m_figure == 0) {
            painter->setBrush(QColor(200, 30, 30, 170));
            painter->drawEllipse(QRectF(-12.0, 8.0, 62.0, 40.0));
            painter->setBrush(QColor(20, 60, 200, 170));
            painter->drawEllipse(QRectF(24.5, 20.5, 70.0, 50.0));
            painter->setPen(QPen(Qt::black, 3.0));
            // In a 100 by 80 item the line leaves through the right edge: it falls 95 over 125, so
            // at x = 100 it is at y = 5 + 95 * 0.76 = 77.2.
            painter->drawLine(QPointF(5.0, 5.0), QPointF(130.0, 100.0));
        } else {
            painter->setBrush(QColor(30, 160, 60));
            painter->drawPolygon(QPolygonF({QPointF(60.0, 4.0), QPointF(96.0, 4.0), QPointF(96.0, 60.0)}));
        }
    }

    void setFigure(int figure)
    {
        m_figure = figure;
        // Requests a repaint. Without it the window could keep showing the previous figure, while
        // a reference painted directly would already have the new one.
        update();
    }

    // Used before the window is first shown, so the setting is in place for the first rendering.
    void copyFromFirstReplay() { setCopiedFromFirstReplay(true); }

private:
    int m_figure = 0;
};

struct Difference {
    int worst = 0;
    QPoint at;
};

[[nodiscard]] Difference compare(const QImage& actual, const QImage& expected)
{
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    Difference d;
    // The expected picture sets the range, so the actual one must be at least as large.
    for (int y = 0; y < e.height(); ++y) {
        for (int x = 0; x < e.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = e.pixel(x, y);
            // Alpha counts as well, which matters for the item grab, where both pictures have a
            // transparent background.
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (delta > d.worst)
                d = {delta, QPoint(x, y)};
        }
    }
    return d;
}

[[nodiscard]] QString describe(const Difference& d)
{
    return QStringLiteral("%1 apart at (%2, %3)").arg(d.worst).arg(d.at.x()).arg(d.at.y());
}

// Antialiased edges may land a shade apart; a misplaced or missing stroke is far more.
constexpr int kTolerance = 12;

} // namespace

class TestDirectPaintedItem : public QObject {
    Q_OBJECT

private slots:
    // The host column is the body of a QML Item that becomes the scribble's parent. Extra
    // properties declared in it, moves and copiedAtOnce, steer the test itself; a row that leaves
    // them out reads as 0 and false.
    void windowShowsWhatPaintDraws_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("changeFigure");
        QTest::addColumn<QColor>("fill");

        QTest::addRow("plain") << QByteArray("x: 30; y: 25; width: 100; height: 80") << false << QColor(Qt::transparent);
        // All placements keep the drawing inside the 220 by 180 window. Here the item's far corner
        // lands at (20.5 + 150, 10 + 120) = (170.5, 130).
        QTest::addRow("scaled and moved by its parent")
            << QByteArray("x: 20.5; y: 10; width: 100; height: 80; scale: 1.5; transformOrigin: Item.TopLeft") << false
            << QColor(Qt::transparent);
        QTest::addRow("rotated by its parent")
            << QByteArray("x: 50; y: 20; width: 100; height: 80; rotation: 20; transformOrigin: Item.TopLeft") << false
            << QColor(Qt::transparent);
        QTest::addRow("half transparent parent")
            << QByteArray("x: 30; y: 25; width: 100; height: 80; opacity: 0.5") << false << QColor(Qt::transparent);
        QTest::addRow("clipped by a smaller parent")
            << QByteArray("x: 30; y: 25; width: 61; height: 47; clip: true") << false << QColor(Qt::transparent);
        QTest::addRow("redrawn after a change")
            << QByteArray("x: 30; y: 25; width: 100; height: 80") << true << QColor(Qt::transparent);
        QTest::addRow("fill colour under the drawing")
            << QByteArray("x: 30; y: 25; width: 100; height: 80") << false << QColor(250, 220, 120);
        QTest::addRow("moved by whole pixels, as a scrolled list moves it")
            << QByteArray("x: 30; y: 25; width: 100; height: 80; property int moves: 3") << false
            << QColor(Qt::transparent);
        QTest::addRow("moved by whole pixels while rotated")
            << QByteArray("x: 50; y: 20; width: 100; height: 80; rotation: 20; transformOrigin: Item.TopLeft; "
                          "property int moves: 3")
            << false << QColor(Qt::transparent);
        QTest::addRow("copied from its first replay, then moved by whole pixels")
            << QByteArray("x: 30; y: 25; width: 100; height: 80; property bool copiedAtOnce: true; "
                          "property int moves: 3")
            << false << QColor(Qt::transparent);
        QTest::addRow("copied from its first replay, then changed")
            << QByteArray("x: 30; y: 25; width: 100; height: 80; property bool copiedAtOnce: true") << true
            << QColor(Qt::transparent);
        QTest::addRow("inside a layer") << QByteArray("x: 30; y: 25; width: 100; height: 80; layer.enabled: true") << false
                                        << QColor(Qt::transparent);
    }
    void windowShowsWhatPaintDraws()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, changeFigure);
        QFETCH(QColor, fill);

        QQuickView view;
        view.setColor(Qt::white);
        view.resize(220, 180);
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nItem { objectName: \"host\"; " + host + " }", QUrl());
        std::unique_ptr<QQuickItem> hostItem(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(hostItem, qPrintable(component.errorString()));
        hostItem->setParentItem(view.contentItem());

        // Declared after the host and the view, so it is destroyed before them. Setting a parent
        // item gives no ownership, which lets it live on the stack.
        Scribble scribble;
        scribble.setSize(QSizeF(100.0, 80.0));
        scribble.setAntialiasing(true);
        scribble.setFillColor(fill);
        scribble.setParentItem(hostItem.get());
        if (hostItem->property("copiedAtOnce").toBool())
            scribble.copyFromFirstReplay();

        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The test is written for the software renderer and stops here under any other backend.
        QCOMPARE(view.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

        // What the window shows (repainted only where something changed) and a fresh grab of it.
        const auto shownApart = [&] {
            // The reference is rebuilt on every call, so it follows the figure and host position
            // of that moment.
            return compare(view.screen()->grabWindow(view.winId()).toImage(), expectedWindow(view, *hostItem, scribble));
        };
        const auto grabbedApart = [&] { return compare(view.grabWindow(), expectedWindow(view, *hostItem, scribble)); };
        QTRY_VERIFY2(shownApart().worst <= kTolerance, qPrintable(describe(shownApart())));
        if (changeFigure) {
            scribble.setFigure(1);
            QTRY_VERIFY2(shownApart().worst <= kTolerance, qPrintable(describe(shownApart())));
        }
        // Drawn again at the same place but for whole pixels, the drawing is copied from an image of it.
        for (int move = 0; move < hostItem->property("moves").toInt(); ++move) {
            hostItem->setPosition(hostItem->position() + QPointF(7.0, 3.0));
            QTRY_VERIFY2(shownApart().worst <= kTolerance, qPrintable(describe(shownApart())));
        }
        QVERIFY2(grabbedApart().worst <= kTolerance, qPrintable(describe(grabbedApart())));
    }

    void drawingStopsAtTheItemsEdge()
    {
        QQuickView view;
        Scribble scribble;
        QVERIFY(showAlone(view, scribble));

        const QImage window = view.grabWindow();
        // The line runs on to (160, 125) in the window; below the item's bottom edge (y 105) nothing shows.
        QCOMPARE(window.pixelColor(140, 110), QColor(Qt::white));
        QCOMPARE(window.pixelColor(150, 117), QColor(Qt::white));
        // Inside the item the same line is drawn.
        QVERIFY(window.pixelColor(90, 72).value() < 80);
        // The first disc starts left of the item; its part outside is cut off.
        QCOMPARE(window.pixelColor(25, 53), QColor(Qt::white));
        // The disc spans x 18 to 80 in the window and the item starts at 30. So x = 25 lies in the
        // disc but outside the item, and x = 33 lies in both.
        QVERIFY(window.pixelColor(33, 53) != QColor(Qt::white));
    }

    void grabbingTheItemGivesItsDrawing()
    {
        QQuickView view;
        Scribble scribble;
        scribble.setAntialiasing(true);
        QVERIFY(showAlone(view, scribble));

        const QSharedPointer<QQuickItemGrabResult> grab = scribble.grabToImage();
        QVERIFY(grab);
        // The grab completes asynchronously, after control returns to the event loop, so the spy
        // is connected in time. The image is read only once ready has arrived.
        QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
        QVERIFY(ready.wait());

        // The reference has the item's size, so its borders cut the drawing where the item's edges
        // would, and the background stays transparent because no window lies behind it.
        QImage expected(100, 80, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        scribble.paint(&painter);
        painter.end();

        const Difference d = compare(grab->image(), expected);
        QVERIFY2(d.worst <= kTolerance, qPrintable(describe(d)));
    }

private:
    /// A 100x80 scribble at (30, 25) in a white 220x180 window, shown.
    [[nodiscard]] static bool showAlone(QQuickView& view, Scribble& scribble)
    {
        view.setColor(Qt::white);
        view.resize(220, 180);
        scribble.setSize(QSizeF(100.0, 80.0));
        scribble.setPosition(QPointF(30.0, 25.0));
        scribble.setParentItem(view.contentItem());
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    /// The window as a pixmap-backed painted item would show it: drawn in the
    /// item's own coordinates, cut at its bounds and at a clipping parent,
    /// faded as a whole by a translucent parent.
    static QImage expectedWindow(const QQuickView& view, const QQuickItem& host, Scribble& scribble)
    {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Set while the painter still works in window coordinates, since a clip is read in the
        // transform current at the time. For the clipped row it is the rectangle from (30, 25) to
        // (91, 72). The mapped rectangle is a bounding box, so it is exact only for a host that
        // isn't rotated.
        if (host.clip())
            painter.setClipRect(host.mapRectToScene(host.boundingRect()));
        bool invertible = false;
        // Maps the item to the window, taking in the position, scale and rotation of the host.
        // Later drawing can therefore use the item's own coordinates.
        painter.setTransform(scribble.itemTransform(nullptr, &invertible));
        // Intersecting keeps the host's clip in force; the default operation would replace it.
        painter.setClipRect(scribble.boundingRect(), Qt::IntersectClip);

        // Fill and strokes are first combined at full strength, then faded once. Fading each
        // stroke would let the first disc show more strongly through the second where they
        // overlap.
        if (host.opacity() < 1.0) {
            QImage own(scribble.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            own.fill(Qt::transparent);
            QPainter ownPainter(&own);
            ownPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            ownPainter.fillRect(scribble.boundingRect(), scribble.fillColor());
            scribble.paint(&ownPainter);
            ownPainter.end();
            painter.setOpacity(host.opacity());
            painter.drawImage(QPointF(0.0, 0.0), own);
        } else {
            painter.fillRect(scribble.boundingRect(), scribble.fillColor());
            scribble.paint(&painter);
        }
        painter.end();
        return image;
    }
};

QTEST_MAIN(TestDirectPaintedItem)
#include "tst_DirectPaintedItem.moc"
