// The conversion service's contract, tested against the real larkmoor-arcd
// over HTTP: answers, headers, bodies, error JSON, and bad input that must
// be refused without harm.

#include "DocumentFixtures.h"
#include "PackagedDocuments.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>


// Runs the conversion service as a separate process and checks it from outside, through its HTTP
// answers, its exit code and the files it leaves in its data directory. Most tests share one
// running service, started in initTestCase(), so each must leave it able to serve the next; tests
// that need other options or a prepared data directory start their own. Tests with a _data()
// partner run once per row of it. Ordinary requests go through post(), upload() and get() and come
// back as an Answer, while requests that are malformed, oversized or slow are written byte by byte
// with m_client.exchange().
class TestArcService : public QObject {
    Q_OBJECT

private:
    using Answer = ServiceClient::Answer;
    using Fields = ServiceClient::Fields;

    // Both limits are kept small so the tests can pass them cheaply: 3 MiB of letters is over the
    // upload limit, and a slow client is cut off after 3 seconds. The sizes and time bounds in the
    // tests below depend on these two values, so change them together.
    ServiceProcess m_service{{QStringLiteral("--max-upload-mb"), QStringLiteral("2"), QStringLiteral("--request-timeout"),
                              QStringLiteral("3")}};
    // The client is built from m_service, so it must stay declared after it: members are
    // constructed in order of declaration and destroyed in reverse.
    ServiceClient m_client{m_service};
    // Stays false unless initTestCase() finds the PDF command line tools. Without them the
    // typeface and page count tests are skipped, and the conversion test leaves out only its
    // comparison of the text.
    bool m_havePdfTools = false;

    // Hands back the reply without waiting for it, so that a test can have several requests open
    // at once. Pass the reply to finish() to get its Answer.
    QNetworkReply* post(const Fields& fields, const QString& fileName, const QByteArray& content,
                        bool withFilePart = true)
    {
        return m_client.post(fields, fileName, content, withFilePart);
    }
    Answer upload(const QString& fileName, const QByteArray& content,
                  const Fields& fields = ServiceClient::kDefaultFields)
    {
        return m_client.upload(fileName, content, fields);
    }
    Answer get(const QUrl& url) { return m_client.get(url); }
    static Answer finish(QNetworkReply* reply) { return ServiceClient::finish(reply); }
    // Asks for something cheap to show that the service is still alive. Tests call it after input
    // that might have crashed or blocked the process.
    bool serviceAnswers() { return get(m_service.url(QStringLiteral("/api/v1/app/latest"))).status == 200; }
    static int statusOf(const QByteArray& response) { return ServiceClient::statusOf(response); }

private slots:
    // Qt Test calls this once before the first test, and a failure here keeps the tests from
    // running at all, so a missing program or a service that won't start is reported once instead
    // of as a failure in every test.
    void initTestCase()
    {
        QVERIFY2(QFile::exists(ServiceProcess::program()), qPrintable(ServiceProcess::program()));
        QVERIFY(m_service.start());
        m_havePdfTools = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
    }

    // One row for each kind of file the service accepts. The expected text is written with single
    // spaces and is compared only with the start of the PDF's text, so a row may stop before the
    // end of its document.
    void arcsEachKindOfDocument_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expectedText");

