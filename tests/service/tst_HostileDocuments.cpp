// Hostile documents against the real larkmoor-arcd: every input that once
// crashed, hung or flooded a reader (the fuzzers' reproducers, small files
// in tests/fuzz/reproducers) is answered cleanly, as a sound arced PDF or a
// clear refusal, and the service stays up within bounded memory.

#include "SanitizerBuild.h"
#include "ServiceClient.h"
#include "ServiceProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

namespace {

// LARKMOOR_REPRODUCERS_DIR must expand to a string literal, because QStringLiteral pastes its own
// prefix onto it.
const QString kReproducers = QStringLiteral(LARKMOOR_REPRODUCERS_DIR);

// Takes a path relative to kReproducers, such as "Html/nested-300-divs.html". A file that cannot
// be opened gives the same empty array as an empty file, so a caller that must tell a missing
// reproducer has to check for emptiness.
QByteArray reproducer(const QString& name)
{
    QFile file(kReproducers + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A figure of the process's memory in MB, from the kernel: "VmHWM" the
/// most it has held at once, "VmRSS" what it holds now.
qint64 memoryMegabytes(qint64 pid, const QByteArray& field)
{
    // The proc file exists only while the process lives, so a service that has ended gives -1
    // here.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line reads like "VmRSS:   409600 kB": what follows the colon is trimmed to "409600 kB",
    // split at the space, and 409600 / 1024 gives 400 MB. The division rounds down.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() / 1024;
    }
    // No line carried the field. Callers ask for a figure above 0, so -1 fails their check instead
    // of passing as a small amount.
    return -1;
}

} // namespace

// One service process is started in initTestCase and shared by the tests after it, so what one
// document does to it is still there for the next. Qt Test runs the slots in the order they are
// declared, and heldBoundedMemoryThroughout relies on this: it must stay the last one. A slot
// ending in _data fills the table for the slot of the same name, which then runs once per row.
class TestHostileDocuments : public QObject {
    Q_OBJECT

private:
    // Declared before m_client, which is built from it: members are initialised in this order and
    // destroyed in the reverse one, so the client goes before the service.
    ServiceProcess m_service;
    ServiceClient m_client{m_service};

    // A plain request that involves no document. Asked at the end of each row, it pins a dead or
    // stuck service on the document that caused it, not on the next one.
    bool serviceAnswers() { return m_client.get(m_service.url(QStringLiteral("/api/v1/app/latest"))).status == 200; }
    // With -raw, pdftotext keeps the order in which the text was written to the PDF. simplified()
    // then turns each run of spaces and line breaks into one space, so an expected phrase may run
    // across the arced lines.
    static QString textOf(const ServiceClient::Answer& answer)
    {
        return ServiceClient::pdfTool(QStringLiteral("pdftotext"), answer.body, {QStringLiteral("-raw")}).simplified();
    }

private slots:
    void initTestCase()
    {
        // Checked first so that a missing program is reported with its path and not as a failed
        // start.
        QVERIFY2(QFile::exists(ServiceProcess::program()), qPrintable(ServiceProcess::program()));
        QVERIFY(m_service.start());
    }

