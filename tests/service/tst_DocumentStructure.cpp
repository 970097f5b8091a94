// What of a document's structure survives the arcing, tested through the
// real larkmoor-arcd: what a reader reads (pdftotext -raw of the arced PDF,
// in order) and how it is set (the faces of the placed glyphs).

#include "DocumentFixtures.h"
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
};

QTEST_MAIN(TestDocumentStructure)
#include "tst_DocumentStructure.moc"
