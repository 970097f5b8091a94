// A conversion's budget and its cancellation reach into every reader: a
// conversion asked to stop, or out of time, or whose markup outgrows its
// memory, ends with a clear answer whatever the kind of document.

#include "Cancellation.h"
#include "ConversionBudget.h"
#include "EpubReader.h"
#include "HtmlReader.h"
#include "MarkdownReader.h"
#include "OpenDocumentReader.h"
#include "PackagedDocuments.h"
#include "PdfTextReader.h"
#include "PointPdf.h"
#include "ServiceFailure.h"
#include "WordDocumentReader.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Reader = std::function<TextBlocks(const QString&)>;

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray paragraphs(const char* open, const char* close, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += open + QByteArray("Words of paragraph ") + QByteArray::number(i) + close;
    return out;
}

/// The failure reading path under limits raised; none when it read through.
std::optional<ServiceFailure> failureOf(const Reader& read, const QString& path, ConversionBudget::Limits limits,
                                        bool cancelled = false)
{
    Cancellation token;
    if (cancelled)
        token.cancel();
    const Cancellation::Scope scope(token);
    const ConversionBudget::Scope budget(limits);
    try {
        (void)read(path);
    } catch (const ServiceFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

/// A PDF of count pages, each a line of text under a drawn curve (so that
/// its page is looked at for figures too).
QByteArray pdfPages(int count)
{
    PointPdf pdf(QPageSize(QSizeF(4.0, 2.0), QPageSize::Inch));
    QPainter painter(&pdf.writer());
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 12));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            pdf.writer().newPage();
        painter.drawText(QPointF(14, 30), QStringLiteral("Words of page %1").arg(i));
        QPainterPath curve(QPointF(20, 60));
        curve.cubicTo(QPointF(80, 140), QPointF(160, 40), QPointF(260, 130));
        painter.drawPath(curve);
    }
    painter.end();
    return pdf.bytes();
}

/// That the document at path reads, and that reading it stops with a clear
/// answer when asked to stop and when out of time.
void stopsAndRunsOutOfTime(const Reader& read, const QString& path)
{
    const auto generous = ConversionBudget::defaults();
    QVERIFY2(!failureOf(read, path, generous), "the document itself must read");

    const auto stopped = failureOf(read, path, generous, true);
    QVERIFY(stopped);
    QCOMPARE(stopped->status(), 503);

    auto noTime = generous;
    noTime.time = std::chrono::milliseconds(-1);
    const auto late = failureOf(read, path, noTime);
    QVERIFY(late);
    QCOMPARE(late->status(), 422);
    QVERIFY2(late->message().contains(QLatin1String("too much to arc in one go")), qPrintable(late->message()));
}

} // namespace

Q_DECLARE_METATYPE(Reader)

class TestConversionBudget : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void eachReaderStops_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QString>("path");
        // Large enough that a reader which never looks would finish the
        // document; each is a few hundred KB of markup.
        QTest::newRow("Word") << Reader(WordDocumentReader::read)
                              << write(m_dir, QStringLiteral("a.docx"),
                                       PackagedDocuments::docx(paragraphs("<w:p><w:r><w:t>", "</w:t></w:r></w:p>", 5000)));
        QTest::newRow("OpenDocument") << Reader(OpenDocumentReader::read)
                                      << write(m_dir, QStringLiteral("a.odt"),
                                               PackagedDocuments::odt(paragraphs("<text:p>", "</text:p>", 5000)));
        QTest::newRow("EPUB") << Reader(EpubReader::read)
                              << write(m_dir, QStringLiteral("a.epub"),
                                       PackagedDocuments::epub({{QStringLiteral("a.xhtml"),
                                                                 paragraphs("<p>", "</p>", 5000)}}));
        QTest::newRow("web page") << Reader(HtmlReader::read)
                                  << write(m_dir, QStringLiteral("a.html"),
                                           "<html><body>" + paragraphs("<p>", "</p>", 5000) + "</body></html>");
        QTest::newRow("Markdown") << Reader(MarkdownReader::read)
                                  << write(m_dir, QStringLiteral("a.md"), paragraphs("", "\n\n", 5000));
    }

    void eachReaderStops()
    {
        QFETCH(Reader, read);
        QFETCH(QString, path);
        stopsAndRunsOutOfTime(read, path);
        if (QTest::currentTestFailed())
            return;
        auto fewBlocks = ConversionBudget::defaults();
        fewBlocks.textBlocks = 100;
        const auto many = failureOf(read, path, fewBlocks);
        QVERIFY(many);
        QCOMPARE(many->message(), QStringLiteral("This document holds more than 100 paragraphs, too much to arc in one "
                                                 "go. Please split it into smaller parts."));
    }

    // A PDF is read page by page: a stop or the end of its time ends it at the
    // page it is on (its paragraphs are counted once read, with the totals).
    void pdfReadingStops()
    {
        const Reader read = [](const QString& path) { return PdfTextReader::read(path); };
        stopsAndRunsOutOfTime(read, write(m_dir, QStringLiteral("a.pdf"), pdfPages(200)));
    }

    void markupBeyondItsMemoryIsRefused_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QString>("path");
        QTest::newRow("Word") << Reader(WordDocumentReader::read)
                              << write(m_dir, QStringLiteral("m.docx"),
                                       PackagedDocuments::docx(QByteArray("<w:p/>").repeated(200'000)));
        QTest::newRow("web page") << Reader(HtmlReader::read)
                                  << write(m_dir, QStringLiteral("m.html"),
                                           "<html><body>" + QByteArray("<b>x</b>").repeated(200'000) + "</body></html>");
    }
    void markupBeyondItsMemoryIsRefused()
    {
        QFETCH(Reader, read);
        QFETCH(QString, path);
        auto small = ConversionBudget::defaults();
        small.markupBytes = 4 * 1024 * 1024;
        const auto refused = failureOf(read, path, small);
        QVERIFY(refused);
        QCOMPARE(refused->status(), 422);
        QCOMPARE(refused->message(), QStringLiteral("This document needs more than 4 MB of memory to read, too much to "
                                                    "arc in one go. Please split it into smaller parts."));
        // The memory of the refused parse was given back: the next conversion has its whole budget.
        QVERIFY(!failureOf(read, path, ConversionBudget::defaults()));
    }
};

// A PDF is drawn with fonts, which need the application of a GUI.
QTEST_MAIN(TestConversionBudget)
#include "tst_ConversionBudget.moc"
