// What of a document's structure survives the arcing, tested through the
// real larkmoor-arcd: what a reader reads (pdftotext -raw of the arced PDF,
// in order) and how it is set (the faces of the placed glyphs).

#include "DocumentFixtures.h"
#include "PackagedDocuments.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

namespace {

/// The text of a PDF as poppler reads it in content order, its spaces tidied.
QString readingText(const QByteArray& pdf)
{
    QString text = ServiceClient::pdfTool(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-raw")});
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text.simplified();
}

/// The letters a PDF draws in a bold face, and all the letters it draws
/// (spaces aside), from the faces pdftohtml names for each run of glyphs.
struct Faces {
    QString bold;
    qsizetype letters = 0;
};

Faces facesOf(const QByteArray& pdf)
{
    const QString xml = ServiceClient::pdfTool(QStringLiteral("pdftohtml"), pdf,
                                               {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), QStringLiteral("-fontfullname"),
                                                QStringLiteral("-q")});
    QXmlStreamReader reader(xml);
    QSet<QString> boldFonts;
    Faces faces;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("fontspec")) {
            if (reader.attributes().value(QLatin1String("family")).contains(QLatin1String("Bold")))
                boldFonts.insert(reader.attributes().value(QLatin1String("id")).toString());
        } else if (reader.name() == QLatin1String("text")) {
            const QString font = reader.attributes().value(QLatin1String("font")).toString();
            QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            text.remove(QRegularExpression(QStringLiteral(R"(\s)")));
            faces.letters += text.size();
            if (boldFonts.contains(font))
                faces.bold += text;
        }
    }
    return faces;
}

/// Where each word of a PDF stands (its box's left and right), by its text.
QMultiHash<QString, std::pair<double, double>> wordsOf(const QByteArray& pdf)
{
    const QString html = ServiceClient::pdfTool(QStringLiteral("pdftotext"), pdf, {QStringLiteral("-bbox")});
    thread_local const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QMultiHash<QString, std::pair<double, double>> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html))
        words.insert(match.captured(3), {match.captured(1).toDouble(), match.captured(2).toDouble()});
    return words;
}

// A row of a table whose last cell is long enough to wrap in its column.
const QStringList kRow{QStringLiteral("Severn"), QStringLiteral("354"),
                       QStringLiteral("Flows out past Gloucester into the Bristol Channel beyond Cardiff, Newport, "
                                      "Clevedon, Portishead and Minehead")};

QByteArray wordCell(const QString& text)
{
    return "<w:tc><w:p><w:r><w:t>" + text.toUtf8() + "</w:t></w:r></w:p></w:tc>";
}

} // namespace

class TestDocumentStructure : public QObject {
    Q_OBJECT

private:
    ServiceProcess m_service;
    ServiceClient m_client{m_service};

private slots:
    void initTestCase()
    {
        for (const char* tool : {"pdftotext", "pdftohtml"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("poppler-utils is not installed");
        }
        QVERIFY(m_service.start());
    }

    void aBookComesBackAsItsText()
    {
        const ServiceClient::Answer answer = m_client.upload(QStringLiteral("rivers.pdf"), DocumentFixtures::bookPdf());
        QCOMPARE(answer.status, 201);
        QString expected = DocumentFixtures::bookText().join(QLatin1Char(' '));
        expected.replace(QChar(0x00A0), QLatin1Char(' '));
        QCOMPARE(readingText(answer.body), expected.simplified());

        // Only the one heading is set bold: not the line with a bold formula,
        // not the items with bold bullets.
        const Faces faces = facesOf(answer.body);
        QVERIFY(faces.letters > 2000);
        QCOMPARE(faces.bold, QStringLiteral("Whereriversbegin"));
    }

    void aTableKeepsItsCellsInTheirColumns_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("web page") << "rivers.html"
                                  << ("<html><body><p>The rivers:</p><table><tr><th>Name</th><th>Length</th><th>Mouth"
                                      "</th></tr><tr><td>" + kRow.join(QStringLiteral("</td><td>")).toUtf8()
                                      + "</td></tr></table><p>After the table.</p></body></html>");
        QTest::addRow("word document")
            << "rivers.docx"
            << PackagedDocuments::docx("<w:p><w:r><w:t>The rivers:</w:t></w:r></w:p><w:tbl><w:tr>" + wordCell("Name")
                                       + wordCell("Length") + wordCell("Mouth") + "</w:tr><w:tr>" + wordCell(kRow[0])
                                       + wordCell(kRow[1]) + wordCell(kRow[2])
                                       + "</w:tr></w:tbl><w:p><w:r><w:t>After the table.</w:t></w:r></w:p>");
        QTest::addRow("opendocument text")
            << "rivers.odt"
            << PackagedDocuments::odt("<text:p>The rivers:</text:p><table:table><table:table-row><table:table-cell>"
                                      "<text:p>Name</text:p></table:table-cell><table:table-cell><text:p>Length</text:p>"
                                      "</table:table-cell><table:table-cell><text:p>Mouth</text:p></table:table-cell>"
                                      "</table:table-row><table:table-row><table:table-cell><text:p>"
                                      + kRow.join(QStringLiteral("</text:p></table:table-cell><table:table-cell><text:p>")).toUtf8()
                                      + "</text:p></table:table-cell></table:table-row></table:table>"
                                        "<text:p>After the table.</text:p>");
    }
    void aTableKeepsItsCellsInTheirColumns()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        const ServiceClient::Answer answer = m_client.upload(fileName, content);
        QCOMPARE(answer.status, 201);
        // Row by row, cell by cell.
        QCOMPARE(readingText(answer.body),
                 QStringLiteral("The rivers: Name Length Mouth %1 After the table.").arg(kRow.join(QLatin1Char(' '))));
        // The long cell wraps inside its column: each of its words stands
        // right of the cell before it, none back at the left margin.
        const auto words = wordsOf(answer.body);
        QCOMPARE(words.count(QStringLiteral("354")), 1);
        const double columnBefore = words.value(QStringLiteral("354")).second;
        for (const QString& word : kRow[2].split(QLatin1Char(' '))) {
            for (const auto& [left, right] : words.values(word))
                QVERIFY2(left > columnBefore, qPrintable(QStringLiteral("%1 at %2, before %3").arg(word).arg(left).arg(columnBefore)));
        }
    }
};

QTEST_MAIN(TestDocumentStructure)
#include "tst_DocumentStructure.moc"
