// Where the typesetter puts every glyph: recorded by a paint device of our
// own that keeps each glyph's transform, so the arc geometry can be checked.

#include "ArcSettings.h"
#include "PageTypesetter.h"
#include "ReadingFonts.h"
#include "TextBlock.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

// The record that the geometry checks work from; `anchor` is in page points, after the transform.
struct DrawnGlyph {
    int page;
    QPointF anchor;
    // In radians. As y points down the page, a positive angle turns clockwise, which is how glyphs
    // right of the middle lean.
    double angle;
};

/// Keeps, for every text item drawn, the page and the transform it was drawn with.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming the full set of features keeps QPainter from emulating operations itself, so text
    // arrives as text items with the transform left to the engine.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Returning false would leave the painter inactive and nothing would be recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // The painter reports its state only when something has changed, so the last transform is kept
    // and applies to the items drawn until the next change.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem&) override
    {
        // `p` is in the painter's coordinates and has to be mapped to reach the page. For a
        // rotation by a, m11 is cos a and m12 is sin a, so atan2 gives a back, with its sign.
        glyphs.push_back({page, m_transform.map(p), std::atan2(m_transform.m12(), m_transform.m11())});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnGlyph> glyphs;
    // Set from outside by the page callback in typeset(); the engine itself does not notice a new
    // page.
    int page = 0;

private:
    QTransform m_transform;
};

/// A US Letter page at 72 dpi: one unit is one point, as in the PDF.
class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // paintEngine() is const but must hand out a pointer to a changeable engine, hence mutable.
    mutable RecordingEngine engine;

protected:
    // The sizes must agree with each other: 612 / 72 is 8.5 inches or 216 mm, and 792 / 72 is 11
    // inches or 279 mm, both rounded.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 612;
        case PdmHeight:
            return 792;
        case PdmWidthMM:
            return 216;
        case PdmHeightMM:
            return 279;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

/// The centre of the circle a glyph stands on: its anchor lies at the top
/// side of the circle, turned by the glyph's own rotation.
QPointF centreOf(const DrawnGlyph& glyph, double radius)
{
    // A glyph at angle a stands at centre + radius * (sin a, -cos a), and this solves for the
    // centre. With radius 400, an upright glyph at (306, 100) gives (306, 500).
    return {glyph.anchor.x() - radius * std::sin(glyph.angle), glyph.anchor.y() + radius * std::cos(glyph.angle)};
}

TextBlocks sampleText(int paragraphs)
{
    // The heading makes the first line differ in kind from the body, so checks on this text must
    // allow for more than one sort of line.
    TextBlocks blocks{TextBlock::heading(1, QStringLiteral("A Title for the Page"))};
    for (int i = 0; i < paragraphs; ++i) {
        blocks.push_back(TextBlock::paragraph(
            QStringLiteral("Paragraph %1 has words that run on for a while so that it fills several lines of the "
                           "page and shows how each line follows its own arc.")
                .arg(i + 1)));
    }
    return blocks;
}

struct Run {
    std::vector<DrawnGlyph> glyphs;
    int pages = 0;
};

Run typeset(const TextBlocks& blocks, const ArcSettings& settings)
{
    RecordingDevice device;
    Run run;
    {
        // The painter is confined to this block so that it ends before the glyphs are copied, and
        // before the device it paints on is destroyed.
        QPainter painter(&device);
        PageTypesetter typesetter(settings, PageTypesetter::Shape::Arced, &device);
        // The callback receives the index of a page and tags the glyphs drawn from then on with
        // it. Returning true asks for the typesetting to go on.
        run.pages = typesetter.typeset(blocks, painter, [&device](int index) {
            device.engine.page = index;
            return true;
        });
    }
    run.glyphs = device.engine.glyphs;
    return run;
}

/// The glyphs of a run grouped by line (their circle's centre), top to bottom.
std::vector<std::vector<DrawnGlyph>> linesOf(const Run& run, double radius)
{
    // The key is the page and the centre's height in tenths of a point, so 500.01 and 499.99 both
    // fall under 5000 despite rounding noise. The map's order yields the pages in turn and each
    // from top to bottom; within a line the glyphs keep the order in which they were drawn.
    std::map<std::pair<int, long>, std::vector<DrawnGlyph>> lines;
    for (const DrawnGlyph& glyph : run.glyphs)
        lines[{glyph.page, std::lround(centreOf(glyph, radius).y() * 10)}].push_back(glyph);
    std::vector<std::vector<DrawnGlyph>> out;
    for (auto& [key, glyphs] : lines)
        out.push_back(std::move(glyphs));
    return out;
}

/// How far along its arc a glyph's middle stands from the top of the circle.
double arcPosition(const DrawnGlyph& glyph, double radius)
{
    // Angle times radius is the length along the arc, negative to the left of the top: -0.5 at
    // radius 400 is 200 points to the left.
    return glyph.angle * radius;
}

} // namespace

