/*
 * Renders the arrow and the library icon into transparent images and judges them by their pixels,
 * with no window or QML engine. The arrow is sampled at single points given as fractions of its
 * box. The icon is rendered whole at progress 0.5 and 1.0 and compared with its state at rest, by
 * counting pixels of each colour or by comparing entire images.
 */
#include "AnimatedLibraryIcon.h"
#include "ArrowPainter.h"
#include "Theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
// Sizes the item to match the image before painting. Pixels it does not touch stay transparent, so
// alpha alone tells what was drawn.
template <typename Item>
QImage render(Item& item, QSize size)
{
    item.setSize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

// Both loops include their upper bound because QRect::bottom() and right() name the last row and
// column inside the rectangle. The area must lie within the image.
int opaquePixels(const QImage& image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    return count;
}
} // namespace

class TestArrowPainter : public QObject {
    Q_OBJECT

private slots:
    void fillsADownwardArrow_data()
    {
        // Fractions of the box, with y growing downwards: (0.2, 0.55) becomes pixel (20, 55) of
        // the 100 by 100 image.
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("filled");
        QTest::addRow("shaft") << QPointF(0.5, 0.3) << true;
        QTest::addRow("beside the shaft") << QPointF(0.2, 0.3) << false;
        QTest::addRow("head, wide part") << QPointF(0.2, 0.55) << true;
        QTest::addRow("near the tip") << QPointF(0.5, 0.9) << true;
        QTest::addRow("beside the tip") << QPointF(0.15, 0.85) << false;
        QTest::addRow("above the shaft") << QPointF(0.5, 0.02) << false;
    }
    void fillsADownwardArrow()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, filled);
        QImage image(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ArrowPainter::paintArrow(&painter, QSizeF(image.size()));
        painter.end();
        const QColor colour = image.pixelColor(qRound(point.x() * 100), qRound(point.y() * 100));
        // An exact match needs a fully covered pixel, so the sample points have to keep clear of
        // the antialiased edges.
        if (filled)
            QCOMPARE(colour, Theme::instance().accent);
        else
            QCOMPARE(colour.alpha(), 0);
    }

    // The library icon draws the book at rest and only the falling arrow mid-animation.
    void libraryIconLayers()
    {
        AnimatedLibraryIcon icon;
        icon.setColor(Qt::black);
        const QImage rest = render(icon, QSize(16, 16));
        QVERIFY(opaquePixels(rest, rest.rect()) > 20);
        QCOMPARE(rest.pixelColor(8, 8).red(), 0); // the book is drawn in its colour, not the accent

        icon.setProgress(0.5);
        const QImage falling = render(icon, QSize(16, 16));
        int accent = 0;
        int book = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QColor colour = falling.pixelColor(x, y);
                // The book was set to black, so red above 200 can only come from the accent.
                // Fainter edge pixels are left out of both counts.
                if (colour.alpha() > 128)
                    (colour.red() > 200 ? accent : book) += 1;
            }
        }
        QVERIFY(accent > 10);
        QCOMPARE(book, 0);

        icon.setProgress(1.0);
        // The end of the animation must equal the resting icon pixel for pixel, so nothing jumps
        // when it stops.
        QCOMPARE(render(icon, QSize(16, 16)), rest);
    }
};

QTEST_MAIN(TestArrowPainter)
#include "tst_ArrowPainter.moc"