    // Builds the rows from what lies on disk, so a new reproducer dropped into one of these
    // folders is tested without a change here.
    void everyReproducerIsAnsweredCleanly_data()
    {
        QTest::addColumn<QString>("name");
        // The folders of the harnesses that read whole uploads; the others
        // hold parts of documents or of the app's files.
        for (const char* folder : {"WordDocument", "OpenDocument", "Epub", "Html", "Markdown", "PlainText", "Pdf",
                                   "Picture"}) {
            // Without the Subdirectories flag the iterator takes only the files directly in the
            // folder.
            QDirIterator files(kReproducers + QLatin1Char('/') + QLatin1String(folder), QDir::Files);
            while (files.hasNext()) {
                const QString path = files.next();
                // The relative path labels the row and is also what reproducer() joins to
                // kReproducers again.
                const QString name = QDir(kReproducers).relativeFilePath(path);
                QTest::newRow(qPrintable(name)) << name;
            }
        }
    }
    void everyReproducerIsAnsweredCleanly()
    {
        QFETCH(QString, name);
        const QByteArray bytes = reproducer(name);
        // Stops a row whose file could not be read, which would otherwise test an empty upload.
        QVERIFY(!bytes.isEmpty());
        // section() with -1 keeps the last part of the path: "Epub/deep-chapter.epub" is uploaded
        // as "deep-chapter.epub".
        const auto answer = m_client.upload(name.section(QLatin1Char('/'), -1), bytes);
        // The right status is not known per file here, so both outcomes are allowed, each with its
        // own conditions: a PDF must hold text that can be extracted, a refusal must explain
        // itself.
        if (answer.status == 201) {
            QCOMPARE(answer.contentType, QByteArray("application/pdf"));
            QVERIFY(!textOf(answer).isEmpty());
        } else {
            // Only the 4xx range counts as a refusal; a 5xx status means the service itself failed
            // on the document.
            QVERIFY2(answer.status >= 400 && answer.status < 500, qPrintable(QString::number(answer.status)));
            QVERIFY2(QJsonDocument::fromJson(answer.body).isObject(), answer.body.constData());
            // The list must be known to hold something before first() is called on it in the next
            // check.
            QVERIFY(!answer.errors().isEmpty());
            QVERIFY(!answer.errors().first().isEmpty());
        }
        QVERIFY(serviceAnswers());
    }

    // Each row gives a reproducer, the exact status, the phrases that must appear and those that
    // must not. The values of a row have to follow the order and types of the columns.
    void answersEachHostileDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        // In the arced text, or in the refusal.
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("unexpected");