// The tests typeset known blocks on the recording device and work back from each glyph to its
// circle. A line is recognised by its circle's centre, as glyphs on one arc differ in height but
// share that centre.
class TestPageTypesetter : public QObject {
    Q_OBJECT

private slots:
    // Runs before the other tests, which measure and draw with these fonts.
    void initTestCase() { QVERIFY(ReadingFonts::load()); }

    void everyLineBendsAlongTheSameArc_data()
    {
        QTest::addColumn<ArcSettings>("settings");
        QTest::addRow("defaults") << ArcSettings{};
        QTest::addRow("tightest arc, widest lines") << ArcSettings{10.0, 400.0, 1.0, 90.0, ReadingFont::serif};
        QTest::addRow("flattest arc, large text") << ArcSettings{24.0, 1200.0, 3.0, 40.0, ReadingFont::sans};
    }
    void everyLineBendsAlongTheSameArc()
    {
        QFETCH(ArcSettings, settings);
        const Run run = typeset(sampleText(12), settings);
        // With no glyphs the loops below would have nothing to check and the test would pass.
        QVERIFY(!run.glyphs.empty());

        // Glyphs that share a circle centre form one line.
        std::map<std::pair<int, long>, std::vector<QPointF>> lines;
        for (const DrawnGlyph& glyph : run.glyphs) {
            const QPointF centre = centreOf(glyph, settings.arcRadius);
            // 306 is the middle of the 612 point wide page: the circles stand exactly below one
            // another.
            QVERIFY2(std::abs(centre.x() - 306.0) < 0.01, qPrintable(QString::number(centre.x())));
            lines[{glyph.page, std::lround(centre.y() * 10)}].push_back(centre);
        }
        // The grouping allows a tenth of a point; this holds the glyphs of a line to a hundredth.
        for (const auto& [key, centres] : lines) {
            for (const QPointF& centre : centres)
                QVERIFY(std::abs(centre.y() - centres.front().y()) < 0.01);
        }

        // Within a page, lines are at least line_spacing x font_size apart.
        const double pitch = settings.lineSpacing * settings.fontSize;
        // Pages are kept apart because heights start again at the top of each one.
        std::map<int, std::vector<double>> perPage;
        for (const auto& [key, centres] : lines)
            perPage[key.first].push_back(centres.front().y());
        for (auto& [page, ys] : perPage) {
            std::sort(ys.begin(), ys.end());
            // Only a lower bound is checked, since the sample mixes a heading with paragraphs and
            // some distances may be larger. bodyLinesFollowEachOtherAtTheLineSpacing checks the
            // exact distance.
            for (size_t i = 1; i < ys.size(); ++i)
                QVERIFY2(ys[i] - ys[i - 1] >= pitch - 0.01, qPrintable(QString::number(ys[i] - ys[i - 1])));
        }
    }

    void bodyLinesFollowEachOtherAtTheLineSpacing()
    {
        const ArcSettings settings;
        // A single paragraph, so that no gap between blocks enters the distances. It has to fit on
        // one page, as the first line of a second page would jump back up.
        const Run run = typeset({TextBlock::paragraph(QString(QStringLiteral("word ")).repeated(120))}, settings);
        std::vector<double> ys;
        for (const DrawnGlyph& glyph : run.glyphs) {
            const double y = centreOf(glyph, settings.arcRadius).y();
            // Glyphs arrive line by line, so a new height is noted only when it differs from the
            // last one noted.
            if (ys.empty() || std::abs(ys.back() - y) > 0.01)
                ys.push_back(y);
        }
        QVERIFY(ys.size() > 3);
        // QCOMPARE is much stricter on doubles than the geometry can be, so distances are rounded
        // to a thousandth first: 23.9999996 becomes 24.
        for (size_t i = 1; i < ys.size(); ++i)
            QCOMPARE(std::round((ys[i] - ys[i - 1]) * 1000) / 1000, settings.lineSpacing * settings.fontSize);
    }

    void glyphsStayOnThePage()
    {
        // Wide lines on a tight arc reach furthest down. With arcRadius 400 and pageWidth 90, half
        // a line is 275.4 points of arc, or 0.69 radians, and its ends hang about 91 points below
        // its middle.
        const ArcSettings settings{16.0, 400.0, 1.0, 90.0, ReadingFont::sans};
        const Run run = typeset(sampleText(30), settings);
        // More than one page is needed for the ends of full pages to be tested as well.
        QVERIFY(run.pages > 1);
        for (const DrawnGlyph& glyph : run.glyphs) {
            QVERIFY(glyph.anchor.x() > 0 && glyph.anchor.x() < 612);
            QVERIFY2(glyph.anchor.y() > PageTypesetter::kMarginTop
                         && glyph.anchor.y() < 792 - PageTypesetter::kMarginBottom,
                     qPrintable(QString::number(glyph.anchor.y())));
        }
    }

