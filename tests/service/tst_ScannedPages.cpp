// Scans and photos of pages through the real larkmoor-arcd: every frame of
// a TIFF, the pages of a scanned PDF read on several cores, everything OCR
// read (contents pages, columns, photos), pages in other scripts and named
// languages, garbage refused rather than arced, and an answer for an upload
// that waited for 100 Continue.

#include "ScanFixtures.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

namespace {

// Four printed lines of plain English that the tests repeat to fill a page: five copies make the
// 20 lines of the noisy photo, nine copies the 36 lines of each dense TIFF frame.
const QStringList kStory{
    QStringLiteral("The little boat sailed across the quiet bay"),
    QStringLiteral("while the children watched from the harbour"),
    QStringLiteral("wall and the gulls circled above the masts."),
    QStringLiteral("Nobody was in a hurry on that calm morning."),
};

// Builds 120 words from a fixed list of 16, the same for a given seed on every run, so a picture
// and its expected text can be made from one string. With seed 1 the indexes run 3, 10, 1, 8, 15,
// 7, which gives "garden market valley summer village letter". The i / 5 term moves the sequence
// on by one every five words; without it the text would repeat every 16 words.
QString paragraph(int seed)
{
    static const QStringList words{
        QStringLiteral("river"),  QStringLiteral("valley"), QStringLiteral("morning"), QStringLiteral("garden"),
        QStringLiteral("window"), QStringLiteral("teacher"), QStringLiteral("number"), QStringLiteral("letter"),
        QStringLiteral("summer"), QStringLiteral("harbour"), QStringLiteral("market"), QStringLiteral("country"),
        QStringLiteral("station"), QStringLiteral("kitchen"), QStringLiteral("forest"), QStringLiteral("village")};
    QStringList out;
    for (int i = 0; i < 120; ++i)
        out << words[(i * 7 + seed * 3 + i / 5) % words.size()];
    return out.join(QLatin1Char(' '));
}

} // namespace

// Most tests share one service, started once in initTestCase, and follow one path: draw a page,
// upload it, check the status, then compare the words of the returned PDF with those that were
// drawn. Recognition is never taken to be perfect, so the longer texts are held to a share of
// words and not to an exact match. The last test runs a service of its own because it needs other
// limits.
class TestScannedPages : public QObject {
    Q_OBJECT

private:
    using Answer = ServiceClient::Answer;

    // Has to be declared before m_client, which is built from it: members are constructed in this
    // order and destroyed in reverse.
    ServiceProcess m_service;
    ServiceClient m_client{m_service};

