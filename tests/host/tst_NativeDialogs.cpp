/*
 * Works the real Qt open and save dialogs inside the running app and checks what follows: queued
 * files, a saved copy, a message, or nothing at all. Tests that run the app install HostServices
 * before starting it, click a control, poll the top-level widgets for the dialog, and then operate
 * its child widgets, found by object name. The dialog closes and the app reacts through the event
 * loop, so most results are waited for, not read once. The service address is passed in an
 * environment variable set before the app is built. HOME, the message bar and the navigator are
 * shared by the whole process, so tests reset or restore what they change there.
 */
#include "AppHarness.h"
#include "CompareActions.h"
#include "FileIntake.h"
#include "ItemSearch.h"
#include "LibraryRepository.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "ScreenArguments.h"
#include "QtNativeServices.h"
#include "ServiceProcess.h"
#include "TestFiles.h"
#include "UploadQueueCubit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoroTask>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The name alone is not enough: the new screen can already be current while the stack still
// animates, and a click would then land on moving items. A missing stack or screen counts as not
// settled, so this can be polled while the app is still building its window.
bool settledOn(const AppHarness& app, const QString& screen)
{
    QQuickItem* stack = app.find(QStringLiteral("navigationStack"));
    QQuickItem* current = app.currentScreen();
    return stack && current && current->objectName() == screen && !stack->property("busy").toBool();
}

/// The host's own services with their real dialogs; only the launcher, which
/// would start the desktop's file manager here, records instead.
class HostServices : public QtNativeServices {
public:
    // Reports success, so the caller carries on as if the file manager had opened. QCoro tasks
    // start running when called, so the URL is recorded at once.
    QCoro::Task<bool> launch(const QUrl& url) override
    {
        launched << url;
        co_return true;
    }
    // In call order. A successful save is expected to add its target folder; a cancelled or failed
    // one leaves this empty.
    QList<QUrl> launched;
};

/// The file dialog the app has on screen, if any.
QFileDialog* shownDialog()
{
    // A dialog is a window of its own even when it has a parent, so it is listed here. Hidden ones
    // are passed over because a closed dialog may exist for a while before it is deleted. The null
    // result for "none" lets tests wait for a dialog to open as well as to close.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

/// Types text into the dialog's file name field, as a user does, and presses Return.
void typeName(QFileDialog* dialog, const QString& text)
{
    // This is the object name Qt gives the field in its own widget dialog. A failing QVERIFY here
    // returns from this helper only, not from the test that called it.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    // A save dialog opens with a suggested name. Selecting it whole lets a single Backspace clear
    // it; otherwise the typed text would be mixed with it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    // On a real display the name's completion list may be open and take a
    // Return, as it does for a user, who then presses Return again; on a busy
    // machine the list may open only after the first one.
    const QPointer<QLineEdit> field(edit);
    // Return may accept the dialog and delete it together with this field, which is why the field
    // is held in a QPointer from here on.
    QTest::keyClick(edit, Qt::Key_Return);
    // Stops as soon as the field is deleted or hidden. Otherwise it waits up to a second before
    // another Return, four at most, so a dialog that refuses to close costs about four seconds and
    // is left to the caller to notice.
    for (int again = 0; again < 4 && field && !QTest::qWaitFor([&] { return !field || !field->isVisible(); }, 1000); ++again)
        QTest::keyClick(field, Qt::Key_Return);
}

/// Ways a user picks a file in the open dialog.
enum class Choice { TypedPath, SelectedAndOpen, DoubleClick };

/// The point of the dialog's file list where path shows, once the folder is listed.
std::optional<QPoint> listedAt(QFileDialog* dialog, const QString& path)
{
    // Only rows directly under the folder on show are searched, so the dialog must first be moved
    // to the file's own folder.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view)
        return std::nullopt;
    // The folder is listed by a worker: wait until the file shows.
    QModelIndex item;
    // qWaitFor keeps the event loop running, which lets the listing reach the model. Model and
    // root index are fetched anew on each pass, as both may change while the folder loads.
    const bool listed = QTest::qWaitFor([&] {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            // Rows are matched by their displayed name, for example "Harbour notes.txt", not by
            // the whole path.
            if (index.data().toString() == QFileInfo(path).fileName()) {
                item = index;
                return true;
            }
        }
        return false;
    });
    if (!listed)
        return std::nullopt;
    // visualRect gives viewport coordinates, and a row scrolled out of view would have a point
    // outside the visible area. Scrolling first makes the centre clickable.
    view->scrollTo(item);
    return view->visualRect(item).center();
}

