/*
 * Checks how text is laid out along the top of a circle: one entry per grapheme cluster, with its
 * position, angle and box. Positions are relative to the circle's centre with y growing downwards,
 * so the top of the circle is at minus the radius. origin() places that centre in the drawing,
 * whose bounds begin at 0,0 and measure size(). The tests compare the entries with plain circle
 * geometry, check that the bounds fit the rotated boxes exactly, and finally paint the text and
 * look at the pixels. Fonts must be loaded first, since all widths come from them.
 */
#include "ArcTextLayout.h"
#include "FontLibrary.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

// For values that should agree except for floating-point rounding.
constexpr double kTolerance = 1e-9;

// The family is looked up by name, so FontLibrary::load() has to have run; otherwise Qt would
// measure a substitute.
QFont displayFont(double pixelSize)
{
    QFont font(QStringLiteral("Bricolage Grotesque"));
    return ArcTextLayout::fontWithPixelSize(font, pixelSize);
}

// The tolerance is absolute, not relative to the values. A NaN on either side makes the comparison
// false, so it fails the test.
bool near(double a, double b, double tolerance = kTolerance)
{
    return std::abs(a - b) <= tolerance;
}

// The glyph box of one character about its anchor, rotated and placed in the
// drawing's own coordinates.
QRectF placedBox(const ArcTextLayout& layout, const ArcChar& c)
{
    // The anchor is at 0,0, in the middle of the width and on the baseline. A character 10 wide
    // and 20 high with a baseline of 15 gives x from -5 to 5 and y from -15 to 5.
    const QRectF box(QPointF(-c.width / 2.0, -c.baseline), QPointF(c.width / 2.0, c.height - c.baseline));
    // Rotated while the anchor is still at 0,0, then moved; the other way round the box would
    // swing about the wrong point. origin() is empty for empty text, so this needs a layout with
    // at least one character.
    return ArcTextLayout::rotatedBounds(box, c.angle).translated(c.position + *layout.origin());
}

// The edges of the outermost boxes define the bounds, so rounding can put them a hair outside; an
// exact contains() would then fail.
bool inside(const QRectF& outer, const QRectF& inner)
{
    return inner.left() >= outer.left() - kTolerance && inner.top() >= outer.top() - kTolerance
        && inner.right() <= outer.right() + kTolerance && inner.bottom() <= outer.bottom() + kTolerance;
}

} // namespace

class TestArcTextLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(FontLibrary::load() > 0); }

    void emptyTextHasNoSizeAndNoOrigin()
    {
        // The arguments after the text are the text scale, the letter spacing and the radius.
        const ArcTextLayout layout(displayFont(16), QString(), 1.0, 0.0, 400.0);
        QVERIFY(layout.chars().empty());
        QCOMPARE(layout.size(), QSizeF(0, 0));
        QVERIFY(!layout.origin().has_value());

        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Painting has to cope with the missing origin and leave the transparent image untouched.
        layout.paint(painter);
        painter.end();
        QCOMPARE(image, [] {
            QImage blank(20, 20, QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            return blank;
        }());
    }

    void oneCharacterSitsUprightOnTop()
    {
        const double radius = 425.0;
        const ArcTextLayout layout(displayFont(16), QStringLiteral("W"), 1.0, 0.0, radius);
        QCOMPARE(layout.chars().size(), size_t(1));
        const ArcChar& c = layout.chars().front();
        QVERIFY2(near(c.position.x(), 0.0), qPrintable(QString::number(c.position.x())));
        // The top of the circle: -425 for a radius of 425.
        QVERIFY(near(c.position.y(), -radius));
        QVERIFY(near(c.angle, 0.0));
        QVERIFY(c.width > 0.0 && c.height > 0.0);
        // An upright box isn't widened by rotation, so the bounds are the character's own box.
        QVERIFY(near(layout.size().width(), c.width));
        QVERIFY(near(layout.size().height(), c.height));
        // A single character has no gap, so the arc is just its width.
        QVERIFY(near(layout.arcLength(), c.width));
    }

    void twoEqualCharactersAreSymmetric()
    {
        const double radius = 200.0;
        const ArcTextLayout layout(displayFont(24), QStringLiteral("oo"), 1.0, 0.0, radius);
        QCOMPARE(layout.chars().size(), size_t(2));
        const ArcChar& left = layout.chars()[0];
        const ArcChar& right = layout.chars()[1];
        const double w = left.width;
        QCOMPARE(right.width, w);
        // Angles on the circle follow from the anchors: pi/2 +- w/(2R).
        const double leftAngle = std::atan2(-left.position.y(), left.position.x());
        // y is negated because it grows downwards here, while atan2 expects it to grow upwards.
        const double rightAngle = std::atan2(-right.position.y(), right.position.x());
        // The two widths are centred on the top, so each anchor lies w/2 along the arc from it,
        // which is an angle of w/(2R). With w = 12 and R = 200 that is 0.03 radians to either side
        // of pi/2.
        QVERIFY(near(leftAngle, std::numbers::pi / 2.0 + w / (2.0 * radius)));
        QVERIFY(near(rightAngle, std::numbers::pi / 2.0 - w / (2.0 * radius)));
        // The left one leans left, the right one right, by the same amount.
        QVERIFY(left.angle < 0.0);
        QVERIFY(near(left.angle, -right.angle));
        // With both halves alike, the circle's centre lies in the middle of the drawing.
        QVERIFY(near(layout.origin()->x(), layout.size().width() / 2.0));
    }

    void spacingLengthensTheArcButNotTheGlyphs()
    {
        const QString text = QStringLiteral("arc of text");
        QFont spaced = displayFont(16);
        // The spacing is set on the font and passed to the layout as well. It must count only
        // once, as a gap, and not again inside the measured glyph widths.
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
        const ArcTextLayout plain(displayFont(16), text, 1.0, 0.0, 425.0);
        const ArcTextLayout wide(spaced, text, 1.0, 2.0, 425.0);

        const auto n = plain.chars().size();
        QCOMPARE(wide.chars().size(), n);
        // Spacing goes between characters and not after the last. The 11 characters here have 10
        // gaps, so the arc grows by 20.
        QVERIFY(near(wide.arcLength(), plain.arcLength() + 2.0 * double(n - 1)));
        for (size_t i = 0; i < n; ++i)
            QCOMPARE(wide.chars()[i].width, plain.chars()[i].width);
        QVERIFY(wide.size().width() > plain.size().width());
    }

    void graphemeClustersAreOneCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addRow("e with combining acute") << QStringLiteral("e\u0301") << 1;
        // Six code points, but the accent joins its e, which leaves c, a, f, é and s.
        QTest::addRow("combining mark inside a word") << QStringLiteral("cafe\u0301s") << 5;
        // Two regional indicators form one flag, although they take four UTF-16 units.
        QTest::addRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << 1;
        // Three emoji held together by two zero-width joiners.
        QTest::addRow("family emoji sequence") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 1;
        QTest::addRow("plain letters") << QStringLiteral("arc") << 3;
    }
    void graphemeClustersAreOneCharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        const ArcTextLayout layout(displayFont(16), text, 1.0, 0.0, 425.0);
        QCOMPARE(int(layout.chars().size()), count);
    }

    void graphemeClustersFollowCurrentUnicode_data()
    {
        // The conformance test of the Unicode version installed with the
        // system's data: "÷ 0061 × 0903 ÷ # comment", ÷ a break, × none.
        QFile file(QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt"));
        // Without the file the whole test is skipped, as there are no rows to run.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            QSKIP("Unicode's GraphemeBreakTest.txt is not installed (package unicode-data)");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("clusters");
        int number = 0;
        while (!file.atEnd()) {
            // Counted before empty and comment lines are skipped, so a row's name gives the real
            // line in the file.
            ++number;
            const QString line = QString::fromUtf8(file.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
            if (line.isEmpty())
                continue;
            QString text;
            QStringList clusters;
            // A break sign opens a new cluster and a number adds its character to the last one. "÷
            // 0061 × 0903 ÷" therefore gives one cluster of two characters and an empty one opened
            // by the closing sign. The number needs a cluster to go into, which holds because each
            // line begins with a break.
            for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (token == QStringLiteral("\u00F7")) {
                    clusters.append(QString());
                } else if (token != QStringLiteral("\u00D7")) {
                    const char32_t code = token.toUInt(nullptr, 16);
                    // Code points above FFFF become a surrogate pair, which a single QChar could
                    // not hold.
                    const QString character = QString::fromUcs4(&code, 1);
                    text += character;
                    clusters.last() += character;
                }
            }
            // Removes the empty cluster left by the closing break sign.
            clusters.removeAll(QString());
            QTest::addRow("line %d", number) << text << clusters;
        }
    }
    void graphemeClustersFollowCurrentUnicode()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, clusters);
        QCOMPARE(ArcTextLayout::graphemes(text), clusters);
    }

    void largerRadiusIsFlatter()
    {
        const QString text = QStringLiteral("The arc of the moral universe is");
        const ArcTextLayout first(displayFont(16), text, 1.0, 0.0, 150.0);
        double previousHeight = first.size().height();
        // The arc length is the sum of the advances and does not depend on the radius, so the
        // value from radius 150 also serves for the nearly flat line below.
        const double advances = first.arcLength();
        // Must stay in rising order and above 150, since each height is compared with the one
        // before.
        for (double radius : {400.0, 1200.0, 5000.0, 100000.0}) {
            const ArcTextLayout layout(displayFont(16), text, 1.0, 0.0, radius);
            QVERIFY2(layout.size().height() < previousHeight, qPrintable(QString::number(radius)));
            previousHeight = layout.size().height();
        }
        const ArcTextLayout flat(displayFont(16), text, 1.0, 0.0, 100000.0);
        // An arc of length L has a chord shorter by about L³/(24R²). For L = 300 and R = 100000
        // that is roughly 0.0001, far below the half pixel allowed.
        QVERIFY(std::abs(flat.size().width() - advances) < 0.5);
    }

    void everyGlyphBoxLiesInsideTheBounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("spacing");
        QTest::addRow("preview line") << QStringLiteral("long, but it bends toward justice.") << 425.0 << 0.0;
        QTest::addRow("spaced title") << QStringLiteral("Reading notes") << 400.0 << 3.0;
        QTest::addRow("longer than half the circle")
            << QStringLiteral("The arc of the moral universe is long, but it bends toward justice.") << 40.0 << 0.0;
    }
    void everyGlyphBoxLiesInsideTheBounds()
    {
        QFETCH(QString, text);
        QFETCH(double, radius);
        QFETCH(double, spacing);
        const ArcTextLayout layout(displayFont(16), text, 1.0, spacing, radius);
        // Makes sure that no cluster was dropped, since the loop below checks only the boxes that
        // are there.
        QCOMPARE(int(layout.chars().size()), int(ArcTextLayout::graphemes(text).size()));
        // placedBox() returns the drawing's coordinates, so the bounds start at 0,0.
        const QRectF bounds(QPointF(0, 0), layout.size());
        QRectF united;
        for (const ArcChar& c : layout.chars()) {
            const QRectF box = placedBox(layout, c);
            // Checks the boxes as rotated, because a tilted glyph reaches further than its upright
            // width and height.
            QVERIFY(inside(bounds, box));
            united = united.isNull() ? box : united.united(box);
        }
        // The bounds are the union, not merely something containing it.
        QVERIFY(near(united.left(), 0.0, 1e-6));
        QVERIFY(near(united.top(), 0.0, 1e-6));
        QVERIFY(near(united.right(), bounds.right(), 1e-6));
        QVERIFY(near(united.bottom(), bounds.bottom(), 1e-6));
    }

    void lineLongerThanHalfTheCircleCurlsRound()
    {
        const double radius = 40.0;
        const ArcTextLayout layout(displayFont(16),
                                   QStringLiteral("The arc of the moral universe is long, but it bends"), 1.0, 0.0,
                                   radius);
        // Half the circle is pi * 40, about 126, so a longer line has to bend back below the
        // centre at both ends.
        QVERIFY(layout.arcLength() > std::numbers::pi * radius);
        // The ends pass below the centre of the circle.
        QVERIFY(layout.chars().front().position.y() > 0.0);
        QVERIFY(layout.chars().back().position.y() > 0.0);
        // The drawing reaches from the top of the circle to below its centre, which is more than
        // one radius.
        QVERIFY(layout.size().height() > radius);
    }

    void textScalingEnlargesTheGlyphs()
    {
        const ArcTextLayout normal(displayFont(16), QStringLiteral("arc"), 1.0, 0.0, 425.0);
        const ArcTextLayout doubled(displayFont(16), QStringLiteral("arc"), 2.0, 0.0, 425.0);
        // The ratio is allowed to be off by 0.05, since font metrics need not double exactly with
        // the size.
        QVERIFY(std::abs(doubled.arcLength() / normal.arcLength() - 2.0) < 0.05);
    }

    void paintingStaysInsideTheBounds()
    {
        const ArcTextLayout layout(displayFont(24), QStringLiteral("long, but it bends toward justice."), 1.0,
                                   0.0, 150.0);
        // Room around the drawing: without it, ink outside the bounds would be clipped by the
        // image's edge and go unnoticed.
        const int margin = 10;
        const QSize canvas(int(std::ceil(layout.size().width())) + 2 * margin,
                           int(std::ceil(layout.size().height())) + 2 * margin);
        QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // The point is where the top left corner of the bounds goes, not the circle's centre.
        layout.paint(painter, QPointF(margin, margin));
        painter.end();

        // Antialiasing may touch one pixel beyond the exact bounds.
        const QRect allowed = QRectF(QPointF(margin, margin), layout.size()).toAlignedRect().adjusted(-1, -1, 1, 1);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Any pixel that isn't fully transparent counts as ink, including the faintest
                // antialiasing.
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++inked;
                QVERIFY2(allowed.contains(x, y), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            }
        }
        // A layout that painted nothing would pass the loop above, so a fair amount of ink is
        // required.
        QVERIFY(inked > 200);
    }
};

QTEST_MAIN(TestArcTextLayout)
#include "tst_ArcTextLayout.moc"
