/*
 * Drives the library screen's state object and its shelf model without any user interface, using a
 * real repository in a temporary folder. A typical test stores entries, loads a state from the
 * repository, then acts as a user would: select, toggle, delete or open. Loading and deleting
 * finish later through the event loop, so the tests wait for a signal or poll with QTRY macros
 * before they look at the result. Each test has its own folder, but the Navigator is one shared
 * object.
 */
#include "../screens/LibraryFixtures.h"
#include "FakeNativeServices.h"
#include "LibraryRepository.h"
#include "LibraryScreenState.h"
#include "LibraryShelfModel.h"
#include "Navigator.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace LibraryFixtures;

class TestLibraryScreenState : public QObject {
    Q_OBJECT

    QStringList shelfIds(LibraryScreenState& state)
    {
        // Reads the ids in shelf order, so one comparison checks both which books are there and
        // how they are sorted.
        QStringList ids;
        for (const Conversion& c : state.shelf()->entries())
            ids.append(c.id);
        return ids;
    }

    static bool load(LibraryScreenState& state)
    {
        // The spy has to exist before reload(), or a signal sent during that call would be missed.
        // If the load is already done there is nothing to wait for; otherwise the wait gives up
        // after five seconds and the result is false.
        QSignalSpy changed(&state, &LibraryScreenState::stateChanged);
        state.reload();
        return state.loaded() || changed.wait(5000);
    }

private slots:
    void initTestCase() { NativeServices::install(std::make_shared<FakeNativeServices>()); }

