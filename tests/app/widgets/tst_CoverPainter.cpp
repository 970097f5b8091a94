/*
 * Compares the cover that CoverPainter draws, pixel by pixel, with the same cover assembled from
 * QML items. The items stand in the left half of a window and the picture under test in the right
 * half, either the painter's own image or a live ShelfView, so one grab holds both and halvesApart
 * folds one over the other. Other tests check the painter's rectangles by arithmetic and the
 * shelf's accessible texts against the ink at their places. A window is prepared before QML is
 * created in it, and waiting checks grab it again until rendering has caught up.
 */
#include "AppEntry.h"
#include "Conversion.h"
#include "CoverPainter.h"
#include "CoverText.h"
#include "LibraryShelfModel.h"
#include "ShelfView.h"
#include "ItemSearch.h"
#include "Theme.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QTest>

#include <algorithm>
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

// Width of one half of the comparison window. A point (x, y) on the left has its counterpart at (x
// + 220, y), so whatever is compared must stand at the same offset in both halves and fit within
// 220 columns.
constexpr int kHalf = 220;
const QPoint kCoverAt(20, 20);

struct Difference {
    int worst = 0;
    // Left-half coordinates of the first pixel that reached the worst value, or (0, 0) while
    // nothing differs.
    QPoint at;
    int apart = 0; ///< pixels further apart than the tolerance
};

// Rounded edges are drawn by two different rasterisers and land a few shades
// apart, and a glyph's edge pixel or two may round the other way; a missing
// shadow, or a glyph half a pixel off, is hundreds of pixels further apart.
constexpr int kTolerance = 6;
constexpr int kStrayPixels = 8;

/// The right half of a picture against its left half, down to rows.
[[nodiscard]] Difference halvesApart(const QImage& window, int rows)
{
    const QImage image = window.convertToFormat(QImage::Format_ARGB32);
    Difference d;
    // The row limit is clamped to the picture, so a caller may pass its full height. The width is
    // not clamped: the image must be at least 2 * kHalf pixels wide, and the halves line up only
    // where one window unit is one pixel.
    for (int y = 0; y < std::min(rows, image.height()); ++y) {
        for (int x = 0; x < kHalf; ++x) {
            const QRgb p = image.pixel(kHalf + x, y);
            const QRgb q = image.pixel(x, y);
            // The largest gap among red, green and blue, with alpha left out. For (250, 240, 230)
            // against (246, 240, 221) it is max(4, 0, 9) = 9, which is above the tolerance of 6
            // and counts as apart.
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
            if (delta > kTolerance)
                ++d.apart;
            // A strict comparison keeps the first of several equally bad pixels, scanning row by
            // row.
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
    // QRect's right() and bottom() are the last column and row inside the rectangle, hence the
    // inclusive loops: QRect(20, 40, 140, 20) covers x 20 to 159 and y 40 to 59. The rectangle
    // must lie within the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 200)
                ++count;
        }
    }
    return count;
}

} // namespace

/// A library of one book, as the shelf is given it.
std::unique_ptr<LibraryShelfModel> oneBook(const QString& title, const QStringList& lines)
{
    auto model = std::make_unique<LibraryShelfModel>();
    Conversion book;
    book.id = QStringLiteral("walden");
    book.title = title;
    book.sourceType = SourceType::text;
    book.sizeLabel = QStringLiteral("3 KB");
    book.arcLines = lines;
    model->setEntries({book});
    return model;
}

/// A shelf at at in view's window, showing model.
std::unique_ptr<ShelfView> makeShelf(QQuickView& view, LibraryShelfModel* model, QPoint at)
{
    QQmlComponent component(view.engine());
    component.setData("import Larkmoor.Zivo\nShelfView { width: 180; height: implicitHeight }", QUrl());
    // The caller owns the shelf. An object of another type, or a failed creation, gives null,
    // which callers check before using the shelf.
    std::unique_ptr<ShelfView> shelf(qobject_cast<ShelfView*>(component.create()));
    if (!shelf)
        return shelf;
    shelf->setModel(model);
    // Reads the window's height, so prepare() has to resize the view before this is called.
    shelf->setViewportHeight(view.height());
    shelf->setPosition(at);
    // The parent item puts the shelf in the scene but does not own it. The tests declare view,
    // model and shelf in that order, so the shelf is destroyed before the model and window it
    // refers to.
    shelf->setParentItem(view.contentItem());
    return shelf;
}