    void longerTextFillsMorePages()
    {
        // The trailing underscores are there because short and long are keywords.
        const int short_ = typeset(sampleText(4), ArcSettings{}).pages;
        const int long_ = typeset(sampleText(40), ArcSettings{}).pages;
        QCOMPARE(short_, 1);
        QVERIFY(long_ > 3);
    }

    void codeKeepsItsLinesFlushLeft_data()
    {
        QTest::addColumn<ArcSettings>("settings");
        QTest::addRow("defaults") << ArcSettings{};
        QTest::addRow("tightest arc, widest lines") << ArcSettings{10.0, 400.0, 1.0, 90.0, ReadingFont::serif};
        QTest::addRow("flattest arc, large text") << ArcSettings{24.0, 1200.0, 3.0, 40.0, ReadingFont::sans};
    }
    void codeKeepsItsLinesFlushLeft()
    {
        QFETCH(ArcSettings, settings);
        // Four lines of code, one indented by a tab and two by spaces, to show that breaks and
        // indentation survive.
        const Run run = typeset({TextBlock::code(QStringLiteral("def f(x):\n    if x:\n\treturn 1\n    return 0"))},
                                settings);
        const auto lines = linesOf(run, settings.arcRadius);
        // One line for each line of code, however short: nothing is joined.
        QCOMPARE(lines.size(), size_t(4));
        // The factor 0.9 has to match the size at which the typesetter sets code, or the expected
        // positions drift with the indentation.
        const QFont mono = ReadingFonts::monospace(0.9 * settings.fontSize);
        // The advance is measured on the same 72 dpi metrics as the page; another resolution would
        // give it in other units.
        RecordingDevice device;
        const double advance = QFontMetricsF(mono, &device).horizontalAdvance(QLatin1Char('x'));
        // Half the line's room to the left of the top of the arc: a pageWidth of 90 gives -275.4.
        const double left = -612.0 * settings.pageWidth / 100.0 / 2.0;
        // Each line starts at the left end of the line's room, after its indentation (a tab reaches column 4).
        const int indents[] = {0, 4, 4, 4};
        for (size_t i = 0; i < lines.size(); ++i) {
            const DrawnGlyph& first = lines[i].front();
            // The extra half advance is there because a glyph's angle belongs to its middle, not
            // its left edge. After 4 columns the middle stands 4.5 advances in.
            const double expected = left + (indents[i] + 0.5) * advance;
            QVERIFY2(std::abs(arcPosition(first, settings.arcRadius) - expected) < 0.05,
                     qPrintable(QStringLiteral("line %1 starts at %2, not %3")
                                    .arg(i)
                                    .arg(arcPosition(first, settings.arcRadius))
                                    .arg(expected)));
        }
    }

    void listLevelsStandFurtherIn()
    {
        const ArcSettings settings;
        // Goes down through three levels and back to the first, so that the return can be checked
        // as well as the steps.
        const Run run = typeset({TextBlock::listItem(1, QStringLiteral("\u2022 fruit")),
                                 TextBlock::listItem(2, QStringLiteral("\u2022 apples")),
                                 TextBlock::listItem(3, QStringLiteral("1. red")),
                                 TextBlock::listItem(1, QStringLiteral("\u2022 bread"))},
                                settings);
        const auto lines = linesOf(run, settings.arcRadius);
        QCOMPARE(lines.size(), size_t(4));
        std::vector<double> starts;
        for (const auto& line : lines)
            starts.push_back(arcPosition(line.front(), settings.arcRadius));
        const double step = 1.5 * settings.fontSize;
        // Both lines open with the same bullet, so their first glyphs can be compared directly.
        QVERIFY2(std::abs((starts[1] - starts[0]) - step) < 1.0, qPrintable(QString::number(starts[1] - starts[0])));
        // The third level opens with a digit, whose middle lies elsewhere than a bullet's, so only
        // a minimum is asked for.
        QVERIFY2(starts[2] - starts[1] > step - 2.0, qPrintable(QString::number(starts[2] - starts[1])));
        // Level 1 after deeper levels must start where it did before; nothing of their indentation
        // may remain.
        QVERIFY2(std::abs(starts[3] - starts[0]) < 0.01, qPrintable(QString::number(starts[3] - starts[0])));
    }

    void aStoppedTypesetterDrawsOnlyThePagesItWasGiven()
    {
        RecordingDevice device;
        QPainter painter(&device);
        PageTypesetter typesetter(ArcSettings{}, PageTypesetter::Shape::Straight, &device);
        // The callback refuses at its first call, although text of this length runs to more than
        // three pages when arced, as longerTextFillsMorePages checks.
        const int pages = typesetter.typeset(sampleText(40), painter, [](int) { return false; });
        // The page already begun counts, so the result is 1 and not 0.
        QCOMPARE(pages, 1);
        for (const DrawnGlyph& glyph : device.engine.glyphs)
            QCOMPARE(glyph.page, 0);
    }
};

QTEST_MAIN(TestPageTypesetter)
#include "tst_PageTypesetter.moc"