    void confirmationTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // One document needs its own sentence, since "it", "PDF" and the verb change along with
        // the count. The title for one also leaves the number out.
        QTest::addRow("one document") << 1 << "Delete this document?"
                                      << "It will be removed from your library and its arced PDF deleted from "
                                         "this computer. This can't be undone.";
        QTest::addRow("two documents") << 2 << "Delete 2 documents?"
                                       << "They will be removed from your library and their arced PDFs deleted "
                                          "from this computer. This can't be undone.";
        QTest::addRow("twelve documents") << 12 << "Delete 12 documents?"
                                          << "They will be removed from your library and their arced PDFs "
                                             "deleted from this computer. This can't be undone.";
    }
    void confirmationTexts()
    {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // These are the static forms that take a count. The form without an argument, used further
        // down, goes by the current selection.
        QCOMPARE(LibraryScreenState::confirmationTitle(count), title);
        QCOMPARE(LibraryScreenState::confirmationText(count), text);
    }

    void loadsNewestFirstAndOffersSelectOnlyWithBooks()
    {
        QTemporaryDir dir;
        LibraryRepository repository(dir.path());
        LibraryScreenState empty(repository);
        QVERIFY(!empty.loaded());
        QVERIFY(!empty.showsHeaderActions());
        QVERIFY(load(empty));
        QVERIFY(empty.empty());
        QVERIFY(!empty.showsHeaderActions());
        // With no books there is nothing to select, so the call must leave the mode off instead of
        // showing an empty selection bar.
        empty.startSelecting();
        QVERIFY(!empty.selectMode());

        // The last argument sets the age: the larger number is the newer entry and comes first on
        // the shelf.
        QCoro::waitFor(repository.add(entry("older", "Older.pdf", 1)));
        QCoro::waitFor(repository.add(entry("newer", "Newer.pdf", 2)));
        LibraryScreenState state(repository);
        QVERIFY(load(state));
        QCOMPARE(shelfIds(state), (QStringList{"newer", "older"}));
        QVERIFY(state.showsHeaderActions());
    }

    void selectModeCountsAndEnablesDelete()
    {
        QTemporaryDir dir;
        LibraryRepository repository(dir.path());
        QCoro::waitFor(repository.add(entry("a", "A.pdf", 1)));
        QCoro::waitFor(repository.add(entry("b", "B.pdf", 2)));
        LibraryScreenState state(repository);
        QVERIFY(load(state));

        // Outside select mode a click on a book without a PDF does nothing.
        state.activate(0);
        QCOMPARE(state.selectedCount(), 0);

        state.startSelecting();
        QVERIFY(state.selectMode());
        QCOMPARE(state.selectedCount(), 0);
        QVERIFY(!state.canDelete());

        // The same call that did nothing before now selects, because activate() depends on the
        // mode. Rows 0 and 1 are "b" and "a".
        state.activate(0);
        state.activate(1);
        QCOMPARE(state.selectedCount(), 2);
        QVERIFY(state.canDelete());
        QCOMPARE(state.confirmationTitle(), QStringLiteral("Delete 2 documents?"));
        // The index is kept so that the same row can be read again after cancelling, when its flag
        // must be cleared.
        const QModelIndex first = state.shelf()->index(0);
        QCOMPARE(first.data(LibraryShelfModel::SelectedRole).toBool(), true);

        // toggle() goes by id where activate() goes by row. "b" was selected, so this takes it out
        // and leaves only "a".
        state.toggle(QStringLiteral("b"));
        QCOMPARE(state.selectedCount(), 1);
        QCOMPARE(state.confirmationTitle(), QStringLiteral("Delete this document?"));

        state.cancelSelecting();
        QVERIFY(!state.selectMode());
        QCOMPARE(state.selectedCount(), 0);
        QCOMPARE(first.data(LibraryShelfModel::SelectedRole).toBool(), false);
        // "Select" always starts with nothing selected.
        state.startSelecting();
        QCOMPARE(state.selectedCount(), 0);
    }

    void confirmedDeleteRemovesRowsAndPdfsAndLeavesSelectMode()
    {
        QTemporaryDir dir;
        LibraryRepository repository(dir.path());
        const QString pdfA = writePdf(dir.path(), "a");
        const QString pdfC = writePdf(dir.path(), "c");
        QCoro::waitFor(repository.add(entry("a", "A.pdf", 1, pdfA)));
        // This entry has no PDF, so deleting it together with "a" also covers a selection where
        // only some books have a file to remove.
        QCoro::waitFor(repository.add(entry("b", "No pdf.pdf", 2)));
        QCoro::waitFor(repository.add(entry("c", "C.pdf", 3, pdfC)));
        LibraryScreenState state(repository);
        QVERIFY(load(state));
        QCOMPARE(shelfIds(state), (QStringList{"c", "b", "a"}));

        state.startSelecting();
        state.toggle(QStringLiteral("a"));
        state.toggle(QStringLiteral("b"));
        QSignalSpy changed(&state, &LibraryScreenState::stateChanged);
        state.deleteSelected();
        // The delete finishes later. Leaving select mode is the sign of success, so the checks
        // below have to wait for it.
        QTRY_VERIFY(!state.selectMode());
        QCOMPARE(state.selectedCount(), 0);
        QCOMPARE(shelfIds(state), (QStringList{"c"}));
        QVERIFY(!QFile::exists(pdfA));
        // The PDF of the book that was not selected must survive.
        QVERIFY(QFile::exists(pdfC));

        // The rows are gone from library.db too: a fresh store reads only "c".
        LibraryRepository reopened(dir.path());
        const QList<Conversion> left = QCoro::waitFor(reopened.fetchAll());
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.first().id, QStringLiteral("c"));
    }

    void aFailedDeleteKeepsSelectModeAndTheSelection()
    {
        QTemporaryDir dir;
        LibraryRepository repository(dir.path());
        const QString pdf = writePdf(dir.path(), "a");
        QCoro::waitFor(repository.add(entry("a", "A.pdf", 1, pdf)));
        QCoro::waitFor(repository.add(entry("b", "B.pdf", 2)));
        LibraryScreenState state(repository);
        QVERIFY(load(state));
        // The shelf is already loaded and the selection made before the table goes, so the only
        // step left to fail is the delete.
        state.startSelecting();
        state.toggle(QStringLiteral("a"));

        // Another hand removes the table: the store's DELETE statement fails.
        {
            // A connection name of its own keeps this from replacing Qt's default connection. The
            // inner block matters: the database handle and the query must be destroyed before
            // removeDatabase(), or Qt warns that the connection is still in use.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(QDir(dir.path()).filePath(QStringLiteral("library.db")));
            QVERIFY(other.open());
            QSqlQuery drop(other);
            QVERIFY(drop.exec(QStringLiteral("DROP TABLE conversions")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));

        // Created before the delete starts so that both changes of the flag are counted.
        QSignalSpy deleting(&state, &LibraryScreenState::deletingChanged);
        state.deleteSelected();
        // On and off again, however fast the statement fails.
        QTRY_COMPARE(deleting.size(), 2);
        QVERIFY(!state.deleting());
        // After a failure the user can try again at once: the mode, the selection and both rows
        // are as they were.
        QVERIFY(state.selectMode());
        QCOMPARE(state.selectedCount(), 1);
        QCOMPARE(shelfIds(state), (QStringList{"b", "a"}));
        // The file must not be lost when its row could not be deleted, or the library would list a
        // book whose PDF is gone.
        QVERIFY(QFile::exists(pdf));
    }

    void deletingTheLastBookLeadsToTheEmptyState()
    {
        QTemporaryDir dir;
        LibraryRepository repository(dir.path());
        QCoro::waitFor(repository.add(entry("only", "Only.pdf", 1)));
        LibraryScreenState state(repository);
        QVERIFY(load(state));
        state.startSelecting();
        state.toggle(QStringLiteral("only"));
        state.deleteSelected();
        // Once the last row is gone the state counts as empty, which also takes away the header
        // actions and ends select mode.
        QTRY_VERIFY(state.empty());
        QVERIFY(!state.showsHeaderActions());
        QVERIFY(!state.selectMode());
    }

    void bookWithPdfOpensItsCompareScreen()
    {
        QTemporaryDir dir;
        LibraryRepository repository(dir.path());
        Conversion withPdf = entry("doc-7", "Fractions.pdf", 1, writePdf(dir.path(), "doc-7"));
        // The address is only carried along as text and compared; the test does not need anything
        // to answer there.
        withPdf.originalPreviewUrl = QStringLiteral("http://127.0.0.1:9/original.png");
        QCoro::waitFor(repository.add(withPdf));
        LibraryScreenState state(repository);
        QVERIFY(load(state));

        // The Navigator outlives the single tests, but a spy counts only what is sent after its
        // creation, so earlier pushes do not disturb the count.
        QSignalSpy pushed(&Navigator::instance(), &Navigator::pushRequested);
        state.activate(0);
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(0).toString(), Navigator::screenUrl(Navigator::Screen::compare).toString());
        // The signal carries the screen's address first and its properties second, as a map read
        // by name.
        const QVariantMap properties = pushed.first().at(1).toMap();
        QCOMPARE(properties.value("title").toString(), QStringLiteral("Fractions.pdf"));
        QCOMPARE(properties.value("pdfPath").toString(), *withPdf.pdfPath);
        QCOMPARE(properties.value("documentId").toString(), QStringLiteral("doc-7"));
        // A missing arced preview is left out of the map altogether, so the receiver never sees an
        // empty value under that key.
        QVERIFY(!properties.contains("previewUrl"));
        QCOMPARE(properties.value("originalPreviewUrl").toString(), *withPdf.originalPreviewUrl);

        // In select mode the same click selects instead.
        state.startSelecting();
        state.activate(0);
        // The count is still one, which shows that the second click opened nothing.
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(state.selectedCount(), 1);
    }

    // The address column is the picture the shelf should show, chosen from the two optional
    // addresses before it.
    void shelfRows_data()
    {
        QTest::addColumn<std::optional<QString>>("previewUrl");
        QTest::addColumn<std::optional<QString>>("originalPreviewUrl");
        QTest::addColumn<QString>("address");
        const QString arced = QStringLiteral("http://example.test/arced.png");
        const QString original = QStringLiteral("http://example.test/original.png");
        QTest::addRow("arced preview first") << std::optional(arced) << std::optional(original) << arced;
        QTest::addRow("no arced preview: the original's")
            << std::optional<QString>() << std::optional(original) << original;
        QTest::addRow("neither: no picture") << std::optional<QString>() << std::optional<QString>() << QString();
        // This optional holds a value, but an empty one. Checking only whether it is set would
        // pick it and hide the original.
        QTest::addRow("an empty address counts as none")
            << std::optional(QString()) << std::optional(original) << original;
    }
    void shelfRows()
    {
        QFETCH(std::optional<QString>, previewUrl);
        QFETCH(std::optional<QString>, originalPreviewUrl);
        QFETCH(QString, address);
        Conversion c = entry("x", "Spelling list for week twelve.txt", 1);
        c.sourceType = SourceType::text;
        c.sizeLabel = QStringLiteral("14 KB");
        c.previewUrl = previewUrl;
        c.originalPreviewUrl = originalPreviewUrl;
        LibraryShelfModel model;
        // The entries go straight into the model, so no repository or load is involved.
        model.setEntries({c});
        const QModelIndex row = model.index(0);
        QCOMPARE(row.data(LibraryShelfModel::PreviewAddressRole).toString(), address);
        // The two single roles pass on their own address without falling back; only
        // PreviewAddressRole chooses between them.
        QCOMPARE(row.data(LibraryShelfModel::PreviewUrlRole).toString(), previewUrl.value_or(QString()));
        QCOMPARE(row.data(LibraryShelfModel::OriginalPreviewUrlRole).toString(), originalPreviewUrl.value_or(QString()));
        // The line joins the type label and the size label. fromUtf8 is used because the dot and
        // the ellipsis below are not ASCII.
        QCOMPARE(row.data(LibraryShelfModel::MetaRole).toString(), QString::fromUtf8("Text · 14 KB"));
        // The title is cut after 20 characters and the ellipsis is added to them, which may split
        // a word: "week" becomes "we…".
        QCOMPARE(row.data(LibraryShelfModel::CoverTitleRole).toString(),
                 QString::fromUtf8("Spelling list for we…"));
        // Cover lines have a longer limit than the title: the first is cut after 26 characters,
        // while the shorter two stay whole.
        QCOMPARE(row.data(LibraryShelfModel::CoverLinesRole).toStringList(),
                 (QStringList{QString::fromUtf8("Once upon a time in a quie…"), "the river ran",
                              "slowly past the mill"}));
        QCOMPARE(row.data(LibraryShelfModel::HasPdfRole).toBool(), false);
    }

    void sourceTypeLabels()
    {
        QCOMPARE(LibraryShelfModel::sourceTypeLabel(SourceType::pdf), QStringLiteral("PDF"));
        // The label for word differs from its enumerator: it reads DOC.
        QCOMPARE(LibraryShelfModel::sourceTypeLabel(SourceType::word), QStringLiteral("DOC"));
        QCOMPARE(LibraryShelfModel::sourceTypeLabel(SourceType::text), QStringLiteral("Text"));
        QCOMPARE(LibraryShelfModel::sourceTypeLabel(SourceType::image), QStringLiteral("Image"));
        QCOMPARE(LibraryShelfModel::sourceTypeLabel(SourceType::pasted), QStringLiteral("Pasted"));
    }

    void aLoadFinishingAfterTheScreenClosedIsDropped()
    {
        QTemporaryDir dir;
        LibraryRepository repository(dir.path());
        // Made with new so that it can be destroyed while its load is still under way; the
        // repository lives on.
        auto* state = new LibraryScreenState(repository);
        state->reload();
        delete state;
        // The pending load finishes with nobody to tell; nothing must crash.
        QCOMPARE(QCoro::waitFor(repository.fetchAll()).size(), 0);
    }
};

// The tests need an application object for the event loop and for Qt's SQL drivers, but no GUI.
QTEST_GUILESS_MAIN(TestLibraryScreenState)
#include "tst_LibraryScreenState.moc"
