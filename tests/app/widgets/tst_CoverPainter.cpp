#include "AppEntry.h"
#include "CoverPainter.h"
#include "ItemSearch.h"
#include "Theme.h"

#include <QAccessible>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

/// A cover as it was built from separate pieces: a shadow rectangle, the
/// bordered card and a column of arced texts, each shrunk to fit.
constexpr char kPiecesQml[] = R"(
import QtQuick
import Larkmoor.Zivo

Item {
    id: cover
    property string coverTitle
    property var coverLines: []
    property bool showsText: true

    Rectangle {
        x: -2; y: 1
        width: cover.width + 4; height: cover.height + 4
        radius: 12
        color: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.surface
        border.width: 1
        border.color: Theme.hairline
    }
    Item {
        anchors.fill: parent
        clip: true
        visible: cover.showsText
        Column {
            id: column
            x: 10; y: 20
            width: cover.width - 20
            Item {
                width: column.width
                height: title.implicitHeight * title.scale + 8
                ArcedText {
                    id: title
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: implicitWidth; height: implicitHeight
                    transformOrigin: Item.Top
                    scale: implicitWidth > column.width ? column.width / implicitWidth : 1
                    text: cover.coverTitle
                    fontSize: 9; radius: 400; fontWeight: Font.Bold; color: Theme.ink
                }
            }
            Repeater {
                model: cover.coverLines
                delegate: Item {
                    required property string modelData
                    width: column.width
                    height: line.implicitHeight * line.scale + 5
                    ArcedText {
                        id: line
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: implicitWidth; height: implicitHeight
                        transformOrigin: Item.Top
                        scale: implicitWidth > column.width ? column.width / implicitWidth : 1
                        text: modelData
                        fontSize: 6; radius: 400; fontWeight: Font.Medium; color: Theme.inkFaint
                    }
                }
            }
        }
    }
}
)";

/// The same cover drawn by the painter, with the same properties to set.
constexpr char kPainterQml[] = R"(
import QtQuick
import Larkmoor.Zivo

Item {
    id: cover
    property string coverTitle
    property var coverLines: []
    property bool showsText: true

    CoverPainter {
        objectName: "painter"
        x: -coverRect.x; y: -coverRect.y
        coverSize: Qt.size(cover.width, cover.height)
        radius: 10
        shadowColor: Qt.rgba(Theme.ink.r, Theme.ink.g, Theme.ink.b, 0.07)
        showsText: cover.showsText
        coverTitle: cover.coverTitle
        coverLines: cover.coverLines
    }
}
)";

constexpr int kHalf = 220;
const QPoint kCoverAt(20, 20);

struct Difference {
    int worst = 0;
    QPoint at;
    int apart = 0; ///< pixels further apart than the tolerance
};

// Rounded edges are drawn by two different rasterisers and land a few shades
// apart, and a glyph's edge pixel or two may round the other way; a missing
// shadow, or a glyph half a pixel off, is hundreds of pixels further apart.
constexpr int kTolerance = 6;
constexpr int kStrayPixels = 8;

/// The window's right half (the painter) against its left half (the pieces).
[[nodiscard]] Difference halvesApart(const QImage& window)
{
    const QImage image = window.convertToFormat(QImage::Format_ARGB32);
    Difference d;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < kHalf; ++x) {
            const QRgb p = image.pixel(kHalf + x, y);
            const QRgb q = image.pixel(x, y);
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
            if (delta > kTolerance)
                ++d.apart;
            if (delta > d.worst) {
                d.worst = delta;
                d.at = QPoint(x, y);
            }
        }
    }
    return d;
}

[[nodiscard]] QString describe(const Difference& d)
{
    return QStringLiteral("%1 pixels apart, the worst by %2 at (%3, %4)")
        .arg(d.apart)
        .arg(d.worst)
        .arg(d.at.x())
        .arg(d.at.y());
}

