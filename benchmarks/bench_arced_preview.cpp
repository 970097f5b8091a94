// The settings preview redraws its two arced lines on every slider movement.
// This measures one movement (both lines laid out anew and painted) against a
// plain QTextLayout of the same two lines, laid out and painted in the same run.
#include "AppEntry.h"
#include "ArcTextLayout.h"
#include "ArcedText.h"
#include "Theme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Both texts feed the arced items and the plain layouts, so the two timings cover the same
// characters.
const QString kLines[] = {QStringLiteral("The arc of the moral universe is"),
                          QStringLiteral("long, but it bends toward justice.")};
// Picked by round % 2: even rounds draw at 16, odd rounds at 24, so from the second round on each
// timed setFontSize really changes the size.
constexpr double kSizes[] = {16.0, 24.0};
constexpr int kRounds = 2000;

// The machine is shared: thread CPU time leaves out the time other processes hold the cores.
class CpuClock {
public:
    void start() { m_start = now(); }
    // The clock counts in nanoseconds, so dividing by 1000 gives microseconds.
    [[nodiscard]] double elapsedMicroseconds() const { return (now() - m_start) / 1000.0; }

private:
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
    }
    double m_start = 0.0;
};

// Takes its own copy, since sorting reorders the samples. With an even count it returns the upper
// of the two middle values: for 2000 samples, index 1000. The vector must not be empty.
double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void paintItem(ArcedText& item, QImage& canvas)
{
    // Wipes the previous drawing so that lines don't pile up on the shared canvas. paintPlain
    // clears it too, so this cost is in both sides of the ratio.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter);
}

// The baseline: font, layout and painter are built anew on each call, so nothing is carried over
// from one round to the next.
void paintPlain(const QString& text, double size, QImage& canvas)
{
    QFont font = ArcTextLayout::fontWithPixelSize(QFont(Theme::instance().bodyFamily), size);
    // Matches the fontWeight of 600 that main gives the arced items; the two weights must stay
    // equal for a like comparison.
    font.setWeight(QFont::DemiBold);
    QTextLayout layout(text, font);
    layout.beginLayout();
    // No width is set on the line, so the whole text stays on one line.
    layout.createLine();
    layout.endLayout();
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setPen(Theme::instance().ink);
    layout.draw(&painter, {0.0, 0.0});
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication is constructed, because the platform plugin is chosen
    // there. It replaces whatever value the environment holds.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppEntry::configureApplication();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(import Larkmoor.Zivo
ArcedText { radius: 425; fontWeight: 600; fontFamily: Theme.bodyFamily })", QUrl());
    // Declared after the engine, so the items are destroyed before it.
    std::vector<std::unique_ptr<ArcedText>> items;
    for (const QString& line : kLines) {
        // create() hands the object to the caller; the unique_ptr below takes it over. A null
        // result means the QML failed to load or made another type, and the component's error text
        // is printed.
        auto* item = qobject_cast<ArcedText*>(component.create());
        if (!item) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        item->setText(line);
        items.emplace_back(item);
    }
    // Room for the larger of the lines at size 24, as the painted item's own image would be.
    QImage canvas(480, 120, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> arced, layoutOnly, plain;
    CpuClock clock;
    for (int round = 0; round < kRounds; ++round) {
        const double size = kSizes[round % 2];
        clock.start();
        for (auto& item : items) {
            // Both the size change and the painting fall inside the timed span. In round 0 the
            // items go to 16 and are painted; in round 1 they go from 16 to 24.
            item->setFontSize(size);
            paintItem(*item, canvas);
        }
        arced.push_back(clock.elapsedMicroseconds());

        // Times the size change alone, by moving to the other size without painting: in round 0
        // from 16 to 24.
        clock.start();
        for (auto& item : items)
            item->setFontSize(kSizes[(round + 1) % 2]);
        layoutOnly.push_back(clock.elapsedMicroseconds());
        // Goes back to this round's size, untimed. Without it the items would already hold the
        // next round's size, and that round's first setFontSize would change nothing.
        for (auto& item : items)
            item->setFontSize(size);

        clock.start();
        for (const QString& line : kLines)
            paintPlain(line, size, canvas);
        plain.push_back(clock.elapsedMicroseconds());
    }
    // Medians keep a few slow rounds, such as the first ones with cold caches, from shifting the
    // result.
    const double a = median(arced);
    const double p = median(plain);
    const double l = median(layoutOnly);
    std::printf("one slider movement, two arced lines laid out and painted: %.1f us CPU (median of %d)\n", a, kRounds);
    std::printf("  of which laying out both lines:                         %.1f us\n", l);
    std::printf("same two lines as plain QTextLayout:                      %.1f us\n", p);
    std::printf("ratio arced / plain: %.2f\n", a / p);
    return 0;
}
