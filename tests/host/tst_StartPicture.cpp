/*
 * Checks a start picture from its file to the window. A picture is written under a key and must
 * come back only for that same key and from a whole file, and the key must change with the window,
 * the support folder's records and the font cache. Shown in a window, the picture must match its
 * source pixel for pixel, and keys and clicks made meanwhile must reach the screen behind it
 * later, in order. patterned() supplies an image in which a shift or blur shows up, and
 * RecordingItem plays the screen.
 */
#include "InputHold.h"
#include "Navigator.h"
#include "StartPicture.h"
#include "StartPictureHandover.h"
#include "StartPictureItem.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A picture with what scaling or filtering would blur: one-pixel lines, a
/// checkerboard corner and antialiased text.
QImage patterned(QSize size)
{
    // The same format that pixels() converts to, because QImage's equality also compares formats.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 248, 244));
    QPainter painter(&image);
    for (int x = 0; x < size.width(); x += 3)
        painter.fillRect(x, 0, 1, size.height() / 2, QColor(40, 90, 200));
    // The checkerboard fills the lower left, 40 pixels wide. In a 120x90 image it starts at y =
    // 45, where x = 0 gives an odd sum and so black, and x = 1 gives white.
    for (int y = size.height() / 2; y < size.height(); ++y) {
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, (x + y) % 2 ? 0xff000000 : 0xffffffff);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawText(QRect(50, size.height() / 2, size.width() - 50, size.height() / 2), Qt::AlignCenter,
                     QStringLiteral("Drop files here"));
    return image;
}

/// image's pixels alone, for comparing a window's grab with a picture.
QImage pixels(QImage image)
{
    // The ratio is only a note on the image and changes no pixel. The image comes by value, so the
    // caller's copy keeps its own ratio.
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// Records the clicks and keys that reach it.
class RecordingItem : public QQuickItem {
public:
    explicit RecordingItem(QQuickItem* parent)
        : QQuickItem(parent)
    {
        // A QQuickItem accepts no mouse button by default, so without this no press would arrive.
        setAcceptedMouseButtons(Qt::LeftButton);
        // The window sends keys to its focused item, so the item needs focus to record them.
        setFocus(true);
    }

    // Entries stand in order of arrival, which lets the tests compare order as well as content.
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        seen << QStringLiteral("press %1,%2").arg(event->position().x()).arg(event->position().y());
    }
    void mouseReleaseEvent(QMouseEvent*) override { seen << QStringLiteral("release"); }
    void keyPressEvent(QKeyEvent* event) override { seen << QStringLiteral("key ") + event->text(); }
};

} // namespace

/// The picture of the start screen that a returning user's window shows first.
class TestStartPicture : public QObject {
    Q_OBJECT

private slots:
    // A keptBytes of -1 leaves the file whole, and other values cut it to that length. The longer
    // key begins with the written key, so a comparison of the prefix alone would wrongly find the
    // picture.
    void aPictureIsReadBackOnlyAsItWasWritten_data()
    {
        QTest::addColumn<QByteArray>("readKey");
        QTest::addColumn<qint64>("keptBytes");
        QTest::addColumn<bool>("found");
        QTest::addRow("the same key") << QByteArray("900x736@1|a") << qint64(-1) << true;
        QTest::addRow("another key") << QByteArray("900x736@1|b") << qint64(-1) << false;
        QTest::addRow("a longer key") << QByteArray("900x736@1|ab") << qint64(-1) << false;
        QTest::addRow("cut short in the pixels") << QByteArray("900x736@1|a") << qint64(5000) << false;
        QTest::addRow("cut short in the header") << QByteArray("900x736@1|a") << qint64(12) << false;
        QTest::addRow("empty") << QByteArray("900x736@1|a") << qint64(0) << false;
    }

    void aPictureIsReadBackOnlyAsItWasWritten()
    {
        QFETCH(QByteArray, readKey);
        QFETCH(qint64, keptBytes);
        QFETCH(bool, found);
        QTemporaryDir dir;
        // The cache folder does not exist yet in the fresh directory, so write() succeeds only if
        // it creates the folder.
        const QString file = dir.filePath(QStringLiteral("cache/start-picture"));
        const QImage image = patterned({120, 90});
        QVERIFY(StartPicture::write(file, "900x736@1|a", image));
        if (keptBytes >= 0)
            QVERIFY(QFile::resize(file, keptBytes));
        const std::optional<QImage> read = StartPicture::read(file, readKey);
        QCOMPARE(read.has_value(), found);
        if (found)
            QCOMPARE(*read, image);
    }

    void aMissingPictureIsNone()
    {
        QTemporaryDir dir;
        QVERIFY(!StartPicture::read(dir.filePath(QStringLiteral("start-picture")), "key").has_value());
    }