/// Pixels of the image inside rect darker than the card by more than a faint shadow.
[[nodiscard]] int inkedPixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 200)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestCoverPainter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppEntry::configureApplication();
        AppEntry::waitForTypefaces();
    }

    void drawsWhatTheSeparatePiecesDrew_data()
    {
        QTest::addColumn<QVariantMap>("cover");
        QTest::addColumn<QVariantMap>("then");

        const QStringList threeLines{QStringLiteral("Add the fractions and write the answer"),
                                     QStringLiteral("in its simplest form"), QStringLiteral("Show your working")};
        QTest::addRow("title and three lines, then another title")
            << QVariantMap{{"coverTitle", "Worksheet 12 - fractions"}, {"coverLines", threeLines}}
            << QVariantMap{{"coverTitle", "Reading list"}};
        QTest::addRow("a long title shrunk to fit, then other lines")
            << QVariantMap{{"coverTitle", "Fractions, decimals and percentages: the whole of week three"},
                           {"coverLines", QStringList{QStringLiteral("a line far too long to stand on the cover "
                                                                     "at its own size")}}}
            << QVariantMap{{"coverLines", threeLines}};
        QTest::addRow("title alone, then a smaller cover")
            << QVariantMap{{"coverTitle", "Notes"}} << QVariantMap{{"width", 110}, {"height", 150}};
        QTest::addRow("an empty line between two, then no text")
            << QVariantMap{{"coverTitle", "Notes"},
                           {"coverLines", QStringList{QStringLiteral("first"), QString(), QStringLiteral("third")}}}
            << QVariantMap{{"showsText", false}};
        QTest::addRow("under a picture the card alone, then its text")
            << QVariantMap{{"coverTitle", "Walden"}, {"coverLines", threeLines}, {"showsText", false}}
            << QVariantMap{{"showsText", true}};
    }
    void drawsWhatTheSeparatePiecesDrew()
    {
        QFETCH(QVariantMap, cover);
        QFETCH(QVariantMap, then);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setColor(Theme::instance().canvas);
        view.resize(2 * kHalf, 240);
        auto pieces = make(view, kPiecesQml, kCoverAt);
        auto painted = make(view, kPainterQml, kCoverAt + QPoint(kHalf, 0));
        QVERIFY(pieces && painted);
        const auto set = [&](const QVariantMap& properties) {
            for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
                pieces->setProperty(qPrintable(it.key()), it.value());
                painted->setProperty(qPrintable(it.key()), it.value());
            }
        };
        set({{"width", 140}, {"height", 182}});
        set(cover);
        QSignalSpy framed(&view, &QQuickWindow::frameSwapped);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // What the window shows after a frame, repainted only where something
        // changed; both halves change in the same frame.
        const auto shown = [&] { return view.screen()->grabWindow(view.winId()).toImage(); };
        QTRY_VERIFY(!framed.isEmpty());
        QVERIFY2(halvesApart(shown()).apart <= kStrayPixels, qPrintable(describe(halvesApart(shown()))));
        const QImage before = shown();
        framed.clear();
        set(then);
        QTRY_VERIFY(!framed.isEmpty());
        QVERIFY(shown() != before);
        QVERIFY2(halvesApart(shown()).apart <= kStrayPixels, qPrintable(describe(halvesApart(shown()))));
    }

    void textShrinksToTheCoverFromItsTopCentre_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("shrunk");
        QTest::addRow("short title at its own size") << QStringLiteral("Notes") << false;
        QTest::addRow("long title shrunk to the column")
            << QStringLiteral("Fractions, decimals and percentages: the whole of week three") << true;
    }
    void textShrinksToTheCoverFromItsTopCentre()
    {
        QFETCH(QString, title);
        QFETCH(bool, shrunk);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Larkmoor.Zivo\nCoverPainter { coverSize: Qt.size(140, 182) }", QUrl());
        std::unique_ptr<CoverPainter> painter(qobject_cast<CoverPainter*>(component.create()));
        QVERIFY2(painter, qPrintable(component.errorString()));
        painter->setCoverTitle(title);

        const QRectF cover = painter->coverRect();
        const QRectF titleRect = painter->titleRect();
        QVERIFY(std::abs(titleRect.center().x() - cover.center().x()) <= 0.5);
        QCOMPARE(titleRect.top(), cover.top() + 20.0);
        QCOMPARE(qFuzzyCompare(titleRect.width(), cover.width() - 20.0), shrunk);
        QVERIFY(titleRect.width() <= cover.width() - 20.0 + 1e-9);
        // The item holds the shadow, which reaches below the cover.
        QVERIFY(painter->implicitHeight() > cover.bottom());
        QVERIFY(painter->implicitWidth() > cover.right());
    }

    void coverReadsItsTextsWhereItDrawsThem_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addRow("three lines") << QStringList{QStringLiteral("Add the fractions"), QStringLiteral("in its form"),
                                                    QStringLiteral("Show your working")};
        QTest::addRow("no lines") << QStringList{};
    }
    void coverReadsItsTextsWhereItDrawsThem()
    {
        QFETCH(QStringList, lines);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setColor(Theme::instance().canvas);
        view.resize(200, 240);
        QQmlComponent component(view.engine());
        component.setData("import Larkmoor.Zivo\nCover { x: 20; y: 20; width: 140; height: 182; "
                          "coverTitle: \"Walden\" }",
                          QUrl());
        std::unique_ptr<QQuickItem> cover(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(cover, qPrintable(component.errorString()));
        cover->setProperty("coverLines", lines);
        cover->setParentItem(view.contentItem());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(cover->property("showing").toString(), QStringLiteral("text"));
        const QImage window = view.grabWindow();

        QList<QPair<QString, QString>> expected{{QStringLiteral("coverTitle"), QStringLiteral("Walden")}};
        for (const QString& line : lines)
            expected.append({QStringLiteral("coverLine"), line});
        QCOMPARE(countVisibleItems(cover.get(), QStringLiteral("coverLine")), lines.size());
        QList<QQuickItem*> found{findVisibleItem(cover.get(), QStringLiteral("coverTitle"))};
        const std::function<void(QQuickItem*)> collectLines = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("coverLine") && item->isVisible())
                found.append(item);
            for (QQuickItem* child : item->childItems())
                collectLines(child);
        };
        collectLines(cover.get());
        QCOMPARE(found.size(), expected.size());
        QVERIFY(found.first());
        std::sort(std::next(found.begin()), found.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QQuickItem* item = found.at(i);
            QCOMPARE(item->objectName(), expected.at(i).first);
            QCOMPARE(item->property("text").toString(), expected.at(i).second);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
            QVERIFY(face);
            QCOMPARE(face->role(), QAccessible::StaticText);
            QCOMPARE(face->text(QAccessible::Name), expected.at(i).second);
            // It stands where its text is drawn.
            const QRect place = item->mapRectToScene(item->boundingRect()).toAlignedRect();
            QVERIFY2(inkedPixels(window, place) > 10, qPrintable(expected.at(i).second));
        }
    }

private:
    static std::unique_ptr<QQuickItem> make(QQuickView& view, const char* qml, QPoint at)
    {
        QQmlComponent component(view.engine());
        component.setData(qml, QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        if (!item) {
            qWarning() << component.errorString();
            return item;
        }
        item->setPosition(at);
        item->setParentItem(view.contentItem());
        return item;
    }
};

QTEST_MAIN(TestCoverPainter)
#include "tst_CoverPainter.moc"
