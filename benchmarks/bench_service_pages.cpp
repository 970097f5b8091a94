// Pages per second of arced PDF output for a 30-page text document, against
// laying out and drawing the same text straight with the same PDF set-up.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_service_pages

#include "ArcSettings.h"
#include "PageTypesetter.h"
#include "PdfComposer.h"
#include "ReadingFonts.h"
#include "TextBlock.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The fixed seed gives the same text on every call, and a larger count only adds paragraphs at the
// end, so a document can be grown step by step.
TextBlocks sampleDocument(int paragraphs)
{
    static const QStringList words = QStringLiteral(
        "the reader follows each line along a gentle curve and finds the start of the next one without losing "
        "her place while classroom texts about rivers mountains history science and stories of animals fill the "
        "pages teachers print for their pupils every week")
                                         .split(QLatin1Char(' '));
    QRandomGenerator random(42);
    TextBlocks blocks;
    for (int p = 0; p < paragraphs; ++p) {
        // Paragraphs 0, 6, 12 and so on get a heading, Chapter 1, 2, 3; 40 paragraphs make 47
        // blocks.
        if (p % 6 == 0)
            blocks.push_back(TextBlock::heading(2, QStringLiteral("Chapter %1").arg(p / 6 + 1)));
        QString text;
        // Three to six sentences of 8 to 17 words each, since bounded() excludes its upper limit.
        const int sentences = 3 + int(random.bounded(4));
        for (int s = 0; s < sentences; ++s) {
            const int length = 8 + int(random.bounded(10));
            QString sentence;
            for (int w = 0; w < length; ++w)
                sentence += (w ? QStringLiteral(" ") : QString()) + words.at(int(random.bounded(qsizetype(words.size()))));
            sentence[0] = sentence[0].toUpper();
            text += sentence + QStringLiteral(". ");
        }
        blocks.push_back(TextBlock::paragraph(text.trimmed()));
    }
    return blocks;
}

struct Run {
    double ms;
    int pages;
};

// The PDF goes to a new memory buffer each time, so disk speed plays no part, and the clock covers
// little more than the write() call.
Run once(const TextBlocks& blocks, PageTypesetter::Shape shape)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    const int pages = PdfComposer::write(blocks, ArcSettings{}, shape, out, QStringLiteral("bench"));
    return {double(timer.nsecsElapsed()) / 1e6, pages};
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform is chosen when QGuiApplication is constructed, so this has to come first. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Done before the first write, so the time it takes is in none of the runs.
    ReadingFonts::load();

    // Grow the document until its arced form fills 30 pages.
    int paragraphs = 40;
    TextBlocks blocks = sampleDocument(paragraphs);
    // Adds one paragraph at a time. These runs are not recorded, but they let one-time set-up
    // happen before the measured rounds.
    while (once(blocks, PageTypesetter::Shape::Arced).pages < 30)
        blocks = sampleDocument(++paragraphs);

    constexpr int kRounds = 7;
    std::vector<Run> arced, straight;
    // The two shapes take turns, so a slow spell of the machine affects both.
    for (int i = 0; i < kRounds; ++i) {
        arced.push_back(once(blocks, PageTypesetter::Shape::Arced));
        straight.push_back(once(blocks, PageTypesetter::Shape::Straight));
    }
    auto median = [](std::vector<Run> runs) {
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
        // With seven runs this is index 3, with three runs on either side. The whole Run is
        // returned, so time and page count belong together.
        return runs[runs.size() / 2];
    };
    const Run a = median(arced);
    const Run s = median(straight);
    qsizetype characters = 0;
    for (const TextBlock& b : blocks)
        characters += b.text.size();
    std::printf("document: %d blocks, %lld characters\n", int(blocks.size()), static_cast<long long>(characters));
    std::printf("arced:    %d pages in %.1f ms = %.1f pages/s\n", a.pages, a.ms, a.pages * 1000.0 / a.ms);
    std::printf("straight: %d pages in %.1f ms = %.1f pages/s\n", s.pages, s.ms, s.pages * 1000.0 / s.ms);
    // Compares times for the same text rather than rates, because the two shapes may fill
    // different numbers of pages. Above 1.00x the arced form is slower.
    std::printf("same text, arced/straight time: %.2fx\n", a.ms / s.ms);
    return 0;
}
