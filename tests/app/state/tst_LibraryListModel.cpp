/*
 * Runs the list model against a real repository in a temporary folder, once with a working
 * database and once with one that cannot be opened. Entries go in through the repository, the
 * model loads them, and the tests read them back through its roles. Loading and removing are
 * coroutines that yield a success flag; QCoro::waitFor runs the event loop until each is done, so
 * the steps happen in strict order.
 */
#include "FakeNativeServices.h"
#include "LibraryListModel.h"
#include "LibraryRepository.h"

#include <QAbstractItemModelTester>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
Conversion entry(const QString& id, qint64 minutesAgo, std::optional<QString> pdfPath = std::nullopt)
{
    Conversion conversion;
    conversion.id = id;
    conversion.sourceHash = id + QStringLiteral("-digest");
    conversion.title = id + QStringLiteral(".pdf");
    conversion.sourceType = SourceType::image;
    // Counting back from now makes a larger minutesAgo an older entry, which is what the
    // newest-first order is checked against.
    conversion.createdAt = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    conversion.sizeLabel = QStringLiteral("12 KB");
    conversion.arcTitle = conversion.title;
    conversion.arcLines = QStringList{QStringLiteral("a line")};
    conversion.pdfPath = std::move(pdfPath);
    // previewUrl is left unset while the original's address is filled in, so a test can tell the
    // two roles apart.
    conversion.originalPreviewUrl = QStringLiteral("http://svc/") + id + QStringLiteral(".png");
    return conversion;
}

QStringList ids(const LibraryListModel& model)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row), LibraryListModel::IdRole).toString();
    return values;
}
} // namespace

class TestLibraryListModel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests, so the fake services are in place before a
    // repository or model exists.
    void initTestCase() { NativeServices::install(std::make_shared<FakeNativeServices>()); }

    void loadsNewestFirstAndReloadsAfterDeleting()
    {
        // Declared first so that the folder is removed last, after the model and repository that
        // use it are gone.
        QTemporaryDir dir;
        const QString pdfPath = QDir(dir.path()).filePath(QStringLiteral("old.pdf"));
        // An empty file is enough, as only its existence is checked. The temporary QFile closes it
        // at the end of the statement.
        QFile(pdfPath).open(QIODevice::WriteOnly);
        LibraryRepository library(dir.path());
        QCoro::waitFor(library.add(entry(QStringLiteral("old"), 10, pdfPath)));
        QCoro::waitFor(library.add(entry(QStringLiteral("new"), 1)));

        LibraryListModel model(&library);
        // Attached before the load so that it also watches the model change from empty to filled.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!model.loaded());
        QVERIFY(QCoro::waitFor(model.load()));
        QVERIFY(model.loaded());
        QCOMPARE(ids(model), (QStringList{"new", "old"}));
        const QModelIndex old = model.index(1);
        QCOMPARE(model.data(old, LibraryListModel::HasPdfRole).toBool(), true);
        QCOMPARE(model.data(old, LibraryListModel::PdfPathRole).toString(), pdfPath);
        QCOMPARE(model.data(old, LibraryListModel::SourceTypeRole).toString(), QStringLiteral("image"));
        // An unset address reads as an empty string, not as the original's address.
        QCOMPARE(model.data(old, LibraryListModel::PreviewUrlRole).toString(), QString());
        QCOMPARE(model.data(old, LibraryListModel::OriginalPreviewUrlRole).toString(), QStringLiteral("http://svc/old.png"));
        QCOMPARE(model.data(old, LibraryListModel::ArcLinesRole).toStringList(), QStringList{"a line"});
        QCOMPARE(model.data(model.index(0), LibraryListModel::HasPdfRole).toBool(), false);

        // Removing takes the row, the stored entry's PDF and the model's own list along; the index
        // taken above must not be used after this.
        QVERIFY(QCoro::waitFor(model.remove({QStringLiteral("old")})));
        QCOMPARE(ids(model), QStringList{"new"});
        QVERIFY(!QFile::exists(pdfPath));
    }

    void aFailedLoadLeavesTheEntriesAbsent()
    {
        QTemporaryDir dir;
        // A folder in library.db's place: SQLite cannot open it at all.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("library.db")));
        LibraryRepository library(dir.path());
        LibraryListModel model(&library);
        QSignalSpy failed(&model, &LibraryListModel::loadFailedChanged);
        QVERIFY(!QCoro::waitFor(model.load()));
        QVERIFY(!model.loaded());
        QVERIFY(model.loadFailed());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        // With the database unusable, removing reports failure through its result too.
        QVERIFY(!QCoro::waitFor(model.remove({QStringLiteral("x")})));
    }
};

QTEST_GUILESS_MAIN(TestLibraryListModel)
#include "tst_LibraryListModel.moc"