    void theKeyChangesWithWhatTheStartScreenDependsOn()
    {
        QTemporaryDir support;
        const QString program = QCoreApplication::applicationFilePath();
        const QByteArray first = StartPicture::key({1100, 800}, 1, support.path(), program);
        // Equal inputs must give equal keys, or a stored picture would never be found again.
        QCOMPARE(StartPicture::key({1100, 800}, 1, support.path(), program), first);
        QVERIFY(StartPicture::key({1100, 801}, 1, support.path(), program) != first);
        QVERIFY(StartPicture::key({2200, 1600}, 2, support.path(), program) != first);
        // The set-up and tour records decide which screen the window starts on, and what covers it.
        for (const char* name : {"setup.json", "feature_tour.json"}) {
            // Taken afresh for each record. Compared with the first key, the second record would
            // pass merely because the first had already changed it.
            const QByteArray before = StartPicture::key({1100, 800}, 1, support.path(), program);
            QFile record(QDir(support.path()).filePath(QString::fromLatin1(name)));
            QVERIFY(record.open(QIODevice::WriteOnly));
            record.write(R"({"seen":true})");
            // Closing flushes the buffered text, so the next key is computed with the record
            // complete on disk.
            record.close();
            QVERIFY2(StartPicture::key({1100, 800}, 1, support.path(), program) != before, name);
        }
        // Fonts the user adds may draw a letter the interface's faces lack.
        QTemporaryDir cache;
        // An empty cache folder stands for a user without fontconfig data. Creating the directory
        // alone, with nothing in it, must then change the key.
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        const QByteArray withoutUserFonts = StartPicture::key({1100, 800}, 1, support.path(), program);
        QVERIFY(QDir(cache.path()).mkdir(QStringLiteral("fontconfig")));
        QVERIFY(StartPicture::key({1100, 800}, 1, support.path(), program) != withoutUserFonts);
    }

    void theItemShowsThePicturePixelForPixel()
    {
        QQuickWindow window;
        window.resize(320, 200);
        // The picture is made in device pixels: at a ratio of 2 the 320x200 window needs 640x400.
        // Setting the ratio afterwards brings its logical size back to 320x200.
        QImage picture = patterned(window.size() * window.devicePixelRatio());
        picture.setDevicePixelRatio(window.devicePixelRatio());
        new StartPictureItem(picture, window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(pixels(window.grabWindow()), pixels(picture));
    }

    void theWindowShowsThePictureUntilItsScreenIsDrawn()
    {
        QQuickView view;
        view.resize(320, 200);
        auto* screen = new RecordingItem(view.contentItem());
        screen->setSize({320, 200});
        // The picture as read from its file: device pixels, with no ratio of their own.
        const QImage picture = patterned(view.size() * view.devicePixelRatio());
        // Declared before the handover, whose callback refers to it, so that it outlives the
        // handover.
        bool shown = false;
        StartPictureHandover handover(view, picture, [&] { shown = true; });
        QTRY_VERIFY(shown);
        QCOMPARE(pixels(view.grabWindow()), picture);
        QTest::keyClick(&view, Qt::Key_A);
        // The picture is still up, so the key must not have reached the screen yet.
        QCOMPARE(screen->seen, QStringList());

        // Drawn: the screen shows, and has what was typed meanwhile.
        Navigator::instance().reportFirstScreenShown();
        // Compared without running the event loop, so the held key must be delivered before the
        // report call returns.
        QCOMPARE(screen->seen, QStringList({QStringLiteral("key a")}));
        // Retried because the change shows only in a later frame. The pixel at 1,1 lies between
        // the blue lines at x = 0 and x = 3, so in the picture it has the background colour.
        QTRY_VERIFY(view.grabWindow().pixelColor(1, 1) != picture.pixelColor(1, 1));
    }

    void keysAndClicksWaitForTheScreenAndKeepTheirOrder()
    {
        QQuickWindow window;
        window.resize(200, 200);
        auto* screen = new RecordingItem(window.contentItem());
        screen->setSize({200, 200});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        InputHold hold(window);
        QTest::keyClick(&window, Qt::Key_A);
        // The item fills the window from its origin, so 30,40 in the window is also 30,40 in the
        // item.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(30, 40));
        QTest::keyClick(&window, Qt::Key_B);
        QCOMPARE(screen->seen, QStringList());

        // The held events must arrive during this call, since the comparison follows at once.
        hold.release();
        QCOMPARE(screen->seen,
                 QStringList({QStringLiteral("key a"), QStringLiteral("press 30,40"), QStringLiteral("release"),
                              QStringLiteral("key b")}));
        // Once released, input goes straight through.
        QTest::keyClick(&window, Qt::Key_C);
        QCOMPARE(screen->seen.constLast(), QStringLiteral("key c"));
    }
};

QTEST_MAIN(TestStartPicture)
#include "tst_StartPicture.moc"
