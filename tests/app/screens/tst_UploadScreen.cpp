/*
 * Drives the upload screen inside an app harness and checks what it shows: the empty zone, the
 * drag feedback, the queued cards and the screens that a click opens. Apart from the drag and drop
 * tests, files are put straight into the queue behind the screen's controller and their status is
 * set by hand, so no conversion runs. Items are found by object name and read through their
 * properties. Checks that retry keep the event loop turning until bindings, animations and loads
 * have caught up. Where a preview matters, a scripted HTTP server stands in for the service.
 */
#include "AppHarness.h"
#include "Conversion.h"
#include "FileIntake.h"
#include "LibraryRepository.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "ScreenTestSupport.h"
#include "ScriptedHttpServer.h"
#include "Theme.h"
#include "UploadQueueCubit.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using screens::findIn;

namespace {
// Puts the window size in the name, so the runs of one test at several sizes do not overwrite each
// other's pictures: "upload-empty" at 800 by 600 becomes "upload-empty-800x600".
QString shotName(const QString& base, QSize window)
{
    return base + QStringLiteral("-%1x%2").arg(window.width()).arg(window.height());
}

// A missing item yields a marker with its object name in place of a null dereference, so the
// failed comparison says which item was not found.
QString text(QQuickItem* screen, const QString& objectName)
{
    QQuickItem* item = findIn(screen, objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(objectName);
}
} // namespace

// Each test builds its own AppHarness and so begins on a newly started app. The message bar is a
// singleton that outlives the harness, which is why it is handled in init.
class TestUploadScreen : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Clearing the bar keeps a
    // message left by one test from satisfying a check in the next.
    void init() { MessageBar::instance().show(QString()); }

    void headerAndSlots()
    {
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = app.currentScreen();
        QCOMPARE(text(screen, QStringLiteral("headerTitle")), QStringLiteral("The Larkmoor Zivo\u2122"));
        QCOMPARE(text(screen, QStringLiteral("headerDescription")),
                 QStringLiteral("Drop a file and The Larkmoor Zivo\u2122 reshapes it into a customizable gentle arc."));
        QCOMPARE(findIn(screen, QStringLiteral("headerLogo"))->height(), 60.0);
        // The title bar's logo does exist in the item tree and is found by name; it is its
        // visibility that must be off while the header shows its own.
        QVERIFY(!findIn(screen, QStringLiteral("titlebarLogo"))->isVisible());
        // The cards' place (splitZone) is there from the start; its cards area is built with the first file.
        for (const char* name : {"newArcHeader", "dropzone", "settingsButton", "splitZone", "libraryButtonSlot",
                                 "updateBannerSlot"})
            QVERIFY2(findIn(screen, QString::fromLatin1(name)), name);
        // Empty slots take no room: the drop zone reaches the content's bottom.
        QCOMPARE(findIn(screen, QStringLiteral("updateBannerSlot"))->height(), 0.0);
        QVERIFY(findIn(screen, QStringLiteral("dropzone"))->height() >= 266.0);
    }

    // Qt Test pairs this slot with the test of the same name; it supplies the window column that
    // QFETCH reads, and the test runs once for each row.
    void emptyZoneAndDragFeedback_data() { screens::addWindowSizes(); }
    void emptyZoneAndDragFeedback()
    {
        QFETCH(QSize, window);
        AppHarness app;
        QVERIFY(app.start(true, window));
        QQuickItem* screen = app.currentScreen();
        QQuickItem* zone = findIn(screen, QStringLiteral("dropzone"));
        // The card and its outline are one picture.
        QQuickItem* backdrop = findIn(screen, QStringLiteral("dropzoneBackdrop"));
        const Theme& theme = Theme::instance();

        QVERIFY(findIn(screen, QStringLiteral("emptyZone"))->isVisible());
        QVERIFY(!findIn(screen, QStringLiteral("splitZone"))->isVisible());
        QCOMPARE(text(screen, QStringLiteral("dropTitle")), QStringLiteral("Drop your document here"));
        QCOMPARE(text(screen, QStringLiteral("dropSubtitle")), QStringLiteral("or click to browse your files"));
        // These resting values are taken before any drag, and the end of the test expects the same
        // ones again.
        QCOMPARE(backdrop->property("borderColor").value<QColor>(), theme.controlBorder);
        QCOMPARE(backdrop->property("strokeWidth").toDouble(), 1.5);
        app.screenshot(shotName(QStringLiteral("upload-empty"), window));

        // The drag events keep only a pointer to the mime data, so it has to live for as long as
        // they are used.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/chapter.pdf"))});
        // The events go to the window and not to the zone, so the zone's centre is mapped to scene
        // coordinates. The window itself then finds the item under that point.
        const QPoint centre = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&app.view(), &enter);