        const QString tooMuch = QStringLiteral("This document holds more than 4.2 million characters of text, too much "
                                               "to arc in one go. Please split it into smaller parts.");
        // Three notes get three numbers, and citations inside notes reuse them: note 2 cites 3 and
        // note 3 cites 2. A "[4]" would mean that a note was numbered again when it was met a
        // second time.
        QTest::newRow("footnote citing itself, endnotes citing each other")
            << "WordDocument/note-cites-itself.docx" << 201
            << QStringList{"Body text[1] and more[2]", "[1] Self [1]", "[2] First [3]", "[3] Second [2]"}
            << QStringList{"[4]"};
        // The 10,000 citations share number 1, so a "[2]" would show the note being repeated.
        QTest::newRow("one footnote cited 10,000 times")
            << "WordDocument/note-cited-10000-times.docx" << 201 << QStringList{"[1] word word"} << QStringList{"[2]"};
        // Finding the last number shows that the notes were kept up to the end.
        QTest::newRow("60,000 footnotes") << "WordDocument/sixty-thousand-notes.docx" << 201
                                          << QStringList{"[60000] n"} << QStringList{};
        QTest::newRow("Word run of 40 MB") << "WordDocument/forty-megabyte-run.docx" << 422 << QStringList{tooMuch}
                                           << QStringList{};
        QTest::newRow("OpenDocument paragraph of 40 MB")
            << "OpenDocument/forty-megabyte-paragraph.odt" << 422 << QStringList{tooMuch} << QStringList{};
        QTest::newRow("a million empty Word paragraphs")
            << "WordDocument/million-empty-paragraphs.docx" << 201 << QStringList{"Some text"} << QStringList{};
        // 2147483647 is the largest 32-bit signed integer, and counting one past it would wrap to
        // -2147483648. Neither may be printed; the items must read 1000000 and 1000001.
        QTest::newRow("Word list and outline at the largest integer")
            << "WordDocument/largest-list-number.docx" << 201
            << QStringList{"1000000. item 1000001. item Outline"} << QStringList{"2147483647", "-2147483648"};
        QTest::newRow("OpenDocument list and heading at the largest integer")
            << "OpenDocument/largest-list-number.odt" << 201 << QStringList{"1000000. item 1000001. item Outline"}
            << QStringList{"2147483647", "-2147483648"};
        // 4294967295 is the largest 32-bit unsigned number; here too the list must count from
        // 1000000.
        QTest::newRow("web page list at the largest number")
            << "Html/largest-list-start.html" << 201 << QStringList{"1000000. one 1000001. two"}
            << QStringList{"4294967295"};
        QTest::newRow("web page 300 elements deep")
            << "Html/nested-300-divs.html" << 201 << QStringList{"Before Deep text After"} << QStringList{};
        // Together with the row before, this brackets the limit of 1024 levels: 300 pass and 5000
        // are refused.
        QTest::newRow("web page 5000 elements deep")
            << "Html/nested-5000-divs.html" << 422
            << QStringList{"This web page nests its parts more than 1024 levels deep, too deep to read. It may be "
                           "damaged."}
            << QStringList{};
        QTest::newRow("book chapter 300 elements deep")
            << "Epub/deep-chapter.epub" << 201 << QStringList{"Deep chapter text"} << QStringList{};
        // The lists are empty because this row is checked by a count in
        // answersEachHostileDocument, which finds it by its file name. Renaming the file means
        // changing that check too.
        QTest::newRow("book listing one chapter 90 times")
            << "Epub/chapter-listed-90-times.epub" << 201 << QStringList{} << QStringList{};
        // Entities as such are no ground for refusal: one declared within the document must come
        // out as text. The refusals further down are for loops and runaway growth.
        QTest::newRow("Word entity declared inside") << "WordDocument/internal-entity.docx" << 201
                                                     << QStringList{"A-x-B"} << QStringList{};
        QTest::newRow("OpenDocument entity declared inside")
            << "OpenDocument/internal-entity.odt" << 201 << QStringList{"A-x-B"} << QStringList{};
        // The reference must be resolved while the declarations' own syntax, "ENTITY" and "]>",
        // stays out of the page.
        QTest::newRow("book chapter with its own declarations")
            << "Epub/internal-subset.epub" << 201 << QStringList{"Caf\u00e9 & named end"}
            << QStringList{"ENTITY", "]>"};
        QTest::newRow("Word document 300 levels deep")
            << "WordDocument/nested-300-deep.docx" << 422
            << QStringList{"This document nests its parts more than 256 levels deep, too deep to read. It may be "
                           "damaged; please save it again and try once more."}
            << QStringList{};
        // Shared by the three rows below: a reference loop and two ways of growing without bound
        // must end in the same refusal.
        const QString entityLoop = QStringLiteral("This document defines its text through entities that refer to "
                                                  "themselves or multiply without bound, so it cannot be read. It may "
                                                  "be damaged.");
        QTest::newRow("Word entities in a loop")
            << "WordDocument/entity-loop.docx" << 422 << QStringList{entityLoop} << QStringList{};
        QTest::newRow("Word entities multiplying a millionfold")
            << "WordDocument/entity-amplification.docx" << 422 << QStringList{entityLoop} << QStringList{};
        QTest::newRow("Word billion laughs")
            << "WordDocument/billion-laughs.docx" << 422 << QStringList{entityLoop} << QStringList{};
        // Nothing is read from the service's disk.
        QTest::newRow("Word entity naming a file") << "WordDocument/external-entity.docx" << 201
                                                   << QStringList{"Before"} << QStringList{"root:"};
        // "root:" opens the usual first line of /etc/passwd, so its absence shows that no such
        // file was pulled in. "Before after" standing side by side shows that the include left
        // nothing between them.
        QTest::newRow("Word XInclude of a file")
            << "WordDocument/xinclude.docx" << 201 << QStringList{"Before after"} << QStringList{"root:"};
        QTest::newRow("book chapter entity naming a file")
            << "Epub/external-entity.epub" << 201 << QStringList{"Before"} << QStringList{"root:"};
        QTest::newRow("Word part of 200 MB")
            << "WordDocument/two-hundred-megabyte-entry.docx" << 422
            << QStringList{"This document holds a part that unpacks to more than 48 MB, too much to arc in one go. "
                           "Please split it into smaller parts."}
            << QStringList{};
        // servesOthersWhileOneSpendsItsBudget and givesBackTheMemoryOfALargeDocument use this
        // reproducer again and rely on the same 422.
        QTest::newRow("Word markup beyond the memory budget")
            << "WordDocument/markup-beyond-memory.docx" << 422
            << QStringList{"This document needs more than 768 MB of memory to read, too much to arc in one go. Please "
                           "split it into smaller parts."}
            << QStringList{};
        QTest::newRow("OpenDocument note without a body")
            << "OpenDocument/note-without-body.odt" << 201 << QStringList{"Text[1] [1]"} << QStringList{};
    }
    void answersEachHostileDocument()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, unexpected);
        const auto answer = m_client.upload(name.section(QLatin1Char('/'), -1), reproducer(name));
        QCOMPARE(answer.status, status);
        // The place to look depends on the outcome: the text of the PDF for 201, otherwise the
        // error messages, one per line.
        const QString text = status == 201 ? textOf(answer) : answer.errors().join(QLatin1Char('\n'));
        // The failure message quotes only the first 400 characters, as a document such as the one
        // with 60,000 notes would flood the log.
        for (const QString& part : expected)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text.left(400)));
        for (const QString& part : unexpected)
            QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" in: ") + text.left(400)));
        // Text repeated for each of the 90 listings would give a count divisible by 90, which 1000
        // is not.
        if (name.endsWith(QLatin1String("chapter-listed-90-times.epub")))
            QCOMPARE(text.count(QStringLiteral("once.")), 1000);
        QVERIFY(serviceAnswers());
    }

    void servesOthersWhileOneSpendsItsBudget()
    {
        // post() is not waited for, so this upload can still be in work while the small one is
        // sent and answered.
        QNetworkReply* large = m_client.post(ServiceClient::kDefaultFields, QStringLiteral("large.docx"),
                                             reproducer(QStringLiteral("WordDocument/markup-beyond-memory.docx")));
        const auto small = m_client.upload(QStringLiteral("notes.md"), "# Notes\n\nA short page of notes.\n");
        QCOMPARE(small.status, 201);
        // The large document must still be refused for its size after the small one was served
        // beside it.
        const auto refused = ServiceClient::finish(large);
        QCOMPARE(refused.status, 422);
        QVERIFY(refused.errors().first().contains(QLatin1String("too much to arc in one go")));
        QVERIFY(serviceAnswers());
    }

    void givesBackTheMemoryOfALargeDocument()
    {
        if (kSanitized)
            QSKIP("The sanitizer's allocator keeps what is freed.");
        // The refusal is checked first, as it shows that the document reached its memory limit and
        // that there was something to give back.
        const auto answer = m_client.upload(QStringLiteral("large.docx"),
                                            reproducer(QStringLiteral("WordDocument/markup-beyond-memory.docx")));
        QCOMPARE(answer.status, 422);
        // The refused tree took 768 MB; the replica holds a small part of it afterwards.
        const qint64 held = memoryMegabytes(m_service.processId(), "VmRSS");
        QVERIFY2(held > 0 && held < 400, qPrintable(QStringLiteral("%1 MB").arg(held)));
    }

    // Last: the peak over all the documents above.
    void heldBoundedMemoryThroughout()
    {
        // The kernel's high-water mark does not fall when memory is freed, so one reading at the
        // end covers the documents before it. The bound of 3072 MB is four times one document's
        // 768 MB.
        const qint64 peak = memoryMegabytes(m_service.processId(), "VmHWM");
        QVERIFY(peak > 0);
        qInfo("peak memory of the service: %lld MB", peak);
        // One document's markup may take 768 MB; sanitizer builds take about
        // twice what a release build takes.
        QVERIFY2(peak < 3072, qPrintable(QStringLiteral("%1 MB").arg(peak)));
        QVERIFY(serviceAnswers());
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestHostileDocuments)
#include "tst_HostileDocuments.moc"