// Expects each way of choosing to end with the dialog accepted, but does not wait for it to close;
// the caller does. Only the two mouse ways need the file to show in the list.
void choose(QFileDialog* dialog, const QString& path, Choice choice)
{
    if (choice == Choice::TypedPath) {
        typeName(dialog, path);
        return;
    }
    const std::optional<QPoint> at = listedAt(dialog, path);
    QVERIFY2(at, "the file is not listed");
    // The point from listedAt is relative to the viewport, so the mouse events go there and not to
    // the view around it.
    QWidget* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))->viewport();
    // Selects the row. For a double-click it is also the first press that a user's double-click
    // begins with.
    QTest::mouseClick(list, Qt::LeftButton, {}, *at);
    if (choice == Choice::DoubleClick) {
        QTest::mouseDClick(list, Qt::LeftButton, {}, *at);
        return;
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    QVERIFY(open);
    // The button may become enabled only after the selection has been processed; a click on a
    // disabled button would do nothing.
    QTRY_VERIFY(open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
}

/// Makes service the app's conversion service: any listener makes it
/// reachable; the uploads themselves end failed.
bool listenAsTheService(QTcpServer& service)
{
    // With no port given the system picks a free one, which is read back below for the address.
    if (!service.listen(QHostAddress::LocalHost))
        return false;
    // Closes a connection without answering, which is what makes uploads fail. The loop is needed
    // because several connections can be pending when the signal arrives.
    QObject::connect(&service, &QTcpServer::newConnection, &service, [&service] {
        while (QTcpSocket* socket = service.nextPendingConnection()) {
            socket->close();
            socket->deleteLater();
        }
    });
    // Callers do this before they build the app. They also declare the listener before the app, so
    // it is destroyed after it and stays reachable throughout.
    qputenv("LARKMOOR_SERVICE_URL", QStringLiteral("http://127.0.0.1:%1").arg(service.serverPort()).toLatin1());
    return true;
}

/// Starts app with the host's own services and clicks its empty drop zone:
/// the open dialog that shows, or none.
QFileDialog* openTheOpenDialog(AppHarness& app)
{
    // Must come before the start, so that the click below opens the real dialog through these
    // services.
    NativeServices::install(std::make_shared<HostServices>());
    if (!app.start())
        return nullptr;
    app.click(findItem(app.currentScreen(), QStringLiteral("emptyZone")));
    QFileDialog* dialog = nullptr;
    // The result of the wait is not needed: on a timeout dialog is still null, and callers verify
    // the pointer.
    QTest::qWaitFor([&dialog] { return (dialog = shownDialog()) != nullptr; });
    return dialog;
}

// Reaches the queue through the current screen's controller, so it works only while the screen
// with the drop zone is current. Any other controller gives null.
UploadQueueCubit* queueOf(AppHarness& app)
{
    auto* dropzone = app.currentScreen()->property("controller").value<FileIntake*>();
    return dropzone ? dropzone->queue() : nullptr;
}

} // namespace

// Lets data rows carry these types through addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Choice)
Q_DECLARE_METATYPE(FileFilter)

