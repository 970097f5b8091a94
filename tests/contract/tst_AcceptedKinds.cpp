/*
 * Checks that a path's extension alone decides its media type and document kind, whatever its
 * case. byFileName_data() fills a table of paths with the two expected answers, and byFileName()
 * runs once per row and puts the path to the lookups of AcceptedKinds. A path that is not accepted
 * is written as an empty media type with kind -1. No file is created for the paths, and the test
 * runs without an application object.
 */
#include "AcceptedKinds.h"

#include <QTest>

/// The accepted kinds by file name: the media type the app sends each
/// extension as and the kind the service reads it as.
class TestAcceptedKinds : public QObject {
    Q_OBJECT

private slots:
    void byFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<int>("kind");
        // Must stay below the number of every kind used here, since byFileName() reads kind >= 0
        // as accepted.
        constexpr int none = -1;
        const auto kind = [](DocumentKind k) { return int(k); };
        QTest::addRow("markdown in capitals") << "/home/ada/README.MD" << "text/plain" << kind(DocumentKind::Markdown);
        QTest::addRow("plain text") << "notes.txt" << "text/plain" << kind(DocumentKind::PlainText);
        QTest::addRow("markdown, long form") << "notes.markdown" << "text/plain" << kind(DocumentKind::Markdown);
        QTest::addRow("plain text, long form") << "notes.Text" << "text/plain" << kind(DocumentKind::PlainText);
        QTest::addRow("htm") << "page.htm" << "text/html" << kind(DocumentKind::Html);
        QTest::addRow("html") << "page.Html" << "text/html" << kind(DocumentKind::Html);
        // The folder has a dot too, so cutting at the first dot of the path would give the wrong
        // extension.
        QTest::addRow("pdf") << "/tmp/a.b/report.pdf" << "application/pdf" << kind(DocumentKind::Pdf);
        QTest::addRow("png") << "scan.png" << "image/png" << kind(DocumentKind::Picture);
        QTest::addRow("jpg") << "scan.jpg" << "image/jpeg" << kind(DocumentKind::Picture);
        QTest::addRow("jpeg") << "scan.JPEG" << "image/jpeg" << kind(DocumentKind::Picture);
        QTest::addRow("tif") << "scan.tif" << "image/tiff" << kind(DocumentKind::Picture);
        QTest::addRow("tiff") << "scan.tiff" << "image/tiff" << kind(DocumentKind::Picture);
        QTest::addRow("docx") << "Essay.DOCX"
                              << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                              << kind(DocumentKind::WordDocument);
        QTest::addRow("odt") << "minutes.odt" << "application/vnd.oasis.opendocument.text"
                             << kind(DocumentKind::OpenDocumentText);
        QTest::addRow("epub") << "novel.epub" << "application/epub+zip" << kind(DocumentKind::Epub);
        QTest::addRow("webp is unknown") << "photo.webp" << QString() << none;
        QTest::addRow("doc is unknown") << "old.doc" << QString() << none;
        QTest::addRow("no extension") << "README" << QString() << none;
        // The only dot belongs to the folder; the file itself has no extension.
        QTest::addRow("dot only in a folder name") << "/tmp/archive.pdf/README" << QString() << none;
        QTest::addRow("trailing dot") << "notes." << QString() << none;
    }
    void byFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, mediaType);
        QFETCH(int, kind);
        QCOMPARE(AcceptedKinds::mediaTypeOf(path).value_or(QString()), mediaType);
        // An absent kind becomes -1, so that it compares with the row's int.
        QCOMPARE(AcceptedKinds::kindOf(path) ? int(*AcceptedKinds::kindOf(path)) : -1, kind);
        // Ties the list to the lookups: README.MD must yield an entry of extensions(), while
        // "notes." must yield something not in it.
        QCOMPARE(AcceptedKinds::extensions().contains(AcceptedKinds::extensionOf(path)), kind >= 0);
    }
};

QTEST_APPLESS_MAIN(TestAcceptedKinds)
#include "tst_AcceptedKinds.moc"
