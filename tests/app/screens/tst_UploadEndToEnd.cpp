#include "AppHarness.h"
#include "Dropzone.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ScreenTestSupport.h"
#include "ServiceProcess.h"
#include "UploadQueueCubit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using screens::findIn;

/// The whole road of a dropped document through the real conversion service.
class TestUploadEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!ServiceProcess::available())
            QSKIP("the conversion service is not built");
        QVERIFY(m_service.start());
    }

    void cleanupTestCase() { m_service.stop(); }

    void droppedFileReachesTheComparison()
    {
        QTemporaryDir documents;
        const QString path = documents.filePath(QStringLiteral("Reading notes.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("The heron stood in the reeds at the edge of the marsh.\n\n"
                   "Each line of this page should come back along a gentle arc, "
                   "with the words in the order they were written.\n");
        file.close();

        AppHarness app;
        QVERIFY(app.start());
        auto* dropzone =
            new Dropzone(m_service.url(), app.supportDir(), &LibraryRepository::instance(), app.currentScreen());
        app.currentScreen()->setProperty("controller", QVariant::fromValue(dropzone));

        dropzone->handleDrop({QUrl::fromLocalFile(path)});
        QTRY_COMPARE(dropzone->queue()->count(), 1);
        const QString id = dropzone->queue()->state().constFirst().id;
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = findIn(app.currentScreen(), QStringLiteral("queuedFileCard_") + id)));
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
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(pdf.startsWith(QDir(app.supportDir()).filePath(QStringLiteral("arcs"))));
        QTRY_VERIFY_WITH_TIMEOUT(findIn(screen, QStringLiteral("sourcePreview"))->property("loaded").toBool(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(findIn(screen, QStringLiteral("resultPreview"))->property("loaded").toBool(), 20000);
        app.screenshot(QStringLiteral("end-to-end-compare"));
    }

private:
    ServiceProcess m_service;
};

QTEST_MAIN(TestUploadEndToEnd)
#include "tst_UploadEndToEnd.moc"
