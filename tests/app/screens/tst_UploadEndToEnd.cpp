/*
 * Runs real documents through the conversion service and the app's own upload, compare and library
 * screens. The service is started once for the whole case, and each test builds its own app
 * harness over one shared data home. A test writes a file, drops it through an intake that it
 * hands to the upload screen, waits for the queue to report it done, then checks what the screens
 * draw. The second test stops the service halfway and compares pictures grabbed before and after,
 * so it must stay last: Qt Test runs the slots in the order they are declared.
 */
#include "AppHarness.h"
#include "ArcApiClient.h"
#include "ArcFolder.h"
#include "FileIntake.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScreenTestSupport.h"
#include "ShelfBooks.h"
#include "ServiceProcess.h"
#include "UploadQueueCubit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using screens::findIn;

/// The whole road of a dropped document through the real conversion service.
class TestUploadEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in this slot skips every test of the class, so a build without the service is
        // reported as skipped and not as failed.
        if (!ServiceProcess::available())
            QSKIP("the conversion service is not built");
        QVERIFY(m_service.start());
        // The service's preview addresses are loaded only from the app's own service.
        m_address = std::make_unique<screens::ServiceAddress>(m_service.url());
    }

    void cleanupTestCase()
    {
        // In a full run the last test has already stopped the service, so this is a second stop.
        // It matters when only the first test is run, or when the last one ends before its own
        // stop.
        m_service.stop();
        m_address.reset();
    }

    void droppedFileReachesTheComparison()
    {
        QTemporaryDir documents;
        AppHarness app(m_home.path());
        QVERIFY(app.start());
        FileIntake* dropzone = dropDocument(app, documents.filePath(QStringLiteral("Reading notes.txt")),
                                          "The heron stood in the reeds at the edge of the marsh.\n\n"
                                          "Each line of this page should come back along a gentle arc, "
                                          "with the words in the order they were written.\n");
        // The drop is given time to reach the queue, because constFirst below needs a list that is
        // not empty.
        QTRY_COMPARE(dropzone->queue()->count(), 1);
        const QString id = dropzone->queue()->state().constFirst().id;
        QQuickItem* card = nullptr;
        // The macro evaluates its expression again on each try, so card is looked up afresh until
        // it exists. The inner parentheses mark the assignment as intended.
        QTRY_VERIFY((card = findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id)));
        // Processing is a passing state, so it is compared at once and without retries. The done
        // state after it gets up to 60 seconds, because a real conversion has to finish.
        QCOMPARE(card->property("status").toString(), QStringLiteral("processing"));
        QTRY_COMPARE_WITH_TIMEOUT(card->property("status").toString(), QStringLiteral("done"), 60000);
        QTRY_VERIFY(card->property("openable").toBool());
        // The card shows the original's preview.
        QTRY_VERIFY(findIn(card, QStringLiteral("pageThumbnail"))->property("showingPreview").toBool());

        app.click(card);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        QQuickItem* screen = app.currentScreen();
        QCOMPARE(screen->property("title").toString(), QStringLiteral("Reading notes.txt"));
        const QString pdf = screen->property("pdfPath").toString();
        // QFileInfo reports size 0 for a missing file, so this one check covers both a missing and
        // an empty PDF.
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(pdf.startsWith(QDir(app.supportDir()).filePath(QStringLiteral("arcs"))));
        QTRY_VERIFY_WITH_TIMEOUT(findIn(screen, QStringLiteral("sourcePreview"))->property("loaded").toBool(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(findIn(screen, QStringLiteral("resultPreview"))->property("loaded").toBool(), 20000);
        app.screenshot(QStringLiteral("end-to-end-compare"));
    }

    void previewsOutliveTheService()
    {
        QTemporaryDir documents;
        AppHarness app(m_home.path());
        QVERIFY(app.start());
        FileIntake* dropzone = dropDocument(app, documents.filePath(QStringLiteral("Heron.md")),
                                          "# The heron\n\nThe heron stood in the reeds at the edge of the marsh, "
                                          "and the water moved slowly past its legs.\n");
        QTRY_COMPARE(dropzone->queue()->count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(dropzone->queue()->state().constFirst().status, QueuedFileStatus::done, 60000);
        // The document id that the queue holds for a finished file is the key under which the
        // library keeps its conversion.
        const std::optional<Conversion> entry =
            LibraryRepository::instance().find(*dropzone->queue()->state().constFirst().documentId);
        // The optionals checked here are dereferenced further down; a failed check leaves the test
        // before that happens.
        QVERIFY(entry && entry->pdfPath && entry->previewUrl && entry->originalPreviewUrl);

        // The copies beside the PDF are the service's pictures, pixel for pixel.
        const ArcApiClient client(m_service.url());
        const QString arcedCopy = ArcFolder::previewPathFor(*entry->pdfPath, ArcFolder::Preview::arced);
        const QString originalCopy = ArcFolder::previewPathFor(*entry->pdfPath, ArcFolder::Preview::original);
        // A failed fetch becomes an empty byte array, which decodes to a null image. Both sides of
        // the comparisons are converted to one format, because QImage treats pictures of different
        // formats as unequal.
        const auto served = [&client](const QString& address) {
            return QImage::fromData(QCoro::waitFor(client.fetchPreview(address)).value_or(QByteArray()))
                .convertToFormat(QImage::Format_ARGB32);
        };
        const QImage arcedServed = served(*entry->previewUrl);
        // Two null images compare equal, so without this check a failed fetch and a missing copy
        // would pass as a match.
        QVERIFY(!arcedServed.isNull());
        QCOMPARE(QImage(arcedCopy).convertToFormat(QImage::Format_ARGB32), arcedServed);
        QCOMPARE(QImage(originalCopy).convertToFormat(QImage::Format_ARGB32), served(*entry->originalPreviewUrl));

        // Both reference pictures have to be taken while the service is still running; the same
        // two calls are repeated after the stop.
        const QImage compareBefore = compareCards(app, *entry);
        const QImage coverBefore = cover(app, entry->id);

        // The service goes away (its retention passed, it restarted elsewhere): the screens still draw them.
        m_service.stop();
        const QImage compareAfter = compareCards(app, *entry);
        const QImage coverAfter = cover(app, entry->id);
        // The same pictures; a shadow of stacked translucent layers may be
        // blended straight into the window on one visit and copied from its
        // image on another, which rounds a level or two apart at its edges.
        QCOMPARE(compareAfter.size(), compareBefore.size());
        // Sizes are settled first because largestDifference walks the first picture and reads the
        // same positions in the second.
        QCOMPARE(coverAfter.size(), coverBefore.size());
        QCOMPARE_LE(largestDifference(compareAfter, compareBefore), kRounding);
        QCOMPARE_LE(largestDifference(coverAfter, coverBefore), kRounding);
        // A helper that gave up returns a null picture, and two of those agree in size and differ
        // by 0. The colour count exposes that: a null picture has 0 colours and a flat one has 1,
        // so more than 2 means something was drawn.
        QVERIFY(colourCount(compareAfter) > 2);
        QVERIFY(colourCount(coverAfter) > 2);
        app.screenshot(QStringLiteral("previews-after-the-service"));
    }

private:
    /// Writes text at path and drops it on the upload screen's zone, which converts through the real service.
    FileIntake* dropDocument(AppHarness& app, const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        // QFile buffers its writes, so the file is closed before the drop; otherwise the intake
        // could read a shorter text.
        file.close();
        auto* dropzone =
            new FileIntake(m_service.url(), app.supportDir(), &LibraryRepository::instance(), app.currentScreen());
        // The new intake replaces the screen's controller before the drop, so the cards on the
        // screen follow the queue that the tests watch. The upload screen has to be the current
        // one when this is called.
        app.currentScreen()->setProperty("controller", QVariant::fromValue(dropzone));
        dropzone->handleDrop({QUrl::fromLocalFile(path)});
        return dropzone;
    }

    /// What the compare screen of entry draws in its two cards, once both previews have loaded.
    static QImage compareCards(AppHarness& app, const Conversion& entry)
    {
        Navigator::instance().showCompare(entry);
        // A timeout gives back a null picture, and the caller's colour count then fails the test.
        if (!QTest::qWaitFor([&app] { return screens::settledOn(app, QStringLiteral("CompareScreen")); }, 10000))
            return {};
        QQuickItem* screen = app.currentScreen();
        QQuickItem* source = findIn(screen, QStringLiteral("sourcePreview"));
        QQuickItem* result = findIn(screen, QStringLiteral("resultPreview"));
        if (!QTest::qWaitFor([&] { return source->property("loaded").toBool() && result->property("loaded").toBool(); },
                             10000))
            return {};
        // Both pictures must come from local files even while the service still runs, so the two
        // captures compare the kept copies.
        if (!source->property("loadedFrom").toUrl().isLocalFile() || !result->property("loadedFrom").toUrl().isLocalFile())
            return {};
        // The crop spans both cards and the space between them, so the arrow is given time to
        // finish before the window is grabbed.
        QTest::qWaitFor([&] { return findIn(screen, QStringLiteral("squiggleArrow"))->property("progress") == 1.0; },
                        5000);
        const QImage shot = app.view().grabWindow();
        // The last one written is the one drawn after the service went away.
        app.screenshot(QStringLiteral("compare-kept-previews"));
        // Each card's rectangle is mapped to the scene and the two are united. The result is used
        // as image pixels, which match scene units at a device pixel ratio of 1.
        const QRectF area = findIn(screen, QStringLiteral("sourceCard"))->mapRectToScene(QRectF(0, 0, 280, 356))
                                .united(findIn(screen, QStringLiteral("resultCard"))->mapRectToScene(
                                    QRectF(0, 0, 280, 356)));
        Navigator::instance().pop();
        QTest::qWaitFor([&app] { return screens::settledOn(app, QStringLiteral("UploadScreen")); }, 5000);
        return shot.copy(area.toAlignedRect());
    }

    /// What the library draws as the book's cover.
    static QImage cover(AppHarness& app, const QString& id)
    {
        Navigator::instance().showLibrary();
        ShelfView* shelf = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            // The shelf is looked up again on each poll, so the one kept belongs to the settled
            // screen.
            shelf = screens::settledOn(app, QStringLiteral("HomeScreen")) ? shelfBooks::find(app.currentScreen())
                                                                          : nullptr;
            const QVariantMap look = shelfBooks::look(shelf, id);
            // A cover still fading in would differ from one visit to the next, so full opacity is
            // awaited.
            return look.value("showing").toString() == QLatin1String("picture")
                   && look.value("pictureOpacity").toDouble() == 1.0;
        }, 10000);
        QImage shot;
        if (shown && shelfBooks::look(shelf, id).value("pictureUrl").toUrl().isLocalFile())
            shot = app.view().grabWindow();
        app.screenshot(QStringLiteral("library-kept-cover"));
        // The crop is made before the pop, because the cover's place is read from the shelf on the
        // screen about to be left.
        if (!shot.isNull())
            shot = shot.copy(shelfBooks::coverPlace(shelf, id).toAlignedRect());
        Navigator::instance().pop();
        QTest::qWaitFor([&app] { return screens::settledOn(app, QStringLiteral("UploadScreen")); }, 5000);
        return shot;
    }

    /// The most that any colour channel of two pictures of one size differs by.
    static int largestDifference(const QImage& a, const QImage& b)
    {
        // Both pictures must have the same size. Pixels (200, 10, 10, 255) and (198, 13, 10, 255)
        // differ by 2, 3, 0 and 0, which raises the result to at least 3.
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        }
        return largest;
    }
    // Levels, out of 255, by which a channel may differ between two captures that count as the
    // same.
    static constexpr int kRounding = 4;

    // Samples every third pixel of every third row, so the result is a lower bound: a 280 by 356
    // picture gives 94 by 119 samples.
    static int colourCount(const QImage& image)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        return static_cast<int>(colours.size());
    }

    ServiceProcess m_service;
    // Held by pointer because it is built from the service's url, which is read after the start.
    std::unique_ptr<screens::ServiceAddress> m_address;
    // One data home for the whole case: the shared library stays with the folder it first read.
    QTemporaryDir m_home;
};

// The class is declared in this source file, so the moc output for it has to be included below;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestUploadEndToEnd)
#include "tst_UploadEndToEnd.moc"
