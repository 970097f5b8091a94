/*
 * Asks a cover cache for books with want(), waits for its arrived signal, and then checks what
 * find() returns. Artwork is made in the background, so each test counts arrived signals before it
 * looks anything up. One test asks for more books than the capacity allows and counts how many
 * remain; the other prepares a picture file in three states and checks which kind of cover
 * results. find() takes the book's face as well as its id, so tests keep the face they asked with.
 */
#include "AppEntry.h"
#include "ShelfImageCache.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// With no candidates the book has no picture to look for. The title goes in twice, with ".txt" as
// the file's title and bare as the cover's, so changing it changes both texts.
BookFace face(const QString& title, const QList<PreviewSource::Candidate>& candidates = {})
{
    BookFace f;
    f.title = title + QStringLiteral(".txt");
    f.meta = QStringLiteral("Text \u00B7 3 KB");
    f.coverTitle = title;
    f.coverLines = {QStringLiteral("the river ran"), QStringLiteral("slowly past the mill")};
    f.candidates = candidates;
    // A loopback address, so a request made for a book stays on this machine.
    f.serviceUrl = QUrl(QStringLiteral("http://127.0.0.1:9"));
    return f;
}

/// A page-like picture, magenta at its top, saved at path.
bool writePicture(const QString& path)
{
    // 396 / 280 is about 1.414, the proportion of an A4 page.
    QImage page(280, 396, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(QRect(0, 0, 280, 60), QColor(0xEC, 0x00, 0x8C));
    // The painter must be finished before the image it draws on is saved.
    painter.end();
    return page.save(path, "PNG");
}

} // namespace

class TestShelfImageCache : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppEntry::configureApplication();
        AppEntry::waitForTypefaces();
    }

    void keepsNoMoreBooksThanItsCapacity()
    {
        // Scrolling through a long library must not keep every cover it passed.
        ShelfImageCache cache;
        // Ten books against a capacity of four, so six have to be dropped.
        cache.setCapacity(4);
        QSignalSpy arrived(&cache, &ShelfImageCache::arrived);
        QList<QPair<QString, BookFace>> books;
        for (int i = 0; i < 10; ++i)
            books.append({QString::number(i), face(QStringLiteral("Book %1").arg(i))});
        cache.want(books);
        // The signal comes for every book, including those dropped again, so ten is the number to
        // wait for even though four remain.
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 10, 20000);
        int kept = 0;
        for (const auto& [id, f] : std::as_const(books))
            kept += cache.find(id, f) ? 1 : 0;
        QCOMPARE(kept, 4);
        // The one asked for last is kept, as the books in view are.
        QVERIFY(cache.find(QStringLiteral("9"), books.last().second));
        // A book whose texts changed is made anew, not shown with the old ones.
        QVERIFY(!cache.find(QStringLiteral("9"), face(QStringLiteral("Renamed"))));
    }

    void coverShowsTheKeptPictureOrElseItsText_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("showing");
        QTest::addRow("a picture kept beside the PDF") << true << true << "picture";
        QTest::addRow("a kept file that is no picture") << true << false << "text";
        QTest::addRow("no picture kept, none to fetch") << false << false << "text";
    }
    void coverShowsTheKeptPictureOrElseItsText()
    {
        QFETCH(bool, kept);
        QFETCH(bool, readable);
        QFETCH(QString, showing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.arced.png"));
        if (kept && readable) {
            QVERIFY(writePicture(path));
        } else if (kept) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        ShelfImageCache cache;
        QSignalSpy arrived(&cache, &ShelfImageCache::arrived);
        // The candidate names the path in all three rows; in the last one no file is there.
        const BookFace book = face(QStringLiteral("Walden"), {{path, false, QString()}});
        cache.want({{QStringLiteral("walden"), book}});
        // The signal also comes when the picture can't be used, because a text cover is then the
        // finished result.
        QTRY_COMPARE(arrived.size(), 1);
        const BookArtwork* art = cache.find(QStringLiteral("walden"), book);
        QVERIFY(art);
        // Indexed by the value of art->showing, so the order must follow the enum: 0 is the
        // placeholder, 1 the text and 2 the picture.
        static const char* const kShowing[] = {"placeholder", "text", "picture"};
        QCOMPARE(QString::fromLatin1(kShowing[static_cast<int>(art->showing)]), showing);
        // Without premultiplied alpha the pixel can be compared with the exact magenta that was
        // painted.
        const QImage cover = art->cover.convertToFormat(QImage::Format_ARGB32);
        // A point halfway across the artwork and 20 below its top; subtracting coverOrigin() turns
        // it into a pixel of the cover image.
        const QPoint top = (QPointF(BookArtwork::kWidth / 2.0, 20.0) - BookArtwork::coverOrigin()).toPoint();
        // The picture's magenta head fills the cover's top; a text cover's top is its white card.
        QCOMPARE(cover.pixelColor(top) == QColor(0xEC, 0x00, 0x8C), showing == QLatin1String("picture"));
        // Both sides are booleans, so this checks both directions: a picture has no title
        // rectangle, and a text cover must have one.
        QCOMPARE(art->titleRect.isEmpty(), showing == QLatin1String("picture"));
        QVERIFY(!art->caption.isNull());
    }
};

QTEST_MAIN(TestShelfImageCache)
#include "tst_ShelfImageCache.moc"
