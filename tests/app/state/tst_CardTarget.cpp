/*
 * Checks which target a queued file's card resolves to, and what opening it hands to the
 * navigator. A library with two entries, one with a PDF and one without, is filled once and then
 * only read. The table test runs status and document id through CardTarget::of(), where an empty
 * optional means the click opens nothing. The last test opens a real target and reads the push
 * request from a signal spy instead of showing a screen.
 */
#include "CardTarget.h"
#include "FakeNativeServices.h"
#include "LibraryRepository.h"
#include "Navigator.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a ready one-page text entry whose title and file name derive from the id, so "with-pdf"
// gives "with-pdf.txt". The values go by position, so a change in the field order of Conversion
// has to be followed here. The second value is the id's hash as hex, padded with zeros to 64
// characters.
Conversion entry(const QString& id, std::optional<QString> pdfPath)
{
    return Conversion{id,
                      QStringLiteral("%1").arg(qHash(id), 64, 16, QLatin1Char('0')),
                      id + QStringLiteral(".txt"),
                      SourceType::text,
                      1,
                      QDateTime::currentDateTime(),
                      ConversionStatus::ready,
                      QStringLiteral("1 KB"),
                      id + QStringLiteral(".txt"),
                      {},
                      std::move(pdfPath),
                      std::nullopt,
                      QStringLiteral("http://127.0.0.1:9/") + id + QStringLiteral("-original.png")};
}

// Only status and document id vary; id, path and name are fixed, so two calls with the same
// arguments describe the same file.
QueuedFile file(QueuedFileStatus status, std::optional<QString> documentId)
{
    QueuedFile queued;
    queued.id = QStringLiteral("file-3");
    queued.path = QStringLiteral("/tmp/notes.txt");
    queued.name = QStringLiteral("notes.txt");
    queued.status = status;
    queued.documentId = std::move(documentId);
    return queued;
}

} // namespace

/// What a click on a queued file's card opens, judged against the library.
class TestCardTarget : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first, while its folder still exists.
    std::unique_ptr<LibraryRepository> m_library;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The fake services go in before the library is built, so nothing the library does can
        // reach the real ones.
        NativeServices::install(std::make_shared<FakeNativeServices>());
        m_library = std::make_unique<LibraryRepository>(m_dir.path());
        // waitFor() blocks until the entry has been added, so the rows below can rely on finding
        // it.
        QCoro::waitFor(m_library->add(entry(QStringLiteral("with-pdf"), m_dir.filePath(QStringLiteral("a.pdf")))));
        QCoro::waitFor(m_library->add(entry(QStringLiteral("without-pdf"), std::nullopt)));
    }

    void opens_data()
    {
        QTest::addColumn<QueuedFileStatus>("status");
        QTest::addColumn<QString>("documentId");
        QTest::addColumn<QString>("opens");

        // An empty "opens" means no target is expected. While processing, even an id that has a
        // PDF in the library opens nothing.
        QTest::addRow("processing") << QueuedFileStatus::processing << QStringLiteral("with-pdf") << QString();
        QTest::addRow("failed, without a document id")
            << QueuedFileStatus::failed << QString() << QStringLiteral("failure");
        QTest::addRow("failed, with a document id")
            << QueuedFileStatus::failed << QStringLiteral("with-pdf") << QStringLiteral("failure");
        QTest::addRow("done, entry with a PDF") << QueuedFileStatus::done << QStringLiteral("with-pdf")
                                                << QStringLiteral("compare");
        QTest::addRow("done, entry without a PDF") << QueuedFileStatus::done << QStringLiteral("without-pdf")
                                                   << QString();
        // No entry was ever added under this id, so the lookup fails as it would for a document
        // that has since left the library.
        QTest::addRow("done, entry gone") << QueuedFileStatus::done << QStringLiteral("replaced") << QString();
        QTest::addRow("done, without a document id") << QueuedFileStatus::done << QString() << QString();
    }
    void opens()
    {
        QFETCH(QueuedFileStatus, status);
        QFETCH(QString, documentId);
        QFETCH(QString, opens);
        // The table holds plain strings, so an empty one stands for "no document id" and is turned
        // into nullopt here.
        const QueuedFile queued = file(status, documentId.isEmpty() ? std::nullopt : std::optional(documentId));

        const std::optional<CardTarget> target = CardTarget::of(queued, *m_library);
        QCOMPARE(target.has_value(), !opens.isEmpty());
        if (!target)
            return;
        // A target carries either the failed file or the library entry, never both; each branch
        // also checks that the other side is empty.
        if (opens == u"failure") {
            QCOMPARE(target->failed, queued);
            QCOMPARE(target->entry, std::nullopt);
        } else {
            QCOMPARE(target->entry, m_library->find(documentId));
            QCOMPARE(target->failed, std::nullopt);
        }
    }

    void theCompareScreenGetsTheEntrysFields()
    {
        // The spy must exist before open() is called, since it records only signals emitted after
        // its construction. Its arguments are the screen's URL, the property map and a flag, in
        // that order.
        QSignalSpy pushes(&Navigator::instance(), &Navigator::pushRequested);
        CardTarget::of(file(QueuedFileStatus::done, QStringLiteral("with-pdf")), *m_library)->open(nullptr);
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(pushes.at(0).at(0).toString(), Navigator::screenUrl(Navigator::Screen::compare).toString());
        const QVariantMap properties = pushes.at(0).at(1).toMap();
        QCOMPARE(properties.value(QStringLiteral("title")).toString(), QStringLiteral("with-pdf.txt"));
        QCOMPARE(properties.value(QStringLiteral("pdfPath")).toString(), m_dir.filePath(QStringLiteral("a.pdf")));
        QCOMPARE(properties.value(QStringLiteral("documentId")).toString(), QStringLiteral("with-pdf"));
        // The same rule as a book of the library: a preview that is not there is not given.
        QVERIFY(!properties.contains(QStringLiteral("previewUrl")));
        QCOMPARE(properties.value(QStringLiteral("originalPreviewUrl")).toString(),
                 QStringLiteral("http://127.0.0.1:9/with-pdf-original.png"));
        QCOMPARE(pushes.at(0).at(2).toBool(), false);
    }
};

QTEST_GUILESS_MAIN(TestCardTarget)
#include "tst_CardTarget.moc"