/// The host's open and save dialogs, driven as a user drives them, inside the real app.
class TestNativeDialogs : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test, and sets up the folders and the file that the later tests
    // share.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The dialogs start in the user's folders: a home of the test's own.
        qputenv("HOME", m_home.path().toLocal8Bit());
        // Qt looks for user-dirs.dirs below this folder. Pointing it into the test home keeps the
        // machine's own settings from moving the Documents folder, which then defaults to
        // HOME/Documents.
        qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
        m_documents = QDir(m_home.path()).filePath(QStringLiteral("Documents"));
        QVERIFY(QDir().mkpath(m_documents));
        m_file = QDir(m_documents).filePath(QStringLiteral("Harbour notes.txt"));
        QVERIFY(writeFile(m_file, "The harbour was quiet at dawn, and the boats came in one by one.\n"));
    }

    // The bar is one instance for the process, so a message from an earlier test would otherwise
    // still be there for tests that expect an exact text or none.
    void init() { MessageBar::instance().show(QString()); }

    // Runs after each row, failed or not. Rejecting hides a dialog, so the next lookup passes it
    // by and the loop ends.
    void cleanup()
    {
        // A failed row must not leave its dialog for the next one.
        while (QFileDialog* dialog = shownDialog())
            dialog->reject();
    }

    void dialogsStartInTheDocumentsFolder_data()
    {
        QTest::addColumn<bool>("documentsExists");
        QTest::addColumn<bool>("save");
        QTest::addRow("open, with Documents") << true << false;
        QTest::addRow("save, with Documents") << true << true;
        QTest::addRow("open, no Documents") << false << false;
        QTest::addRow("save, no Documents") << false << true;
    }

    void dialogsStartInTheDocumentsFolder()
    {
        QFETCH(bool, documentsExists);
        QFETCH(bool, save);
        // A home of this row's own, because the shared one already has a Documents folder and the
        // rows without one could not be tested there.
        QTemporaryDir home;
        const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
        if (documentsExists)
            QVERIFY(QDir().mkpath(documents));
        qputenv("HOME", home.path().toLocal8Bit());
        HostServices services;
        // Only one of the two tasks is started. The optionals allow it to be created inside a
        // branch and still be held until the test ends.
        std::optional<QCoro::Task<QStringList>> opening;
        std::optional<QCoro::Task<std::optional<QString>>> saving;
        if (save)
            saving.emplace(services.saveFile(QStringLiteral("Save your arc"), QStringLiteral("a.pdf"),
                                             CompareActions::saveFilter()));
        else
            opening.emplace(services.openFiles(QStringLiteral("Choose documents"), FileFilter{}, true));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        // By now the dialog has picked its folder, so the shared home can be put back for the
        // tests that follow.
        qputenv("HOME", m_home.path().toLocal8Bit());
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link. Without Documents the dialog must fall back to the home itself.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                 QDir(documentsExists ? documents : home.path()).canonicalPath());
        dialog->reject();
        QTRY_VERIFY(!shownDialog());
    }

    void theSaveDialogStartsWhereItIsTold()
    {
        // Deliberately not Documents, so that a dialog which ignored the folder it was given would
        // be caught.
        const QString last = QDir(m_home.path()).filePath(QStringLiteral("Class 4B arcs"));
        QVERIFY(QDir().mkpath(last));
        HostServices services;
        auto saving = services.saveFileIn(last, QStringLiteral("Save your arc"), QStringLiteral("a.pdf"),
                                          CompareActions::saveFilter());
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(last).canonicalPath());
        dialog->reject();
        QTRY_VERIFY(!shownDialog());
        // A folder that is gone: where the dialog starts by itself.
        auto again = services.saveFileIn(QDir(m_home.path()).filePath(QStringLiteral("gone")),
                                         QStringLiteral("Save your arc"), QStringLiteral("a.pdf"),
                                         CompareActions::saveFilter());
        QTRY_VERIFY((dialog = shownDialog()));
        // HOME is the shared home here, so the dialog's own starting place is the Documents folder
        // made in initTestCase.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_documents).canonicalPath());
        dialog->reject();
        QTRY_VERIFY(!shownDialog());
    }

    void typeFiltersHaveRealLabels_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<FileFilter>("filter");
        QTest::addColumn<QStringList>("labels");
        // The label is the filter's name followed by its extensions as patterns, so "Documents"
        // with the accepted types must give one entry, "Documents (*.txt ... *.epub)".
        QTest::addRow("open: documents") << false
                                         << FileFilter{QStringLiteral("Documents"), FileIntake::acceptedExtensions()}
                                         << QStringList{QStringLiteral("Documents (*.txt *.text *.md *.markdown "
                                                                       "*.html *.htm *.pdf *.png *.jpg *.jpeg *.tif "
                                                                       "*.tiff *.docx *.odt *.epub)")};
        QTest::addRow("save: the arc") << true << CompareActions::saveFilter()
                                       << QStringList{QStringLiteral("PDF document (*.pdf)")};
        // No type named: no empty "()" entry either.
        QTest::addRow("save: no type") << true << FileFilter{} << QStringList{QStringLiteral("All Files (*)")};
    }

    void typeFiltersHaveRealLabels()
    {
        QFETCH(bool, save);
        QFETCH(FileFilter, filter);
        QFETCH(QStringList, labels);
        HostServices services;
        std::optional<QCoro::Task<QStringList>> opening;
        std::optional<QCoro::Task<std::optional<QString>>> saving;
        if (save)
            saving.emplace(services.saveFile(QStringLiteral("Save your arc"), QStringLiteral("a.pdf"), filter));
        else
            opening.emplace(services.openFiles(QStringLiteral("Choose documents"), filter, true));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        // Compares the whole list, so an additional or empty entry fails as well as a wrong label.
        QCOMPARE(dialog->nameFilters(), labels);
        dialog->reject();
        QTRY_VERIFY(!shownDialog());
    }

    void chosenFilesAreQueued_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addRow("typed path and Return") << Choice::TypedPath;
        QTest::addRow("selected and Open") << Choice::SelectedAndOpen;
        QTest::addRow("double-click") << Choice::DoubleClick;
    }

    void chosenFilesAreQueued()
    {
        QFETCH(Choice, choice);
        // Any listener makes the service reachable; the upload itself may fail.
        QTcpServer service;
        QVERIFY(listenAsTheService(service));
        AppHarness app;
        QFileDialog* dialog = openTheOpenDialog(app);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose documents"));
        // ExistingFiles lets the user pick several files at once, but only ones that exist.
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        choose(dialog, m_file, choice);
        // A failed check inside choose leaves only that function. Without this return the row
        // would go on and report follow-on failures.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!shownDialog());

        UploadQueueCubit* queue = queueOf(app);
        // The file is queued some time after the dialog has closed, so the count is polled.
        QTRY_COMPARE(queue->count(), 1);
        // A copy, so the checks below are not affected when the upload fails and the queue's state
        // changes.
        const QueuedFile file = queue->state().constFirst();
        QCOMPARE(file.name, QStringLiteral("Harbour notes.txt"));
        QCOMPARE(file.path, m_file);
        // The card's object name ends in the queue id, which is known only once the file has been
        // queued.
        QTRY_VERIFY(findItem(app.currentScreen(), QStringLiteral("queuedFileCard_") + file.id));
    }

    void aChosenFolderIsOpenedUp()
    {
        const QString folder = QDir(m_documents).filePath(QStringLiteral("Week 3"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("poem.txt")), "Roses.\n"));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("spelling.md")), "cat, hat\n"));
        QTcpServer service;
        QVERIFY(listenAsTheService(service));
        AppHarness app;
        QFileDialog* dialog = openTheOpenDialog(app);
        QVERIFY(dialog);
        // The user opens the folder in the dialog and chooses it whole.
        dialog->setDirectory(folder);
        // Found by object name like the dialog's other controls, while its text is checked against
        // the services' own constant, so a changed label needs no change here.
        auto* whole = dialog->findChild<QPushButton*>(QStringLiteral("chooseFolderButton"));
        QVERIFY(whole);
        QCOMPARE(whole->text(), QtNativeServices::kChooseFolderLabel);
        QTest::mouseClick(whole, Qt::LeftButton);
        QTRY_VERIFY(!shownDialog());

        UploadQueueCubit* queue = queueOf(app);
        QTRY_COMPARE(queue->count(), 2);
        // The folder must be replaced by the files in it, in this order: poem.txt at 0 and
        // spelling.md at 1, each with its full path.
        QCOMPARE(queue->state().at(0).path, QDir(folder).filePath(QStringLiteral("poem.txt")));
        QCOMPARE(queue->state().at(1).path, QDir(folder).filePath(QStringLiteral("spelling.md")));
    }

    void cancellingADialogDoesNothing_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addRow("open dialog") << false;
        QTest::addRow("save dialog") << true;
    }

    void cancellingADialogDoesNothing()
    {
        QFETCH(bool, save);
        AppHarness app;
        auto services = std::make_shared<HostServices>();
        NativeServices::install(services);
        QVERIFY(app.start());
        // Taken before the compare screen may open, because queueOf reads the controller of the
        // current screen.
        UploadQueueCubit* queue = queueOf(app);
        if (save) {
            // The save dialog is reached from the compare screen, which needs a stored PDF. A bare
            // header will do, as nothing is saved here.
            const QString pdfPath = QDir(app.supportDir()).filePath(QStringLiteral("abc123.pdf"));
            QVERIFY(writeFile(pdfPath, "%PDF-1.4\n"));
            openCompareScreen(app, pdfPath);
        }
        const QString button = save ? QStringLiteral("saveButton") : QStringLiteral("emptyZone");
        // Twice: a cancelled dialog has ended, and the button opens a new one.
        for (int round = 0; round < 2; ++round) {
            // The button is looked up again in each round, on whatever screen is current after the
            // previous dialog ended.
            app.click(findItem(app.currentScreen(), button));
            QFileDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = shownDialog()));
            dialog->reject();
            QTRY_VERIFY(!shownDialog());
        }
        // Covers both rows: no file queued, no message shown, and no folder opened.
        QCOMPARE(queue->count(), 0);
        QCOMPARE(MessageBar::instance().message(), QString());
        QVERIFY(services->launched.isEmpty());
    }

    void savingWritesTheCopy_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // An empty typed name means that the suggestion is kept and only Return is pressed. The
        // suggestion is built from the document id, so "abc123" gives "larkmoor-arc-abc123.pdf".
        QTest::addRow("suggested name") << QString() << QStringLiteral("larkmoor-arc-abc123.pdf");
        QTest::addRow("own name with .pdf") << QStringLiteral("Reading copy.pdf")
                                            << QStringLiteral("Reading copy.pdf");
        // The dialog must add the extension itself: "Reading copy" typed becomes "Reading
        // copy.pdf" on disk.
        QTest::addRow("own name without extension") << QStringLiteral("Reading copy")
                                                    << QStringLiteral("Reading copy.pdf");
    }

    void savingWritesTheCopy()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        AppHarness app;
        auto services = std::make_shared<HostServices>();
        NativeServices::install(services);
        QVERIFY(app.start());
        const QByteArray pdf = "%PDF-1.4 an arced reading copy\n%%EOF\n";
        const QString pdfPath = QDir(app.supportDir()).filePath(QStringLiteral("abc123.pdf"));
        QVERIFY(writeFile(pdfPath, pdf));
        QTemporaryDir target;
        openCompareScreen(app, pdfPath);

        app.click(findItem(app.currentScreen(), QStringLiteral("saveButton")));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save your arc"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                 QStringLiteral("larkmoor-arc-abc123.pdf"));
        // The names typed below are relative, so this folder decides where the copy lands.
        dialog->setDirectory(target.path());
        if (typed.isEmpty())
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        else
            typeName(dialog, typed);
        QTRY_VERIFY(!shownDialog());

        const QString copy = QDir(target.path()).filePath(saved);
        // The copy is written after the dialog has closed, so its content is polled until it
        // equals the stored bytes.
        QTRY_COMPARE(readFile(copy), pdf);
        // The copy is then shown in the file manager (here: its folder opened).
        QTRY_COMPARE(services->launched, QList<QUrl>{QUrl::fromLocalFile(target.path())});
        // And the message bar says where it went.
        QCOMPARE(MessageBar::instance().message(), QStringLiteral("Saved to %1/%2").arg(QDir(target.path()).dirName(), saved));
        // The stored PDF must still be there and unchanged: saving copies it and does not move it.
        QCOMPARE(readFile(pdfPath), pdf);
    }

    void failedSaveSaysSo()
    {
        AppHarness app;
        auto services = std::make_shared<HostServices>();
        NativeServices::install(services);
        QVERIFY(app.start());
        // The stored PDF went missing: there is nothing to copy.
        const QString pdfPath = QDir(app.supportDir()).filePath(QStringLiteral("abc123.pdf"));
        // pdfPath is named but not written in this test, so the copy has no source; the target
        // folder does exist, which leaves the missing source as the cause of the failure.
        QTemporaryDir target;
        openCompareScreen(app, pdfPath);

        app.click(findItem(app.currentScreen(), QStringLiteral("saveButton")));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        // An absolute path typed into the name field sets folder and name together, without
        // setDirectory.
        typeName(dialog, QDir(target.path()).filePath(QStringLiteral("copy.pdf")));
        QTRY_COMPARE(MessageBar::instance().message(), CompareActions::kCopyFailedMessage);
        // A failed save must not leave an empty or partial file under the chosen name.
        QVERIFY(!QFile::exists(QDir(target.path()).filePath(QStringLiteral("copy.pdf"))));
        QVERIFY(services->launched.isEmpty());
    }

    /// The whole road through the real dialogs and the real service: choose a
    /// file, see it converted, open the result and save a copy of it.
    void chooseConvertAndSave()
    {
        // Declared before the app, so the service is still there when the app is destroyed.
        ServiceProcess service;
        if (!ServiceProcess::available())
            QSKIP("the conversion service is not built");
        QVERIFY2(service.start(), "the conversion service did not start");
        // The real service's address replaces any that an earlier test left in the environment.
        qputenv("LARKMOOR_SERVICE_URL", service.url().toString().toLatin1());
        AppHarness app;
        auto services = std::make_shared<HostServices>();
        NativeServices::install(services);
        QVERIFY(app.start(true, {1000, 760}));

        app.click(findItem(app.currentScreen(), QStringLiteral("emptyZone")));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        app.screenshot(QStringLiteral("dialogs-1-choose"));
        typeName(dialog, m_file);
        UploadQueueCubit* queue = queueOf(app);
        QTRY_COMPARE(queue->count(), 1);
        const QString id = queue->state().constFirst().id;
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = findItem(app.currentScreen(), QStringLiteral("queuedFileCard_") + id)));
        // A real conversion runs here, so the wait is 90 seconds instead of the default five of
        // QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(card->property("openable").toBool(), 90000);
        app.screenshot(QStringLiteral("dialogs-2-converted"));

        app.click(card);
        // The transition has to finish before the save button can be clicked reliably.
        QTRY_VERIFY(settledOn(app, QStringLiteral("CompareScreen")));
        // Path and id come from this conversion, so they are read from the screen; the other save
        // tests use a fixed "abc123".
        const QString pdfPath = app.currentScreen()->property("pdfPath").toString();
        const QString documentId = app.currentScreen()->property("documentId").toString();
        app.click(findItem(app.currentScreen(), QStringLiteral("saveButton")));
        QTRY_VERIFY((dialog = shownDialog()));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                 CompareActions::suggestedName(documentId));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("PDF document (*.pdf)"));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_documents).canonicalPath());
        // Return alone accepts the suggested name in the folder on show, which was just checked to
        // be Documents.
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        QTRY_VERIFY(!shownDialog());

        const QString copy = QDir(m_documents).filePath(CompareActions::suggestedName(documentId));
        QTRY_VERIFY(QFile::exists(copy));
        QVERIFY(readFile(copy).startsWith("%PDF"));
        // The saved copy must match the stored result byte for byte, not just look like a PDF.
        QCOMPARE(readFile(copy), readFile(pdfPath));
        QTRY_COMPARE(MessageBar::instance().message(),
                     QStringLiteral("Saved to Documents/") + CompareActions::suggestedName(documentId));
        app.screenshot(QStringLiteral("dialogs-3-saved"));
    }

private:
    // Goes straight to the compare screen without a conversion, then waits for it to settle so
    // that callers can click at once. The fixed id is the one the expected file names are built
    // from.
    static void openCompareScreen(AppHarness& app, const QString& pdfPath)
    {
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("Harbour notes.txt"), pdfPath, QStringLiteral("abc123")));
        QTRY_VERIFY(settledOn(app, QStringLiteral("CompareScreen")));
    }

    // Removed with everything in it when the test object is destroyed, so copies saved to its
    // Documents folder need no clean-up.
    QTemporaryDir m_home;
    QString m_documents;
    QString m_file;
};

// With Qt Widgets in use this creates a QApplication, which the widget dialogs need; a
// QGuiApplication would not be enough.
QTEST_MAIN(TestNativeDialogs)
#include "tst_NativeDialogs.moc"
