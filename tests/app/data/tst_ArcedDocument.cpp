#include "ArcedDocument.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPageWidth = 612;
constexpr double kRadius = 420;
constexpr double kFont = 18;

const QStringList kLines{
    QStringLiteral("Readers follow gentle arcs from one line to the next"),
    QStringLiteral("without losing their place"),
    QStringLiteral("on the page they are reading now and then"),
};

/// The words of kLines laid on arcs centred on the page, 1.5 lines apart,
/// as an extractor boxes them: each word at its first letter's height
/// (perWord), or the line's text spread evenly over the whole line's box.
std::vector<PageWord> arcedPage(bool perWord)
{
    std::vector<PageWord> words;
    for (int l = 0; l < kLines.size(); ++l) {
        const QStringList line = kLines[l].split(u' ');
        const double letter = kFont * 0.5;
        const double width = (kLines[l].size()) * letter;
        const double crest = 100 + l * kFont * 1.5;
        const auto arcY = [&](double x) {
            const double d = x - kPageWidth / 2;
            return crest + kRadius - std::sqrt(kRadius * kRadius - d * d);
        };
        double x = kPageWidth / 2 - width / 2;
        const double left = x;
        const double lineTop = arcY(left) - kFont / 2;
        for (const QString& text : line) {
            const double w = text.size() * letter;
            if (perWord)
                words.push_back({text, QRectF(x, arcY(x) - kFont / 2, w, kFont), 0.0, 0});
            else
                words.push_back({text, QRectF(x, crest - kFont / 2, w, lineTop + kFont - (crest - kFont / 2)), 0.0, 0});
            x += w + letter;
        }
    }
    return words;
}
} // namespace

class TestArcedDocument : public QObject {
    Q_OBJECT

private slots:
    // Shuffled as an extractor's order may be, the words come back line by line.
    void linesAreFoundAlongTheArc_data()
    {
        QTest::addColumn<bool>("perWord");
        QTest::newRow("a box per word") << true;
        QTest::newRow("whole lines spread over their box") << false;
    }
    void linesAreFoundAlongTheArc()
    {
        QFETCH(bool, perWord);
        std::vector<PageWord> words = arcedPage(perWord);
        QRandomGenerator random(7);
        std::shuffle(words.begin(), words.end(), random);
        const std::vector<PageWord> ordered = ArcedDocument::inReadingOrder(words, kPageWidth);
        QStringList text;
        QList<int> lines;
        for (const PageWord& word : ordered) {
            text << word.text;
            if (lines.isEmpty() || lines.last() != word.line)
                lines << word.line;
        }
        QCOMPARE(text.join(u' '), kLines.join(u' '));
        QCOMPARE(lines, (QList<int>{0, 1, 2}));
    }
};

QTEST_MAIN(TestArcedDocument)
#include "tst_ArcedDocument.moc"