/// The window with the pieces' cover on the left, and on the right the painter's image over the window's colour.
QImage piecesBesidePainter(QQuickView& view, const CoverPainter& painter)
{
    QImage window = view.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&window);
    // The same colour prepare() gives the window, so the translucent shadow blends with an equal
    // background in both halves.
    p.fillRect(QRect(kHalf, 0, kHalf, window.height()), Theme::instance().canvas);
    // The painter's image has room for the shadow, so the card need not start at its corner.
    // Subtracting the card's offset puts the card itself at (240, 20): a card at (3, 2) within the
    // image would mean drawing the image at (237, 18).
    p.drawImage(QPointF(kCoverAt + QPoint(kHalf, 0)) - painter.coverRect().topLeft(), painter.image(1.0));
    return window;
}

class TestCoverPainter : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. Text widths, and with them the shrinking and every compared
    // glyph, depend on the typefaces in use, so these have to be ready first.
    void initTestCase()
    {
        AppEntry::configureApplication();
        AppEntry::waitForTypefaces();
    }

    // Each row gives two sets of properties. The second is laid over the first and names only what
    // changes, so in the first row the three lines remain under the new title.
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
        // The lines are left unset here: the missing entry reads as an empty list for the painter,
        // which equals the default of the QML cover. The second state narrows the text column from
        // 120 to 90.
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
        // The painter draws into an image (on a worker, for the shelf); the
        // pieces were items of the window. Each of the two states looks as the pieces did.
        QFETCH(QVariantMap, cover);
        QFETCH(QVariantMap, then);

        QQuickView view;
        prepare(view, QSize(2 * kHalf, 240));
        auto pieces = make(view, kPiecesQml, kCoverAt);
        QVERIFY(pieces);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Starting values for a row that doesn't name them. The map outlives the loop's steps,
        // which is how the second state inherits from the first.
        QVariantMap properties{{"width", 140}, {"height", 182}, {"showsText", true}};
        for (const QVariantMap& step : {cover, then}) {
            for (auto it = step.cbegin(); it != step.cend(); ++it)
                properties.insert(it.key(), it.value());
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                pieces->setProperty(qPrintable(it.key()), it.value());
            // A new painter is built for each state, while the QML cover is one item whose
            // properties change.
            const CoverPainter painter(QSizeF(properties.value("width").toDouble(), properties.value("height").toDouble()),
                                       properties.value("coverTitle").toString(),
                                       properties.value("coverLines").toStringList(), properties.value("showsText").toBool());
            QImage shown;
            // The whole expression is evaluated on each try, so every try grabs the window again
            // until the items have been rendered. The outer parentheses keep the comma from
            // splitting the macro's argument in two.
            QTRY_VERIFY((shown = piecesBesidePainter(view, painter),
                         halvesApart(shown, shown.height()).apart <= kStrayPixels));
        }
    }

    void theShelfShowsTheCoverThePiecesDrew()
    {
        // The shelf's cover: made on a worker, copied into the window at its book's place.
        const QStringList lines{QStringLiteral("Add the fractions and write the answer"),
                                QStringLiteral("in its simplest form"), QStringLiteral("Show your working")};
        QQuickView view;
        prepare(view, QSize(2 * kHalf, 240));
        auto pieces = make(view, kPiecesQml, kCoverAt);
        QVERIFY(pieces);
        // The shelf is given no cover size. With its width of 180 it has to arrive at 140 by 182
        // itself, or the halves differ.
        pieces->setSize(QSizeF(140, 182));
        // The items get texts already prepared by CoverText, while the shelf gets the raw title
        // and lines, so the match also covers the shelf's own preparation of them.
        pieces->setProperty("coverTitle", CoverText::coverTitle(QStringLiteral("Worksheet 12 - fractions.txt")));
        pieces->setProperty("coverLines", CoverText::coverLines(lines));
        auto model = oneBook(QStringLiteral("Worksheet 12 - fractions.txt"), lines);
        auto shelf = makeShelf(view, model.get(), kCoverAt + QPoint(kHalf, 0));
        QVERIFY(shelf);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The cover is finished some time after the window appears, so the shelf's state is
        // awaited before pixels are compared.
        QTRY_COMPARE(shelf->bookState(0).value("showing").toString(), QStringLiteral("text"));
        // Down to the cover's shadow; the shelf draws the caption below it.
        const int rows = kCoverAt.y() + 182 + 6;
        // The shadow ends at 20 + 1 + 186 = 207, so 208 rows include it with one to spare. The
        // message makes its own grab and may describe a later picture than the one that was
        // judged.
        QTRY_VERIFY2(halvesApart(view.grabWindow(), rows).apart <= kStrayPixels,
                     qPrintable(describe(halvesApart(view.grabWindow(), rows))));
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

        const CoverPainter painter(QSizeF(140, 182), title, {});
        const QRectF cover = painter.coverRect();
        const QRectF titleRect = painter.titleRect();
        QVERIFY(std::abs(titleRect.center().x() - cover.center().x()) <= 0.5);
        // The text column begins 20 below the card's top edge, and shrinking must not move that
        // edge.
        QCOMPARE(titleRect.top(), cover.top() + 20.0);
        // A shrunk title fills the column of 140 - 20 = 120 exactly, up to floating-point
        // rounding, and a short one stays narrower. The comparison must therefore come out equal
        // to the row's flag.
        QCOMPARE(qFuzzyCompare(titleRect.width(), cover.width() - 20.0), shrunk);
        QVERIFY(titleRect.width() <= cover.width() - 20.0 + 1e-9);
        // The drawing holds the shadow, which reaches below the cover.
        QVERIFY(painter.size().height() > cover.bottom());
        QVERIFY(painter.size().width() > cover.right());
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
        prepare(view, QSize(200, 300));
        auto model = oneBook(QStringLiteral("Walden.txt"), lines);
        auto shelf = makeShelf(view, model.get(), QPoint(20, 20));
        QVERIFY(shelf);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(shelf->bookState(0).value("showing").toString(), QStringLiteral("text"));

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(shelf.get());
        QVERIFY(list);
        // The accessible list may fill later than the shelf's state changes, so its one book is
        // awaited before child(0) is taken.
        QTRY_COMPARE(list->childCount(), 1);
        QAccessibleInterface* book = list->child(0);
        QStringList expected{QStringLiteral("Walden")};
        // The title comes first, without its file extension, followed by the lines in order. With
        // no lines the book has the title as its only child.
        expected.append(lines);
        QCOMPARE(book->childCount(), expected.size());
        QImage window;
        // Waits for ink in the title's strip, which starts at 20 + 20 = 40, and keeps that grab in
        // window. The loop below reads the same picture for every text.
        QTRY_VERIFY(!(window = view.grabWindow()).isNull() && inkedPixels(window, QRect(20, 40, 140, 20)) > 10);
        for (int i = 0; i < book->childCount(); ++i) {
            QAccessibleInterface* text = book->child(i);
            QCOMPARE(text->role(), QAccessible::StaticText);
            QCOMPARE(text->text(QAccessible::Name), expected.at(i));
            // It stands where its text is drawn.
            const QRect place(view.mapFromGlobal(text->rect().topLeft()), text->rect().size());
            QVERIFY2(inkedPixels(window, place) > 10, qPrintable(expected.at(i)));
        }
    }

private:
    /// A window of size on the page's colour, which finds the app's QML types.
    static void prepare(QQuickView& view, QSize size)
    {
        // Without this path the import of Larkmoor.Zivo would not resolve and component creation
        // would return null, so this precedes make() and makeShelf().
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setColor(Theme::instance().canvas);
        view.resize(size);
    }

    static std::unique_ptr<QQuickItem> make(QQuickView& view, const char* qml, QPoint at)
    {
        QQmlComponent component(view.engine());
        component.setData(qml, QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        if (!item) {
            // The QML error is logged here because the component is gone once the caller sees the
            // null result.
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