    /// The words of the arced PDF of an upload, or of its errors when it failed.
    QStringList arcedWords(const Answer& answer)
    {
        // With -raw, pdftotext gives the words in the order in which the PDF's content stream
        // holds them, and does not try to rebuild the physical layout. The check of the page order
        // further down depends on that.
        return ScanFixtures::words(ServiceClient::pdfTool(QStringLiteral("pdftotext"), answer.body,
                                                          {QStringLiteral("-raw")}));
    }

private slots:
    // A skip or a failed check in here keeps all the tests of the class from running, so none of
    // them has to look for pdftotext or a running service again.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is needed to read the arced PDFs");
        QVERIFY(m_service.start());
    }

    // The three sentences differ in their ordinal and in their last word. Looking for each last
    // word therefore shows which frame was lost, while a service that read just the first frame
    // would still answer 201.
    void everyFrameOfATiffIsAPage()
    {
        const QList<QImage> frames{ScanFixtures::page({QStringLiteral("The first sheet tells of rivers.")}),
                                   ScanFixtures::page({QStringLiteral("The second sheet tells of mountains.")}),
                                   ScanFixtures::page({QStringLiteral("The third sheet tells of forests.")})};
        const Answer answer = m_client.upload(QStringLiteral("three.tif"), ScanFixtures::tiff(frames));
        QCOMPARE(answer.status, 201);
        const QStringList got = arcedWords(answer);
        for (const char* word : {"rivers", "mountains", "forests"})
            QVERIFY2(got.contains(QLatin1String(word)), qPrintable(got.join(QLatin1Char(' '))));
    }

    // Each row gives a picture, the words drawn on it and two bounds, so that a page fails both
    // when words are lost and when words are made up.
    void keepsWhatTheEngineRead_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<double>("leastRecall");
        // The share of the words read that are not on the page at all.
        QTest::addColumn<double>("mostStray");

        const QStringList titles{
            QStringLiteral("Getting started"), QStringLiteral("Plotting data"), QStringLiteral("Axes and scales"),
            QStringLiteral("Labels"), QStringLiteral("Colours"), QStringLiteral("Line styles"),
            QStringLiteral("Surfaces"), QStringLiteral("Contours"), QStringLiteral("Histograms"),
            QStringLiteral("Fitting curves"), QStringLiteral("Terminals"), QStringLiteral("Fonts"),
            QStringLiteral("Printing"), QStringLiteral("Animation"), QStringLiteral("Scripts"),
            QStringLiteral("Variables"), QStringLiteral("Functions"), QStringLiteral("Loops"),
            QStringLiteral("Errors"), QStringLiteral("Index of commands"), QStringLiteral("Glossary"),
            QStringLiteral("Further reading")};
        // The text the picture has to yield, one entry a line: "1 Getting started 3", "2 Plotting
        // data 10", up to "22 Further reading 150". The numbers must agree with those contentsPage
        // draws, or the recall falls although the reading was right. The dot leaders are left out,
        // so leaders read as words count as stray.
        QStringList contents;
        for (int i = 0; i < titles.size(); ++i)
            contents << QStringLiteral("%1 %2 %3").arg(i + 1).arg(titles[i]).arg(3 + i * 7);
        QTest::addRow("contents page with dot leaders")
            << ScanFixtures::contentsPage(titles) << ScanFixtures::words(contents.join(QLatin1Char(' '))) << 0.98
            << 0.05;

        // The two seeds draw on the same 16 words but start at different places, "garden" on the
        // left and "number" on the right, so the columns do not run in step.
        const QString left = paragraph(1);
        const QString right = paragraph(2);
        QTest::addRow("two columns") << ScanFixtures::twoColumnPage(left, right)
                                     << ScanFixtures::words(left + QLatin1Char(' ') + right) << 0.97 << 0.05;

        // Twenty lines, first drawn cleanly and then degraded by photographed(). The expected
        // words come from the clean text, and the recall asked for is the lowest of the three
        // rows.
        QStringList story;
        for (int i = 0; i < 5; ++i)
            story += kStory;
        QTest::addRow("noisy photo of a page") << ScanFixtures::photographed(ScanFixtures::page(story))
                                               << ScanFixtures::words(story.join(QLatin1Char(' '))) << 0.95 << 0.05;
    }
    void keepsWhatTheEngineRead()
    {
        QFETCH(QImage, picture);
        QFETCH(QStringList, expected);
        QFETCH(double, leastRecall);
        QFETCH(double, mostStray);
        const Answer answer = m_client.upload(QStringLiteral("page.png"), ScanFixtures::png(picture));
        QCOMPARE(answer.status, 201);
        const QStringList got = arcedWords(answer);
        // The share of the drawn words that came back. It says nothing about surplus words, which
        // is why a second figure follows.
        const double found = ScanFixtures::recall(expected, got);
        QVERIFY2(found >= leastRecall, qPrintable(QStringLiteral("recall %1: %2").arg(found).arg(got.join(' '))));
        // The same measure with its arguments swapped: the share of the words read that are on the
        // page. If 4 of 100 words read are not there, the recall is 0.96 and the stray share 0.04,
        // which a bound of 0.05 lets through.
        const double stray = 1.0 - ScanFixtures::recall(got, expected);
        QVERIFY2(stray <= mostStray, qPrintable(QStringLiteral("stray %1: %2").arg(stray).arg(got.join(' '))));
    }

    // Each row names a font family as well, since the page can be drawn only with a font that has
    // the glyphs of its script.
    void readsEachScriptWithItsModels_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("family");
        QTest::addRow("Russian") << QStringList{QStringLiteral("Командная строка позволяет пользователю"),
                                                QStringLiteral("запускать программы и смотреть, как они"),
                                                QStringLiteral("работают. Это простой текст для чтения,"),
                                                QStringLiteral("который мы написали для проверки.")}
                                 << QStringLiteral("DejaVu Serif");
        QTest::addRow("Greek") << QStringList{QStringLiteral("Η μικρή βάρκα ταξίδεψε στη θάλασσα"),
                                              QStringLiteral("και τα παιδιά έπαιζαν στην αμμουδιά"),
                                              QStringLiteral("όλο το πρωί. Ήταν μια ήρεμη ημέρα.")}
                               << QStringLiteral("DejaVu Serif");
        // Script detection cannot tell Hebrew: the models that read it best are found.
        QTest::addRow("Hebrew") << QStringList{QStringLiteral("הילדים הלכו לבית הספר בבוקר"),
                                               QStringLiteral("וקראו ספר יפה על הים"),
                                               QStringLiteral("המורה סיפרה להם על הדגים")}
                                << QStringLiteral("Noto Sans Hebrew");
    }
    // The upload passes no fields of its own, unlike readsTheLanguagesNamed, which adds a
    // languages field. The service is thus left to find the script from the picture.
    void readsEachScriptWithItsModels()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, family);
        // Four copies of the lines give 16 lines for Russian and 12 each for Greek and Hebrew, so
        // there is more text to judge the script by.
        QStringList page;
        for (int i = 0; i < 4; ++i)
            page += lines;
        const Answer answer =
            m_client.upload(QStringLiteral("page.png"), ScanFixtures::png(ScanFixtures::page(page, family, 34)));
        QCOMPARE(answer.status, 201);
        const QStringList got = arcedWords(answer);
        const double found = ScanFixtures::recall(ScanFixtures::words(page.join(QLatin1Char(' '))), got);
        QVERIFY2(found >= 0.85, qPrintable(QStringLiteral("recall %1: %2").arg(found).arg(got.join(' '))));
    }

    // Each sheet becomes a page image of the PDF with its sentence on it three times. The
    // sentences differ in the ordinal and the last noun, which ties a word in the result to its
    // page.
    void readsAScannedPdfOnSeveralCoresInItsScript()
    {
        const QStringList sheets{QStringLiteral("Первая страница рассказывает о реках."),
                                 QStringLiteral("Вторая страница рассказывает о горах."),
                                 QStringLiteral("Третья страница рассказывает о лесах."),
                                 QStringLiteral("Четвёртая страница рассказывает о морях.")};
        QList<QImage> pages;
        for (const QString& sheet : sheets)
            pages << ScanFixtures::page({sheet, sheet, sheet}, QStringLiteral("DejaVu Serif"), 34);
        const Answer answer = m_client.upload(QStringLiteral("scan.pdf"), ScanFixtures::scannedPdf(pages));
        QCOMPARE(answer.status, 201);
        const QStringList got = arcedWords(answer);
        // Mirrors the drawing loop above: four sheets with three copies each. Changing the number
        // of copies in one place means changing it in the other.
        QStringList expected;
        for (const QString& sheet : sheets) {
            for (int i = 0; i < 3; ++i)
                expected += ScanFixtures::words(sheet);
        }
        const double found = ScanFixtures::recall(expected, got);
        QVERIFY2(found >= 0.9, qPrintable(QStringLiteral("recall %1: %2").arg(found).arg(got.join(' '))));
        // In the order of the pages.
        QVERIFY(got.indexOf(QStringLiteral("реках")) < got.indexOf(QStringLiteral("морях")));
    }

    // The rows cover both outcomes, and the status decides how the last column is read: as one
    // whole word for 201, as the beginning of the error message for 422.
    void readsTheLanguagesNamed_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("languages");
        QTest::addColumn<int>("status");
        // A word that must come back whole, or the start of the error.
        QTest::addColumn<QString>("expected");
        const QStringList german{QStringLiteral("Die Schüler lasen gemeinsam über die"),
                                 QStringLiteral("Größe der Wälder und hörten den Vögeln zu.")};
        const QStringList russian{QStringLiteral("Командная строка позволяет пользователю"),
                                  QStringLiteral("запускать программы и смотреть, как они работают.")};
        // The page prints "Größe" and "Wälder" while the rows expect lower case, so the match
        // relies on arcedWords() giving its words in lower case. Both words carry letters that
        // English lacks.
        QTest::addRow("eng+deu") << german << QByteArray("eng+deu") << 201 << QStringLiteral("größe");
        QTest::addRow("Debian's spelling, upper case") << german << QByteArray("DEU") << 201 << QStringLiteral("wälder");
        // One good code does not save the request: the unknown one is refused, and the message
        // quotes that code alone.
        QTest::addRow("unknown code") << german << QByteArray("eng+klingon") << 422
                                      << QStringLiteral("The language \"klingon\" is not one this service reads.");
        // The plus sign leaves an empty code behind it. There is no name to quote, hence the
        // different wording.
        QTest::addRow("empty code") << german << QByteArray("eng+") << 422
                                    << QStringLiteral("The language is not one this service reads.");
        // Cyrillic read as English gives no usable text. The service has to refuse such a result
        // and not return it as a 201 with garbage in the PDF.
        QTest::addRow("a Russian page named English") << russian << QByteArray("eng") << 422
                                                      << QStringLiteral("The text in this scan could not be read");
    }
    void readsTheLanguagesNamed()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, languages);
        QFETCH(int, status);
        QFETCH(QString, expected);
        QStringList page;
        for (int i = 0; i < 4; ++i)
            page += lines;
        ServiceClient::Fields fields = ServiceClient::kDefaultFields;
        // Added to a copy of the default fields, so the other settings stay valid and the language
        // alone decides the outcome.
        fields.append({"languages", languages});
        const Answer answer =
            m_client.upload(QStringLiteral("page.png"), ScanFixtures::png(ScanFixtures::page(page)), fields);
        QCOMPARE(answer.status, status);
        if (status == 201) {
            QVERIFY2(arcedWords(answer).contains(expected), qPrintable(arcedWords(answer).join(' ')));
        } else {
            // The count is checked first because constFirst() must not be called on an empty list.
            QCOMPARE(answer.errors().size(), 1);
            QVERIFY2(answer.errors().constFirst().startsWith(expected), qPrintable(answer.errors().constFirst()));
        }
    }

    // Talks over a bare socket, since the test has to hold back the body until the interim answer
    // has come and then see the raw bytes of the final one. The time spent converting must not
    // count against the request time-out, or the client would lose an answer it had waited for.
    void answersAnUploadThatWaitedForContinuePastTheRequestTimeout()
    {
        // One worker and a one-second request time-out: three dense pages take longer to read.
        ServiceProcess service{{QStringLiteral("--request-timeout"), QStringLiteral("1"), QStringLiteral("--workers"),
                                QStringLiteral("1")}};
        QVERIFY(service.start());
        QStringList dense;
        for (int i = 0; i < 9; ++i)
            dense += kStory;
        const QImage page = ScanFixtures::page(dense, QStringLiteral("DejaVu Serif"), 26);
        const QByteArray tiff = ScanFixtures::tiff({page, page, page});
        // Built before the headers because they announce its exact length. It holds the file part
        // alone, without settings, and the last boundary line ends in two more dashes to close the
        // form.
        QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"scan.tif\"\r\n"
                          "Content-Type: image/tiff\r\n\r\n"
            + tiff + "\r\n--XyZ--\r\n";
        const QByteArray head = "POST /api/v1/documents HTTP/1.1\r\nHost: test\r\n"
                                "Content-Type: multipart/form-data; boundary=XyZ\r\n"
                                "Expect: 100-continue\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n";

        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port()));
        QVERIFY(socket.waitForConnected(10'000));
        socket.write(head);
        QByteArray received;
        // The macro evaluates the expression again and again and runs the event loop in between,
        // which the socket needs to receive anything. Adding to received each time copes with an
        // answer that arrives in pieces. Waiting for the blank line as well means that the interim
        // answer is complete.
        QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains("100 Continue\r\n\r\n"), 10'000);
        QElapsedTimer converting;
        converting.start();
        // Drops the 100 so that statusOf() further down looks at the final status line.
        received.clear();
        socket.write(body);
        // Ends at the PDF's closing marker or as soon as the service hangs up, so a dropped
        // connection fails at once and does not use up the four minutes.
        QTRY_VERIFY_WITH_TIMEOUT((received += socket.readAll()).contains("%%EOF")
                                     || socket.state() == QAbstractSocket::UnconnectedState,
                                 240'000);
        received += socket.readAll();
        // Guards the test itself: a conversion done in 900 ms would never have passed the
        // one-second limit, and the 201 would prove nothing.
        QVERIFY2(converting.elapsed() > 1000, "the conversion was quicker than the request time-out");
        QCOMPARE(ServiceClient::statusOf(received), 201);
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated moc code has to be included after the
// class.
QTEST_MAIN(TestScannedPages)
#include "tst_ScannedPages.moc"