        QTRY_COMPARE(text(screen, QStringLiteral("dropTitle")), QStringLiteral("Release to add your file"));
        QCOMPARE(text(screen, QStringLiteral("dropSubtitle")), QStringLiteral("Drop it anywhere in this area"));
        // Outline colour and width are compared without waiting once the title has changed. The
        // fills and the glow are polled, as they may reach their final values later.
        QCOMPARE(backdrop->property("borderColor").value<QColor>(), theme.accent);
        QCOMPARE(backdrop->property("strokeWidth").toDouble(), 2.0);
        // The badge is one picture: its glyph turns white at once, its disc to the accent.
        QQuickItem* badge = findIn(screen, QStringLiteral("dropGlyphCircle"));
        QCOMPARE(badge->property("glyphColor").value<QColor>(), theme.surface);
        QTRY_COMPARE(badge->property("fillColor").value<QColor>(), theme.accent);
        QTRY_COMPARE(backdrop->property("fillColor").value<QColor>(),
                     theme.accentWash);
        QTRY_COMPARE(findIn(screen, QStringLiteral("dropzoneGlow"))->opacity(), 1.0);
        app.screenshot(shotName(QStringLiteral("upload-dragging"), window));

        // Leaving without a drop has to undo the feedback: the title, outline, fill and glow are
        // each checked for their return to rest.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&app.view(), &leave);
        QTRY_COMPARE(text(screen, QStringLiteral("dropTitle")), QStringLiteral("Drop your document here"));
        QCOMPARE(backdrop->property("borderColor").value<QColor>(), theme.controlBorder);
        QCOMPARE(backdrop->property("strokeWidth").toDouble(), 1.5);
        QTRY_COMPARE(backdrop->property("fillColor").value<QColor>(), theme.surface);
        QTRY_COMPARE(findIn(screen, QStringLiteral("dropzoneGlow"))->opacity(), 0.0);
    }

    void refusedDropExplainsAndQueuesNothing()
    {
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = app.currentScreen();
        QQuickItem* zone = findIn(screen, QStringLiteral("dropzone"));
        QMimeData mime;
        // The upper-case extension is deliberate input: the message below must name it in lower
        // case, so .DOC is refused as .doc.
        mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Report.DOC"))});
        const QPoint centre = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
        // The enter has to come before the drop, because Qt Quick delivers a drop to the items
        // that accepted the drag when it entered.
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&app.view(), &enter);
        QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&app.view(), &drop);
        QTRY_COMPARE(MessageBar::instance().message(),
                     QStringLiteral("Larkmoor can't read .doc files just yet. Export the document as a PDF or "
                                    "plain text and try again."));
        // The drop ends the drag even though the file is refused, so the title must be back at
        // rest and not stay on its release text.
        QCOMPARE(text(screen, QStringLiteral("dropTitle")), QStringLiteral("Drop your document here"));
        QCOMPARE(queueOf(app)->count(), 0);
        QVERIFY(findIn(screen, QStringLiteral("emptyZone"))->isVisible());
    }

    // The label follows the cards on show and not the length of the queue: with five files added
    // three cards are shown, and the label says 3 FILES.
    void countLabelCountsTheCardsShown_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("label");
        QTest::addRow("one file") << 1 << 1 << QStringLiteral("ADDED \u00B7 1 FILE");
        QTest::addRow("two files") << 2 << 2 << QStringLiteral("ADDED \u00B7 2 FILES");
        QTest::addRow("five files show the newest three") << 5 << 3 << QStringLiteral("ADDED \u00B7 3 FILES");
    }
    void countLabelCountsTheCardsShown()
    {
        QFETCH(int, files);
        QFETCH(int, cards);
        QFETCH(QString, label);
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = app.currentScreen();
        // Ids are kept in the order of adding, so the last one belongs to the newest file.
        QStringList ids;
        for (int i = 1; i <= files; ++i)
            ids << queueOf(app)->addFile(QStringLiteral("doc%1.txt").arg(i), QStringLiteral("/tmp/doc%1.txt").arg(i), 2048);
        QTRY_VERIFY(findIn(screen, QStringLiteral("splitZone"))->isVisible());
        QVERIFY(!findIn(screen, QStringLiteral("emptyZone"))->isVisible());
        QCOMPARE(text(screen, QStringLiteral("countLabel")), label);
        QCOMPARE(text(screen, QStringLiteral("dropMoreTitle")), QStringLiteral("Drop more files here"));
        // The newest files, oldest of them first, left to right (once the row is laid out).
        QTRY_VERIFY(findIn(screen, QStringLiteral("queuedFileCard_") + ids.constLast())->x() > 0.0 || cards == 1);
        // Starts below zero so that a first card standing at x = 0 still passes the strict
        // comparison.
        double lastX = -1.0;
        for (int i = 0; i < files; ++i) {
            QQuickItem* card = findIn(screen, QStringLiteral("queuedFileCard_") + ids[i]);
            // With 5 files and 3 cards, i must be at least 2: files 3, 4 and 5 have cards, while
            // the first two must have no card item at all, not merely a hidden one.
            const bool shown = i >= files - cards;
            QCOMPARE(card != nullptr, shown);
            if (!card)
                continue;
            QVERIFY(card->x() > lastX);
            lastX = card->x();
            // The size is counted in units of 1024, so 2048 bytes read as 2.0 KB. The type comes
            // from the file name's extension in capitals.
            QCOMPARE(text(card, QStringLiteral("cardMeta")), QStringLiteral("TXT \u00B7 2.0 KB"));
        }
    }

    void clearEmptiesTheZone()
    {
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = app.currentScreen();
        queueOf(app)->addFile(QStringLiteral("a.txt"), QStringLiteral("/tmp/a.txt"), 1);
        queueOf(app)->addFile(QStringLiteral("b.txt"), QStringLiteral("/tmp/b.txt"), 1);
        QTRY_VERIFY(findIn(screen, QStringLiteral("splitZone"))->isVisible());
        app.click(findIn(screen, QStringLiteral("clearButton")));
        QTRY_VERIFY(findIn(screen, QStringLiteral("emptyZone"))->isVisible());
        // The queue itself must be empty; a zone that only hid its cards would pass the visibility
        // check above.
        QCOMPARE(queueOf(app)->count(), 0);
        QCOMPARE(text(screen, QStringLiteral("dropTitle")), QStringLiteral("Drop your document here"));
    }

    void cardsInTheirThreeStates_data() { screens::addWindowSizes(); }
    void cardsInTheirThreeStates()
    {
        QFETCH(QSize, window);
        ScriptedHttpServer previews;
        // Whatever path is asked for gets the same picture, so the preview address set below needs
        // no script of its own.
        previews.setDefaultResponse(screens::pngResponse());
        QVERIFY(previews.listen());
        // Presents the scripted server as the app's service while the test runs, since previews
        // are loaded only from there. It is declared before the harness and therefore destroyed
        // after it, so the screen never outlives it.
        const screens::ServiceAddress service(previews.url());
        AppHarness app;
        QVERIFY(app.start(true, window));
        QQuickItem* screen = app.currentScreen();
        UploadQueueCubit* queue = queueOf(app);
        // A newly added file is already processing, so this one gets no status update. The other
        // two are moved on by hand.
        const QString processing = queue->addFile(QStringLiteral("Field notes.md"), QStringLiteral("/tmp/a.md"), 3400);
        // 1258291 bytes divided by 1048576 is just under 1.2, which the card must round to 1.2 MB.
        const QString done = queue->addFile(QStringLiteral("Chapter 3.pdf"), QStringLiteral("/tmp/b.pdf"), 1258291);
        const QString failed = queue->addFile(QStringLiteral("scan-0042.tiff"), QStringLiteral("/tmp/c.tiff"), 48000);
        queue->updateStatus(done, QueuedFileStatus::done, previews.url().toString() + QStringLiteral("/p.png"),
                            QStringLiteral("doc-done"));
        queue->updateStatus(failed, QueuedFileStatus::failed);

        // Looks the card up anew on each call, so the checks that retry do not hold on to a
        // pointer from before the card was built.
        const auto card = [&](const QString& id) { return findIn(screen, QStringLiteral("queuedFileCard_") + id); };
        QTRY_VERIFY(card(failed));
        QCOMPARE(findIn(card(processing), QStringLiteral("fileStatusBadge"))->property("status").toString(),
                 QStringLiteral("processing"));
        QVERIFY(findIn(card(processing), QStringLiteral("badgeArcs"))->property("running").toBool());
        QCOMPARE(findIn(card(done), QStringLiteral("fileStatusBadge"))->property("status").toString(),
                 QStringLiteral("done"));
        QCOMPARE(findIn(card(failed), QStringLiteral("fileStatusBadge"))->property("status").toString(),
                 QStringLiteral("failed"));
        QTRY_VERIFY(findIn(card(done), QStringLiteral("pageThumbnail"))->property("showingPreview").toBool());
        // The preview fades in over the ghost, so full opacity is awaited separately from the
        // switch to showing it.
        QTRY_COMPARE(findIn(card(done), QStringLiteral("thumbnailPreview"))->opacity(), 1.0);
        QVERIFY(!findIn(card(processing), QStringLiteral("pageThumbnail"))->property("showingPreview").toBool());
        QCOMPARE(text(card(done), QStringLiteral("cardMeta")), QStringLiteral("PDF \u00B7 1.2 MB"));

        // Three cards and their two gaps fill the cards' area; the badge follows the page width.
        QQuickItem* area = findIn(screen, QStringLiteral("queueCards"));
        // Two gaps of 26 make the 52. In an area 700 wide each card is 216 wide, as 3 * 216 + 52 =
        // 700.
        QCOMPARE(3 * card(done)->width() + 52, area->width());
        QQuickItem* page = findIn(card(done), QStringLiteral("pageThumbnail"));
        QQuickItem* badge = findIn(card(done), QStringLiteral("fileStatusBadge"));
        // The badge takes 36% of the page's width, held between 34 and 52. A page 120 wide gives
        // 43.2, one 90 wide gives 32.4 and is raised to 34, and one 150 wide gives 54 and is cut
        // to 52.
        const double badgeSize = std::clamp(0.36 * page->width(), 34.0, 52.0);
        QTRY_COMPARE(badge->width(), badgeSize);
        // The badge hangs over the page's lower right corner: a badge of 40 reaches 12 past the
        // right edge and 7.2 past the bottom.
        QCOMPARE(badge->x() + badge->width() - page->width(), 0.3 * badgeSize);
        QCOMPARE(badge->y() + badge->height() - page->height(), 0.18 * badgeSize);
        // Only work in progress keeps the arcs moving, so on the failed card they have to come to
        // rest before the picture is taken.
        QTRY_COMPARE(findIn(card(failed), QStringLiteral("badgeArcs"))->property("running").toBool(), false);
        app.screenshot(shotName(QStringLiteral("upload-cards"), window));
    }

    void doneCardWithoutItsPreviewKeepsTheGhost()
    {
        // This server is given no picture to answer with, so the preview cannot load.
        ScriptedHttpServer missing;
        QVERIFY(missing.listen());
        const screens::ServiceAddress service(missing.url());
        AppHarness app;
        QVERIFY(app.start());
        const QString id = queueOf(app)->addFile(QStringLiteral("a.pdf"), QStringLiteral("/tmp/a.pdf"), 10);
        queueOf(app)->updateStatus(id, QueuedFileStatus::done, missing.url().toString() + QStringLiteral("/gone.png"),
                                   QStringLiteral("d1"));
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id)));
        // Waiting for the request proves that the card did ask for its preview. Without this the
        // ghost would also be there simply because loading had not begun.
        QTRY_COMPARE(screens::requestsFor(missing, "/gone.png"), 1);
        QTRY_COMPARE(findIn(card, QStringLiteral("fileStatusBadge"))->property("status").toString(),
                     QStringLiteral("done"));
        QCOMPARE(findIn(card, QStringLiteral("thumbnailGhost"))->opacity(), 1.0);
        QVERIFY(!findIn(card, QStringLiteral("pageThumbnail"))->property("showingPreview").toBool());
    }

    void doneCardOpensTheComparison()
    {
        AppHarness app;
        QVERIFY(app.start());
        const QString pdf = QDir(app.supportDir()).filePath(QStringLiteral("arcs/doc-7.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(pdf).absolutePath()));
        // Opening for writing creates the file, and the temporary closes it straight away. It
        // stays empty, which is enough because the test compares paths and does not read the
        // document.
        QFile(pdf).open(QIODevice::WriteOnly);
        Conversion entry;
        entry.id = QStringLiteral("doc-7");
        entry.sourceHash = QString(64, QLatin1Char('a'));
        entry.title = QStringLiteral("Chapter 7.pdf");
        entry.sourceType = SourceType::pdf;
        entry.createdAt = QDateTime::currentDateTime();
        entry.sizeLabel = QStringLiteral("10 B");
        entry.arcTitle = entry.title;
        entry.pdfPath = pdf;
        bool added = false;
        // Adding is asynchronous, and the flag is captured by reference. The wait below makes sure
        // that the entry is in the library before a click needs it, and that the flag is still
        // alive when it is set.
        LibraryRepository::instance().add(entry).then([&added] { added = true; });
        QTRY_VERIFY(added);

        // The pointer is fetched while the upload screen is current, because queueOf reads the
        // controller of whichever screen is on top.
        UploadQueueCubit* queue = queueOf(app);
        const QString id = queue->addFile(QStringLiteral("Chapter 7.pdf"), QStringLiteral("/tmp/ch7.pdf"), 10);
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id)));
        // A processing card ignores clicks.
        app.click(card);
        QCOMPARE(app.currentScreen()->objectName(), QStringLiteral("UploadScreen"));

        // The document id links the queued file to the library entry added above. No preview
        // address is given, which shows that a card can be opened without one.
        queue->updateStatus(id, QueuedFileStatus::done, std::nullopt, QStringLiteral("doc-7"));
        QTRY_VERIFY(card->property("openable").toBool());
        app.click(card);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        // Path and title match the library entry, so the comparison was opened with the stored
        // conversion and not just with the queued file's name.
        QCOMPARE(app.currentScreen()->property("pdfPath").toString(), pdf);
        QCOMPARE(app.currentScreen()->property("title").toString(), QStringLiteral("Chapter 7.pdf"));
        QCOMPARE(app.currentScreen()->property("documentId").toString(), QStringLiteral("doc-7"));
    }

    void failedCardOpensTheFailureScreen()
    {
        AppHarness app;
        QVERIFY(app.start());
        UploadQueueCubit* queue = queueOf(app);
        const QString id = queue->addFile(QStringLiteral("scan.tiff"), QStringLiteral("/tmp/scan.tiff"), 10);
        const QString reason = QStringLiteral("This picture holds no text that could be read.");
        // Neither a preview nor a document id is given: a failed card opens without a library
        // entry, and the reason travels with the queued file.
        queue->updateStatus(id, QueuedFileStatus::failed, std::nullopt, std::nullopt, reason);
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id)));
        QTRY_VERIFY(card->property("openable").toBool());
        app.click(card);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ArcFailedScreen")));
        QCOMPARE(app.currentScreen()->property("title").toString(), QStringLiteral("scan.tiff"));
        // The queued file's reason is what the screen shows under its heading.
        QQuickItem* shown = findIn(app.currentScreen(), QStringLiteral("failureReason"));
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->property("text").toString(), reason);
        app.click(findIn(app.currentScreen(), QStringLiteral("removeButton")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("UploadScreen")));
        // Removing takes the file out of the queue as well as leaving the screen. The pointer is
        // read again after the round trip, which relies on the queue outliving the visit to the
        // failure screen.
        QCOMPARE(queue->count(), 0);
        QTRY_VERIFY(findIn(app.currentScreen(), QStringLiteral("emptyZone"))->isVisible());
    }

    void clickingTheZoneBrowses()
    {
        AppHarness app;
        QVERIFY(app.start());
        app.click(findIn(app.currentScreen(), QStringLiteral("emptyZone")));
        // The harness's services count the dialogs opened, so the click can be checked without a
        // file being chosen.
        QTRY_COMPARE(app.services->openDialogs, 1);
        QCOMPARE(app.services->lastOpenFilter.name, QStringLiteral("Documents"));
        // Opening the dialog must not queue anything by itself.
        QCOMPARE(queueOf(app)->count(), 0);

        // Once a file is queued the empty zone gives way to the split one, which has its own area
        // for browsing. The dialog count keeps running, so the second click brings it to 2.
        queueOf(app)->addFile(QStringLiteral("a.txt"), QStringLiteral("/tmp/a.txt"), 1);
        QTRY_VERIFY(findIn(app.currentScreen(), QStringLiteral("splitZone"))->isVisible());
        app.click(findIn(app.currentScreen(), QStringLiteral("browseMoreArea")));
        QTRY_COMPARE(app.services->openDialogs, 2);
    }

private:
    // Reads the controller from the current screen on each call and gives null when that screen
    // has none. Tests that move to another screen therefore take the pointer beforehand.
    static UploadQueueCubit* queueOf(AppHarness& app)
    {
        auto* dropzone = app.currentScreen()->property("controller").value<FileIntake*>();
        return dropzone ? dropzone->queue() : nullptr;
    }
};

// Supplies main with an application object and runs the class. The moc output included after it is
// needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestUploadScreen)
#include "tst_UploadScreen.moc"