        QTest::addRow("plain text") << "lesson.txt"
                                    << QByteArray("Rivers carry water to the sea.\n\nEvery river starts as a small "
                                                  "stream in the hills.\n")
                                    << "Rivers carry water to the sea. Every river starts as a small stream in the hills.";
        // The upper-case extension shows that the case of the name doesn't matter, and "&amp;"
        // must come out as "&". The expected text ends before the two list items, so how those are
        // drawn is not checked here.
        QTest::addRow("markdown") << "notes.MD"
                                  << QByteArray("# The Water Cycle\n\nWater *rises* as vapour &amp; falls as "
                                                "rain.\n\n- clouds form\n- rain falls\n")
                                  << "The Water Cycle Water rises as vapour & falls as rain.";
        QTest::addRow("markdown named .markdown")
            << "notes.markdown" << QByteArray("# Clouds\n\nClouds are *water*.\n") << "Clouds Clouds are water.";
        QTest::addRow("plain text named .text")
            << "lesson.text" << QByteArray("Snow is frozen rain.\n") << "Snow is frozen rain.";
        QTest::addRow("web page in windows-1252")
            << "page.html"
            << QByteArray("<html><head><meta charset=\"windows-1252\"><title>skip me</title>"
                          "<script>var hidden = 1;</script></head><body><h1>Caf\xE9 menu</h1>"
                          "<p>Cr\xE8me br\xFBl\xE9\x65 is served cold.</p></body></html>")
            << QStringLiteral("Caf\u00E9 menu Cr\u00E8me br\u00FBl\u00E9\x65 is served cold.");
        QTest::addRow("pdf")
            << "worksheet.pdf"
            << DocumentFixtures::textPdf(QStringLiteral("Volcanoes"),
                                         {QStringLiteral("A volcano is an opening in the crust of the earth."),
                                          QStringLiteral("Hot rock called magma rises from deep below.")})
            << "Volcanoes A volcano is an opening in the crust of the earth. Hot rock called magma rises from deep below.";
        QTest::addRow("photo of a page")
            << "scan.png"
            << DocumentFixtures::pagePicture({QStringLiteral("The little boat sailed across"),
                                              QStringLiteral("the quiet harbour at dawn.")})
            << "The little boat sailed across the quiet harbour at dawn.";
        // Covers a paragraph marked as a heading only by its outline level, a plain paragraph and
        // a table. The cells of a row must be read from left to right, giving "High twice a day".
        QTest::addRow("word document")
            << "lesson.docx"
            << PackagedDocuments::docx(
                   "<w:p><w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:r><w:t>Tides</w:t></w:r></w:p>"
                   "<w:p><w:r><w:t>The moon pulls the sea.</w:t></w:r></w:p>"
                   "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>High</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>twice a day"
                   "</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")
            << "Tides The moon pulls the sea. High twice a day";
        // The list item must come out with a bullet sign in front of it, although the document
        // holds only the word "wax".
        QTest::addRow("opendocument text")
            << "lesson.odt"
            << PackagedDocuments::odt("<text:h text:outline-level=\"1\">Bees</text:h><text:p>Bees make honey."
                                      "</text:p><text:list><text:list-item><text:p>wax</text:p></text:list-item>"
                                      "</text:list>")
            << "Bees Bees make honey. \u2022 wax";
        // What the word processor's web editor saves as OpenDocument: the same
        // text package under the mimetype of a web text.
        PackagedDocuments::Entries webText = PackagedDocuments::odtEntries("<text:p>Owls hunt at night.</text:p>");
        // Relies on the mimetype being the first of the entries. If their order changes, this line
        // overwrites some other part of the package.
        webText[0].second = "application/vnd.oasis.opendocument.text-web";
        QTest::addRow("opendocument text saved from a web page")
            << "page.odt" << PackagedDocuments::zip(webText, true) << "Owls hunt at night.";
        // The two chapters lie in separate files, and the expected text runs across both, so they
        // must be joined in reading order.
        QTest::addRow("epub book")
            << "story.epub"
            << PackagedDocuments::epub({{QStringLiteral("one.xhtml"), "<h1>Night</h1><p>The owl woke up.</p>"},
                                        {QStringLiteral("two.xhtml"), "<p>It flew over the barn.</p>"}})
            << "Night The owl woke up. It flew over the barn.";
    }
    // Checks one whole conversion: the PDF in the answer's body, the id and the two preview
    // addresses in its headers, the pictures behind those addresses, the text in the PDF, and the
    // removal of the upload.
    void arcsEachKindOfDocument()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, expectedText);

        const Answer answer = upload(fileName, content);
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.contentType, QByteArray("application/pdf"));
        QVERIFY(answer.body.startsWith("%PDF-"));
        const QString id = QString::fromLatin1(answer.headers.value("x-document-id"));
        // The id is 32 lower-case hex digits. The preview addresses must contain it too, which is
        // checked below.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(id).hasMatch(), qPrintable(id));

        // The addresses are fetched exactly as the service sent them, so they have to be complete
        // and carry the port this service listens on, not a fixed one.
        for (const QByteArray header : {QByteArray("x-original-preview-path"), QByteArray("x-translated-preview-path")}) {
            const QUrl preview(QString::fromLatin1(answer.headers.value(header)));
            QCOMPARE(preview.scheme(), QStringLiteral("http"));
            QCOMPARE(preview.port(), m_service.port());
            QVERIFY(preview.path().contains(id));
            const Answer png = get(preview);
            QCOMPARE(png.status, 200);
            QCOMPARE(png.contentType, QByteArray("image/png"));
            const QImage image = QImage::fromData(png.body, "PNG");
            QVERIFY(!image.isNull());
            QVERIFY(image.width() >= 400);
        }

        // The -raw option keeps the order in which the text was written to the PDF instead of
        // working it out from positions on the page. simplified() turns line and page breaks into
        // single spaces, and left() cuts the result to the expected length: for "Snow is frozen
        // rain." only the first 20 characters are compared.
        if (m_havePdfTools)
            QCOMPARE(ServiceClient::pdfTool(QStringLiteral("pdftotext"), answer.body, {QStringLiteral("-raw")}).simplified().left(expectedText.size()), expectedText);
        // The service may delete the upload a moment after it has answered, so this polls for a
        // while instead of looking once.
        QTRY_COMPARE(m_service.uploadFiles(), QStringList());
    }

    // Pairs each value of the font setting with the name its typeface has inside the PDF. PDF font
    // names hold no spaces, hence "WorkSans".
    void embedsTheChosenTypeface_data()
    {
        QTest::addColumn<QByteArray>("font");
        QTest::addColumn<QString>("embedded");
        QTest::addRow("sans is Work Sans") << QByteArray("sans") << "WorkSans";
        QTest::addRow("serif is PT Serif") << QByteArray("serif") << "PTSerif";
        QTest::addRow("hyperlegible is Atkinson Hyperlegible") << QByteArray("hyperlegible") << "AtkinsonHyperlegible";
        QTest::addRow("lexend is Lexend") << QByteArray("lexend") << "Lexend";
        QTest::addRow("dyslexic is OpenDyslexic") << QByteArray("dyslexic") << "OpenDyslexic";
    }
    void embedsTheChosenTypeface()
    {
        QFETCH(QByteArray, font);
        QFETCH(QString, embedded);
        if (!m_havePdfTools)
            QSKIP("pdffonts is not installed");
        Fields fields = ServiceClient::kDefaultFields;
        // Relies on the font being the last of the default fields. Other tests rely on the font
        // size being first and the arc radius second, so a change to that order breaks them.
        fields.last().second = font;
        const Answer answer = upload(QStringLiteral("a.txt"), "A short line of text.", fields);
        QCOMPARE(answer.status, 201);
        const QString fonts = ServiceClient::pdfTool(QStringLiteral("pdffonts"), answer.body);
        // An embedded font's name often has a subset tag before it and a style after it, as in
        // "ABCDEF+WorkSans-Regular", so the name is searched for and not compared whole.
        QVERIFY2(fonts.contains(embedded), qPrintable(fonts));
        QVERIFY2(fonts.contains(QStringLiteral("yes")), qPrintable(fonts)); // embedded
    }

    // Converts the same text at 10 and at 24 points and compares the page counts. This shows that
    // the font size reaches the layout without fixing a page count that any change in layout would
    // upset.
    void largerTextTakesMorePages()
    {
        if (!m_havePdfTools)
            QSKIP("pdfinfo is not installed");
        QByteArray text;
        for (int i = 0; i < 40; ++i)
            text += "This sentence is one of many that fill the page with ordinary words. ";
        auto pagesAt = [&](const QByteArray& size) {
            Fields fields = ServiceClient::kDefaultFields;
            fields[0].second = size;
            const Answer answer = upload(QStringLiteral("long.txt"), text, fields);
            static const QRegularExpression pages(QStringLiteral(R"(Pages:\s+(\d+))"));
            // For a line such as "Pages:   3" this gives 3. If the upload failed or the tool
            // printed nothing, the capture is empty and toInt() gives 0, which the checks below
            // turn into a failure.
            return pages.match(ServiceClient::pdfTool(QStringLiteral("pdfinfo"), answer.body)).captured(1).toInt();
        };
        const int small = pagesAt("10.0");
        const int large = pagesAt("24.0");
        QVERIFY(small >= 1);
        QVERIFY2(large > small, qPrintable(QStringLiteral("%1 vs %2").arg(large).arg(small)));
    }

    // The last column says whether the refusal carries a document id. In these rows the 422
    // answers do, since the upload was taken in before its content or settings were turned down;
    // the 400, 413 and 415 answers do not.
    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<bool>("withFilePart");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("identified");

        const QByteArray text("Some words.");
        // Returns the default settings with one value replaced, so that a row is wrong in a single
        // respect. A misspelt name changes nothing, and the row then fails because the upload is
        // accepted.
        auto with = [](QByteArray name, QByteArray value) {
            Fields fields = ServiceClient::kDefaultFields;
            for (auto& field : fields) {
                if (field.first == name)
                    field.second = value;
            }
            return fields;
        };
        QTest::addRow("no file part") << "" << QByteArray() << ServiceClient::kDefaultFields << false << 400 << false;
        QTest::addRow("file part without a name") << "" << text << ServiceClient::kDefaultFields << true << 400 << false;
        QTest::addRow("empty file") << "empty.txt" << QByteArray() << ServiceClient::kDefaultFields << true << 422 << true;
        QTest::addRow("extension outside the list") << "essay.rtf" << text << ServiceClient::kDefaultFields << true << 415 << false;
        QTest::addRow("no extension") << "README" << text << ServiceClient::kDefaultFields << true << 415 << false;
        QTest::addRow(".pdf that is not a PDF") << "fake.pdf" << text << ServiceClient::kDefaultFields << true << 422 << true;
        QTest::addRow(".png that is a PDF") << "fake.png" << DocumentFixtures::brokenPdf() << ServiceClient::kDefaultFields << true
                                            << 422 << true;
        // The length is given because the data holds zero bytes: 4 control bytes and the 7 letters
        // of "garbage" make 11. Without it QByteArray would stop at the first zero and keep a
        // single byte.
        QTest::addRow("binary .txt") << "data.txt" << QByteArray("\x01\x00\x02\x00garbage", 11) << ServiceClient::kDefaultFields
                                     << true << 422 << true;
        QTest::addRow(".docx that is a PDF") << "essay.docx" << DocumentFixtures::brokenPdf() << ServiceClient::kDefaultFields
                                             << true << 422 << true;
        QTest::addRow(".docx that is a plain ZIP")
            << "essay.docx" << PackagedDocuments::zip({{QStringLiteral("notes.txt"), text}})
            << ServiceClient::kDefaultFields << true << 422 << true;
        QTest::addRow("Word document locked with a password") << "locked.docx" << PackagedDocuments::encryptedDocx()
                                                              << ServiceClient::kDefaultFields << true << 422 << true;
        // 50 MiB of one repeated byte packs into a small file. The answer must be 422 and not 413,
        // so it is the unpacking that has to be bounded here, not the size of the upload.
        QTest::addRow("Word document that unpacks beyond the bounds")
            << "bomb.docx"
            << PackagedDocuments::understated(
                   PackagedDocuments::zip({{QStringLiteral("_rels/.rels"), QByteArray(50 * 1024 * 1024, ' ')}}), 100)
            << ServiceClient::kDefaultFields << true << 422 << true;
        // The package is otherwise a complete document, so the entry whose path leads upwards is
        // the only reason to refuse it.
        QTest::addRow("OpenDocument with an entry that climbs out")
            << "escape.odt"
            << PackagedDocuments::zip(PackagedDocuments::odtEntries("<text:p>Words.</text:p>")
                                          << qMakePair(QStringLiteral("../../evil.sh"), QByteArray("x")),
                                      true)
            << ServiceClient::kDefaultFields << true << 422 << true;
        // The reading order names an item "gone" that the empty manifest doesn't define, so there
        // is no chapter to read.
        QTest::addRow("EPUB whose spine points nowhere")
            << "book.epub"
            << PackagedDocuments::zip(PackagedDocuments::epubEntries(
                                          "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><manifest/>"
                                          "<spine><itemref idref=\"gone\"/></spine></package>",
                                          {}),
                                      true)
            << ServiceClient::kDefaultFields << true << 422 << true;
        QTest::addRow("encrypted PDF") << "locked.pdf" << DocumentFixtures::encryptedPdf() << ServiceClient::kDefaultFields << true
                                       << 422 << true;
        QTest::addRow("broken PDF") << "broken.pdf" << DocumentFixtures::brokenPdf() << ServiceClient::kDefaultFields << true << 422
                                    << true;
        // The file itself fits the upload limit, but 30000 x 30000 is 900 million pixels, about
        // 3.6 GB at 4 bytes each, so it must be refused without being decoded in full.
        QTest::addRow("picture that decodes to 30000 x 30000") << "huge.png" << DocumentFixtures::hugePicture()
                                                               << ServiceClient::kDefaultFields << true << 422 << true;
        // Unlike the empty file above, this one has bytes in it, but they are all white space and
        // leave nothing to set.
        QTest::addRow("text file with no text") << "blank.txt" << QByteArray(" \n\t\n  \n") << ServiceClient::kDefaultFields << true
                                                << 422 << true;
        QTest::addRow("picture with no text") << "blank.png" << DocumentFixtures::blankPicture() << ServiceClient::kDefaultFields
                                              << true << 422 << true;
        QTest::addRow("font size not a number") << "a.txt" << text << with("font_size", "large") << true << 422 << true;
        // Lies just below the lowest radius allowed, 400, so a check that rounds first would let
        // it through.
        QTest::addRow("arc radius below range") << "a.txt" << text << with("arc_radius", "399.9") << true << 422
                                                << true;
        QTest::addRow("line spacing above range") << "a.txt" << text << with("line_spacing", "3.5") << true << 422
                                                  << true;
        // Many number parsers accept "inf" as a number, so a test for "is it a number" is not
        // enough to catch it.
        QTest::addRow("page width not finite") << "a.txt" << text << with("page_width", "inf") << true << 422 << true;
        QTest::addRow("unknown font") << "a.txt" << text << with("font", "comic") << true << 422 << true;
        // A name with a path in it is refused outright, not cut down to its last part. The next
        // row does the same with backslashes, which separate folders on Windows.
        QTest::addRow("file name with a path") << "../../etc/passwd.txt" << text << ServiceClient::kDefaultFields << true << 400
                                               << false;
        QTest::addRow("file name with a backslash path") << "..\\..\\boot.txt" << text << ServiceClient::kDefaultFields << true
                                                         << 400 << false;
        QTest::addRow("file name that is ..") << ".." << text << ServiceClient::kDefaultFields << true << 400 << false;
        QTest::addRow("upload over the limit") << "big.txt" << QByteArray(3 * 1024 * 1024, 'a') << ServiceClient::kDefaultFields
                                               << true << 413 << false;
    }
    // Sends one bad upload and checks that the refusal is JSON with readable messages, that no
    // upload stays on disk and that the service still answers afterwards.
    void refusesBadInput()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(Fields, fields);
        QFETCH(bool, withFilePart);
        QFETCH(int, status);
        QFETCH(bool, identified);

        const Answer answer = finish(post(fields, fileName, content, withFilePart));
        QCOMPARE(answer.status, status);
        QVERIFY2(answer.contentType.startsWith("application/json"), answer.contentType);
        const QStringList errors = answer.errors();
        QVERIFY2(!errors.isEmpty(), answer.body);
        // A length over 10 asks for a sentence a user can read, not a bare code or word.
        for (const QString& message : errors)
            QVERIFY(message.size() > 10);
        QCOMPARE(answer.headers.contains("x-document-id"), identified);
        // No arced document came of it, so none may be announced. The preview of the original can
        // still be there, as a later test shows.
        QVERIFY(!answer.headers.contains("x-translated-preview-path"));
        QTRY_COMPARE(m_service.uploadFiles(), QStringList());
        QVERIFY(serviceAnswers());
    }

    // Two settings are wrong at once, one not a number and one out of range. Both must be reported
    // in a single answer and in the order of the fields, so a user can correct them together.
    void reportsEveryBadSetting()
    {
        Fields fields = ServiceClient::kDefaultFields;
        fields[0].second = "abc";
        fields[1].second = "5000";
        const Answer answer = upload(QStringLiteral("a.txt"), "Words.", fields);
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.errors(), QStringList({QStringLiteral("The font size must be a number."),
                                               QStringLiteral("The arc radius must be between 400 and 1200.")}));
    }

    // Sends the file with no settings at all. A missing field is not an error, unlike a field with
    // a bad value.
    void missingSettingsTakeTheirDefaults()
    {
        const Answer answer = upload(QStringLiteral("a.txt"), "Words on a page.", {});
        QCOMPARE(answer.status, 201);
    }

    // A blank picture can be drawn but holds no text, so the conversion fails only after the
    // original's preview was made. The 422 answer must still give that preview's address, and the
    // picture must be there.
    void failureAfterTheOriginalWasSeenKeepsItsPreview()
    {
        const Answer answer = upload(QStringLiteral("blank.png"), DocumentFixtures::blankPicture());
        QCOMPARE(answer.status, 422);
        const QUrl preview(QString::fromLatin1(answer.headers.value("x-original-preview-path")));
        QVERIFY(preview.isValid());
        QCOMPARE(get(preview).status, 200);
    }

    // Only the headers are sent, announcing 50 MiB. The body never follows, so a service that
    // waited for it would run into its time limit and answer 408 instead of 413.
    void refusesDeclaredOversizeBeforeReadingIt()
    {
        const QByteArray head = "POST /api/v1/documents HTTP/1.1\r\nHost: test\r\n"
                                "Content-Type: multipart/form-data; boundary=XyZ\r\n"
                                "Content-Length: 52428800\r\n\r\n";
        const ServiceClient::RawExchange raw = m_client.exchange(head);
        QCOMPARE(statusOf(raw.received), 413);
        QVERIFY(raw.closedByServer);
        QVERIFY(raw.received.contains("\"errors\""));
        QVERIFY(raw.elapsedMs < 5000);
    }

    // The size limit must hold on other addresses too, even for a GET, where a body has no use.
    // Here 10 MiB are announced and none sent.
    void refusesLargeBodyOutsideUploads()
    {
        const QByteArray head = "GET /api/v1/app/latest HTTP/1.1\r\nHost: test\r\nContent-Length: 10485760\r\n\r\n";
        const ServiceClient::RawExchange raw = m_client.exchange(head);
        QCOMPARE(statusOf(raw.received), 413);
        QVERIFY(raw.elapsedMs < 5000);
    }

    // A chunked request doesn't announce its size, so the service has to count the bytes as they
    // arrive and stop once they pass the limit.
    void refusesOversizeChunkedUpload()
    {
        const QByteArray head = "POST /api/v1/documents HTTP/1.1\r\nHost: test\r\n"
                                "Content-Type: multipart/form-data; boundary=XyZ\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n";
        QByteArray part = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"big.txt\"\r\n"
                          "Content-Type: text/plain\r\n\r\n";
        part += QByteArray(3 * 1024 * 1024, 'a');
        QByteArray body;
        // Each chunk is its length in hex, a line break, the data and another line break. The part
        // is 3145828 bytes, which makes 48 chunks of 65536 bytes headed "10000" and a last one of
        // 100 headed "64". The closing chunk of length zero is left out, so the refusal cannot
        // depend on the request ending.
        for (qsizetype at = 0; at < part.size(); at += 65536) {
            const QByteArray chunk = part.mid(at, 65536);
            body += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        const ServiceClient::RawExchange raw = m_client.exchange(head, body);
        QCOMPARE(statusOf(raw.received), 413);
        QVERIFY(raw.received.contains("\"errors\""));
        QTRY_COMPARE(m_service.uploadFiles(), QStringList());
    }

    void refusesRequestThatIsNotAForm()
    {
        QNetworkRequest request(m_service.url(QStringLiteral("/api/v1/documents")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        const Answer answer = finish(m_client.network().post(request, QByteArray("just text")));
        QCOMPARE(answer.status, 400);
        QVERIFY(!answer.errors().isEmpty());
    }

    // Each row gives what is sent at once, what follows, and the size and spacing of the pieces it
    // is sent in.
    void stopsAClientThatSendsTooSlowly_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("intervalMs");

        const QByteArray upload = "POST /api/v1/documents HTTP/1.1\r\nHost: test\r\n"
                                  "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: 4000\r\n\r\n";
        const QByteArray part = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\n"
            + QByteArray(3000, 'a');
        // The body is 3072 bytes, so at 4 bytes every 300 ms it would take almost four minutes.
        // Something arrives all the time, so a limit on silence alone would never fire; the
        // deadline has to cover the whole request.
        QTest::addRow("body trickling in") << upload << part << 4 << 300;
        QTest::addRow("body stalled") << upload << part.left(200) << 0 << 0;
        // The head is empty here because the headers themselves are what comes slowly. They never
        // reach the blank line that ends them.
        QTest::addRow("headers trickling in") << QByteArray() << QByteArray("GET /api/v1/app/latest HTTP/1.1\r\nX-A: "
                                                                            + QByteArray(400, 'b'))
                                              << 2 << 300;
    }
    // Plays a slow client and, while it is still connected, times an ordinary request. The slow
    // one must be cut off and the other served without delay.
    void stopsAClientThatSendsTooSlowly()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(int, pieceSize);
        QFETCH(int, intervalMs);

        // An ordinary request beside the slow client must not wait for it.
        qint64 ordinary = -1;
        const ServiceClient::RawExchange raw = m_client.exchange(head, body, pieceSize, intervalMs,
                                         [&] { ordinary = m_client.timeOfOrdinaryRequest(); });
        QVERIFY(ordinary >= 0);
        // The bound is below the 3 second deadline, so a request held up until the slow client was
        // dropped would be likely to miss it.
        QVERIFY2(ordinary < 2000, qPrintable(QString::number(ordinary)));
        QVERIFY(raw.closedByServer);
        // The deadline is 3 s for the whole request.
        QVERIFY2(raw.elapsedMs < 6000, qPrintable(QString::number(raw.elapsedMs)));
        // When the headers never finished there is no complete request to answer, so that row only
        // asks for the connection to be closed.
        if (!head.isEmpty()) {
            QCOMPARE(statusOf(raw.received), 408);
        }
        QTRY_COMPARE(m_service.uploadFiles(), QStringList());
        QVERIFY(serviceAnswers());
    }

    // Without options the service names version 1.0.0 and no download address. A second service,
    // started with both options, must repeat them as given.
    void announcesTheLatestVersion()
    {
        const Answer answer = get(m_service.url(QStringLiteral("/api/v1/app/latest")));
        QCOMPARE(answer.status, 200);
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        QCOMPARE(body.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.0"));
        // The key must be present and hold a JSON null. Checking both separately shows whether the
        // key went missing or got a value.
        QVERIFY(body.contains(QStringLiteral("url")));
        QVERIFY(body.value(QStringLiteral("url")).isNull());

        ServiceProcess announcing({QStringLiteral("--latest-version"), QStringLiteral("1.4.0"),
                                   QStringLiteral("--download-url"), QStringLiteral("https://example.org/zivo")});
        QVERIFY(announcing.start());
        const QJsonObject announced =
            QJsonDocument::fromJson(get(announcing.url(QStringLiteral("/api/v1/app/latest"))).body).object();
        QCOMPARE(announced.value(QStringLiteral("version")).toString(), QStringLiteral("1.4.0"));
        QCOMPARE(announced.value(QStringLiteral("url")).toString(), QStringLiteral("https://example.org/zivo"));
    }

    void unknownAddressesAnswerWithJson_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addRow("preview of an unknown document") << "/previews/0123456789abcdef0123456789abcdef.arced.png"
                                                        << 404;
        // Decoded, this name reads "../../etc/passwd.arced.png". It must get the same 404 as any
        // other unknown preview.
        QTest::addRow("preview name that is not an id") << "/previews/..%2F..%2Fetc%2Fpasswd.arced.png" << 404;
        QTest::addRow("translated preview of an unknown document")
            << "/previews/0123456789abcdef0123456789abcdef.translated.png" << 404;
        QTest::addRow("unknown route") << "/api/v2/anything" << 404;
    }
    void unknownAddressesAnswerWithJson()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        // The address is put together as text because QUrl::setPath() would by default encode the
        // percent signs again, turning "%2F" into "%252F", and the service would see a different
        // name.
        const Answer answer = get(QUrl(m_service.url(QString()).toString() + path, QUrl::TolerantMode));
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.errors().isEmpty());
    }

    void translatedPreviewAnswersAtItsOlderAddressToo()
    {
        // Library entries stored before the translated preview's address
        // said "translated" hold the ".arced.png" one.
        const Answer answer = upload(QStringLiteral("notes.txt"), "A line of text to arc.\n\nAnd another one.");
        QCOMPARE(answer.status, 201);
        const QUrl translated(QString::fromLatin1(answer.headers.value("x-translated-preview-path")));
        QVERIFY2(translated.path().endsWith(QStringLiteral(".translated.png")), qPrintable(translated.toString()));
        QUrl older = translated;
        older.setPath(translated.path().replace(QStringLiteral(".translated.png"), QStringLiteral(".arced.png")));
        const Answer now = get(translated);
        const Answer before = get(older);
        QCOMPARE(now.status, 200);
        QCOMPARE(before.status, 200);
        QCOMPARE(before.contentType, QByteArray("image/png"));
        // Equal bytes show that both addresses lead to the same picture, not just to two that
        // exist.
        QCOMPARE(before.body, now.body);
    }

    // Starts a second process by hand on the port and data directory already in use. It must end
    // by itself with code 1 and a message, neither crashing nor hanging, and the first service
    // must go on answering.
    void secondServiceOnTheSamePortFailsToStart()
    {
        QProcess second;
        second.start(ServiceProcess::program(),
                     {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_service.port()),
                      QStringLiteral("--data-dir"), m_service.dataDir()});
        QVERIFY(second.waitForFinished(20'000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("cannot listen"));
        QVERIFY(serviceAnswers());
    }

    // Puts files in the data directory of a service that isn't running yet, then starts it and
    // sees which are left. An old preview and an old upload must go, and a new preview must stay.
    void removesExpiredFilesAtStart()
    {
        ServiceProcess service;
        QDir(service.dataDir()).mkpath(QStringLiteral("previews"));
        QDir(service.dataDir()).mkpath(QStringLiteral("uploads"));
        const QString old = service.dataDir() + QStringLiteral("/previews/0123456789abcdef0123456789abcdef.arced.png");
        const QString stale = service.dataDir() + QStringLiteral("/uploads/0123456789abcdef0123456789abcdef.upload");
        const QString fresh = service.dataDir() + QStringLiteral("/previews/fedcba9876543210fedcba9876543210.arced.png");
        for (const QString& path : {old, stale, fresh}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("png");
        }
        for (const QString& path : {old, stale}) {
            QFile file(path);
            // Setting the time needs an open file. ReadWrite leaves the content alone, where
            // WriteOnly would empty the file. The time is set in a second loop, after the first
            // has closed the files, so that no later write makes them new again.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        }
        QVERIFY(service.start());
        QVERIFY(!QFile::exists(old));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(fresh));
    }

    // Posts all eight before waiting for any, so their conversions can overlap. Each has its own
    // text and file name, and each must succeed.
    void convertsEightDocumentsAtOnce()
    {
        std::vector<QNetworkReply*> replies;
        for (int i = 0; i < 8; ++i) {
            const QByteArray text = "Document number " + QByteArray::number(i) + " has a few words to arc.";
            replies.push_back(post(ServiceClient::kDefaultFields, QStringLiteral("doc%1.txt").arg(i), text));
        }
        QSet<QByteArray> ids;
        for (QNetworkReply* reply : replies) {
            const Answer answer = finish(reply);
            QCOMPARE(answer.status, 201);
            ids.insert(answer.headers.value("x-document-id"));
        }
        // A set drops duplicates, so a size of 8 proves that no two documents shared an id.
        // Missing headers would show up too, since empty values fall together into one.
        QCOMPARE(ids.size(), 8);
        QTRY_COMPARE(m_service.uploadFiles(), QStringList());
    }
};

// Supplies main(), which finds the tests through the class's meta-object. The include after it
// brings in that generated code, which is needed here because a class with Q_OBJECT is declared in
// a .cpp file.
QTEST_MAIN(TestArcService)
#include "tst_ArcService.moc"
