/*
 * Runs the library screen in a real window over a real database: the empty state, selecting and
 * deleting, keyboard and pointer, scrolling and the covers. One AppHarness serves all the tests,
 * so init empties the library before each and cleanup pops the navigation back to its first
 * screen. A test adds its entries first and then calls openLibrary, which waits for the load and
 * the transition. The shelf draws its books itself, so the tests reach them by entry id through
 * the shelfBooks helpers and read what was drawn from look() or from the window's pixels.
 */
#include "AppHarness.h"
#include "LibraryFixtures.h"
#include "LibraryRepository.h"
#include "LibraryScreenState.h"
#include "Navigator.h"
#include "ScreenTestSupport.h"
#include "ScriptedHttpServer.h"
#include "ShelfImageCache.h"
#include "ShelfBooks.h"
#include "Theme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <memory>

using namespace LibraryFixtures;

namespace {
// A page-like preview picture: a heading bar and lines of grey text.
QByteArray previewPng(QColor heading)
{
    // The heading's colour is the caller's, so a test can look for it in the window afterwards.
    QImage page(280, 396, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::NoPen);
    painter.setBrush(heading);
    painter.drawRoundedRect(QRectF(28, 34, 150, 16), 4, 4);
    painter.setBrush(QColor(0xB9, 0xB0, 0xB5));
    for (int i = 0; i < 16; ++i) {
        const double width = (i % 5 == 4) ? 120 : 224 - (i * 37 % 50);
        painter.drawRoundedRect(QRectF(28, 74 + i * 18, width, 7), 3, 3);
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> m_app;

    // The same instance the app uses, so entries added here are those the screen loads.
    LibraryRepository& repository() { return LibraryRepository::instance(); }

    // Anything shown in the window, dialogs included (they live in the overlay).
    QQuickItem* find(const QString& name) { return findVisibleItem(m_app->view().contentItem(), name); }

    QQuickItem* screen()
    {
        // Null while another screen is on top, which lets openLibrary wait for the change.
        QQuickItem* current = m_app->currentScreen();
        return current && current->objectName() == QLatin1String("HomeScreen") ? current : nullptr;
    }

    bool stackBusy() { return m_app->find(QStringLiteral("navigationStack"))->property("busy").toBool(); }

    // Needs the library screen on top: screen() isn't checked here, so callers make sure of it
    // first.
    LibraryScreenState* state() { return screen()->property("library").value<LibraryScreenState*>(); }

    bool openLibrary()
    {
        Navigator::instance().showLibrary();
        // The order matters: state() may be asked only once screen() is there. The stack has to be
        // idle as well, because it ignores clicks while it moves screens. False after five
        // seconds.
        return QTest::qWaitFor([this] { return screen() && state()->loaded() && !stackBusy(); }, 5000);
    }

    // The shelf draws every book itself: a book is found by its entry id among those in view.
    ShelfView* shelf() { return shelfBooks::find(m_app->view().contentItem()); }
    bool shows(const QString& id) { return shelfBooks::shows(shelf(), id); }
    QVariantMap look(const QString& id) { return shelfBooks::look(shelf(), id); }
    void clickBook(const QString& id) { shelfBooks::click(shelf(), id); }

    // Pixels of the book's cover in the accent colour (its selection border and check).
    int accentPixels(const QString& id)
    {
        // Grabs what is really drawn, so this also catches a book whose state is right but whose
        // picture wasn't updated. The cover must lie inside the window.
        const QImage window = m_app->view().grabWindow();
        const QRect cover = shelfBooks::coverPlace(shelf(), id).toAlignedRect();
        const QColor accent = Theme::instance().accent;
        int count = 0;
        // QRect's bottom and right are the last row and column inside it, so both loops include
        // them.
        for (int y = cover.top(); y <= cover.bottom(); ++y) {
            for (int x = cover.left(); x <= cover.right(); ++x) {
                const QColor pixel = window.pixelColor(x, y);
                // A channel may be off by up to 23, which leaves room for smoothed edges but not
                // for other colours near by.
                if (std::abs(pixel.red() - accent.red()) < 24 && std::abs(pixel.green() - accent.green()) < 24
                    && std::abs(pixel.blue() - accent.blue()) < 24)
                    ++count;
            }
        }
        return count;
    }

    void click(QQuickItem* item) { m_app->click(item); }

    // The confirmation is a popup: an object of the screen, drawn in the window's overlay.
    bool dialogOpened()
    {
        // Searched among the screen's objects because a popup isn't an item in the visual tree.
        // Its opened property turns true once the opening transition is over, so a click then
        // reaches the buttons.
        QObject* dialog = screen() ? screen()->findChild<QObject*>(QStringLiteral("deleteConfirmationDialog")) : nullptr;
        return dialog && dialog->property("opened").toBool();
    }

    QString text(const QString& name)
    {
        QQuickItem* item = find(name);
        // A missing item gives a text that names it, so the comparison fails with a readable
        // message instead of a crash.
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    int rowsInDatabase()
    {
        // Stays -1 if the database can't be opened or read, so a failure can't pass for an empty
        // table.
        int rows = -1;
        {
            // A connection of its own, under its own name: it counts what is stored in the file,
            // whatever the repository holds in memory.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(QDir(m_app->supportDir()).filePath(QStringLiteral("library.db")));
            if (db.open()) {
                QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM conversions"), db);
                if (query.next())
                    rows = query.value(0).toInt();
            }
        }
        // Qt wants no database or query object left on a connection when it is removed; the inner
        // block has destroyed both.
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return rows;
    }

private slots:
    void initTestCase()
    {
        // Starting the app is done once; the tests share the window and the support folder.
        m_app = std::make_unique<AppHarness>();
        QVERIFY(m_app->start(true));
    }

    void init() { clear(repository()); }

    void cleanup()
    {
        while (Navigator::instance().depth() > 1) {
            // The depth is noted before the pop so that the loop can wait for this one to take
            // effect. Without the wait for the stack, the next pop could fall into a running
            // transition.
            const int depth = Navigator::instance().depth();
            Navigator::instance().pop();
            QTRY_VERIFY(Navigator::instance().depth() < depth);
            QTRY_VERIFY(!stackBusy());
        }
        // The next test's openLibrary must not find the old library screen still showing.
        QTRY_VERIFY(!findVisibleItem(m_app->root(), QStringLiteral("HomeScreen")));
    }

    void emptyLibraryShowsTheEmptyStateWithoutHeaderActions()
    {
        QVERIFY(openLibrary());
        QTRY_VERIFY(find(QStringLiteral("emptyState")));
        QCOMPARE(text(QStringLiteral("emptyTitle")), QString::fromUtf8("Your Larkmoor Zivo™ documents will live here"));
        QVERIFY(!find(QStringLiteral("selectButton")));
        QVERIFY(!find(QStringLiteral("selectionActions")));
        QVERIFY(!find(QStringLiteral("shelf")));
        // Only the top 56 percent of the bee shows.
        QQuickItem* bee = find(QStringLiteral("emptyBee"));
        QVERIFY(bee);
        // The picture keeps its full height and its parent is 0.56 times as high. Clipping is what
        // hides the rest, so all three are checked.
        QCOMPARE(bee->width(), 250.0);
        QCOMPARE(bee->parentItem()->height(), bee->height() * 0.56);
        QVERIFY(bee->parentItem()->clip());
        m_app->screenshot(QStringLiteral("library-empty"));

        // The back link returns to the upload screen.
        click(find(QStringLiteral("backToNewArc")));
        QTRY_COMPARE(m_app->currentScreen()->objectName(), QStringLiteral("UploadScreen"));
    }

    void selectModeCountsAndDeleteNeedsASelection()
    {
        for (int i = 1; i <= 3; ++i)
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Worksheet %1.pdf").arg(i), i)));
        // The entries have to be in the database before the screen opens and loads them.
        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("1"));
        QVERIFY(!find(QStringLiteral("selectionActions")));
        // check is -1 outside select mode, 0 for a book that can be selected but isn't, and 1 for
        // a selected one.
        QCOMPARE(look("1").value("check").toDouble(), -1.0);

        click(find(QStringLiteral("selectButton")));
        QTRY_VERIFY(find(QStringLiteral("selectionActions")));
        QVERIFY(!find(QStringLiteral("selectButton")));
        QCOMPARE(text(QStringLiteral("selectedCount")), QStringLiteral("0 selected"));
        QCOMPARE(find(QStringLiteral("deleteSelection"))->isEnabled(), false);
        QCOMPARE(look("1").value("check").toDouble(), 0.0);
        // No accent on the cover before the selection, so whatever is counted later comes from the
        // selection. It is awaited because the window may still show an older frame.
        QTRY_COMPARE(accentPixels("1"), 0);

        // The second book is left out on purpose: it shows that its neighbours' selection doesn't
        // spill over.
        clickBook("1");
        clickBook("3");
        QCOMPARE(text(QStringLiteral("selectedCount")), QStringLiteral("2 selected"));
        QCOMPARE(find(QStringLiteral("deleteSelection"))->isEnabled(), true);
        QVERIFY(look("1").value("selected").toBool());
        QVERIFY(!look("2").value("selected").toBool());
        // The check grows to its full value in time, unlike the selected flag, so it is awaited.
        QTRY_COMPARE(look("3").value("check").toDouble(), 1.0);
        // The border and the accent disc of the check are drawn on the selected books only.
        QTRY_VERIFY(accentPixels("3") > 500);
        QVERIFY(accentPixels("1") > 500);
        QCOMPARE(accentPixels("2"), 0);
        m_app->screenshot(QStringLiteral("library-select-two"));

        // A second click takes a book out again; Cancel leaves select mode.
        clickBook("3");
        QCOMPARE(text(QStringLiteral("selectedCount")), QStringLiteral("1 selected"));
        click(find(QStringLiteral("cancelSelection")));
        QTRY_VERIFY(find(QStringLiteral("selectButton")));
        QVERIFY(!look("1").value("selected").toBool());
        QCOMPARE(look("1").value("check").toDouble(), -1.0);
        QTRY_COMPARE(accentPixels("1"), 0);
    }

    void dialogTextsAndCancelKeepsTheSelection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        // One and several documents have different wording in both title and text, so each gets a
        // row.
        QTest::addRow("one") << 1 << "Delete this document?"
                             << "It will be removed from your library and its arced PDF deleted from this "
                                "computer. This can't be undone.";
        QTest::addRow("two") << 2 << "Delete 2 documents?"
                             << "They will be removed from your library and their arced PDFs deleted from this "
                                "computer. This can't be undone.";
    }
    void dialogTextsAndCancelKeepsTheSelection()
    {
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(QString, body);
        // Three entries for at most two selected, so one is left that must survive in either row.
        for (int i = 1; i <= 3; ++i)
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Poem %1.txt").arg(i), i)));
        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("1"));
        click(find(QStringLiteral("selectButton")));
        for (int i = 1; i <= count; ++i)
            clickBook(QString::number(i));
        // Waits until the checks are fully drawn before the dialog covers them.
        for (int i = 1; i <= count; ++i)
            QTRY_COMPARE(look(QString::number(i)).value("check").toDouble(), 1.0);

        click(find(QStringLiteral("deleteSelection")));
        QTRY_VERIFY(find(QStringLiteral("deleteDialogTitle")));
        // The title is found as soon as the popup is visible; its buttons are used only after it
        // has fully opened.
        QTRY_COMPARE(dialogOpened(), true);
        QCOMPARE(text(QStringLiteral("deleteDialogTitle")), title);
        QCOMPARE(text(QStringLiteral("deleteDialogText")), body);
        if (count == 2)
            m_app->screenshot(QStringLiteral("library-delete-dialog"));

        click(find(QStringLiteral("deleteDialogCancel")));
        QTRY_VERIFY(!find(QStringLiteral("deleteDialogTitle")));
        // Saying no changes nothing: the selection, the select mode and the three stored entries
        // are all as before.
        QCOMPARE(text(QStringLiteral("selectedCount")), QStringLiteral("%1 selected").arg(count));
        QVERIFY(state()->selectMode());
        QCOMPARE(QCoro::waitFor(repository().fetchAll()).size(), 3);

        // Escape is a no as well.
        click(find(QStringLiteral("deleteSelection")));
        QTRY_COMPARE(dialogOpened(), true);
        QTest::keyClick(&m_app->view(), Qt::Key_Escape);
        QTRY_VERIFY(!find(QStringLiteral("deleteDialogTitle")));
        QCOMPARE(state()->selectedCount(), count);
        QCOMPARE(QCoro::waitFor(repository().fetchAll()).size(), 3);
    }

    void confirmedDeleteRemovesRowsAndPdfsAndLeavesSelectMode()
    {
        const QString dir = m_app->supportDir();
        QStringList pdfs;
        for (int i = 1; i <= 4; ++i) {
            // The list counts from 0 and the ids from 1, so entry 2 has pdfs[1] and entry 4 has
            // pdfs[3].
            pdfs.append(writePdf(dir, QString::number(i)));
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Lesson %1.pdf").arg(i), i,
                                                  pdfs.last())));
        }
        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("1"));
        click(find(QStringLiteral("selectButton")));
        // Two books that aren't neighbours, so the ones that stay have to close up.
        clickBook("2");
        clickBook("4");
        click(find(QStringLiteral("deleteSelection")));
        QTRY_COMPARE(dialogOpened(), true);
        click(find(QStringLiteral("deleteDialogConfirm")));

        QTRY_VERIFY(find(QStringLiteral("selectButton")));
        QVERIFY(!state()->selectMode());
        QCOMPARE(state()->selectedCount(), 0);
        // The delete ends after the dialog has closed, so the shelf is given time to drop the
        // book.
        QTRY_VERIFY(!shows("4"));
        QVERIFY(!shows("2"));
        QVERIFY(shows("3") && shows("1"));
        const QRectF third = shelfBooks::place(shelf(), "3");
        const QRectF first = shelfBooks::place(shelf(), "1");
        // The newest book comes first: 3 stands left of 1 in the same row, with no gap where 2
        // was.
        QVERIFY(third.y() == first.y() && third.x() < first.x());
        QVERIFY(!QFile::exists(pdfs[1]));
        QVERIFY(!QFile::exists(pdfs[3]));
        QVERIFY(QFile::exists(pdfs[0]));
        QVERIFY(QFile::exists(pdfs[2]));
        // The rows are gone from the file too, not just from the shelf.
        QCOMPARE(rowsInDatabase(), 2);
    }

    void bookWithoutPdfIsNotOpenedButCanBeDeleted()
    {
        // No path is given, so this entry has no PDF.
        QCoro::waitFor(repository().add(entry("lost", "Lost PDF.pdf", 1)));
        QCoro::waitFor(repository().add(
            entry("kept", "Kept PDF.pdf", 2, writePdf(m_app->supportDir(), QStringLiteral("kept")))));
        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("lost"));

        // Spying on the request shows at once whether a click wanted to open something, without
        // waiting for a screen that shouldn't come.
        QSignalSpy pushed(&Navigator::instance(), &Navigator::pushRequested);
        clickBook("lost");
        QCOMPARE(pushed.size(), 0);
        QCOMPARE(m_app->currentScreen()->objectName(), QStringLiteral("HomeScreen"));

        click(find(QStringLiteral("selectButton")));
        // The same click that did nothing before now selects the book.
        clickBook("lost");
        QCOMPARE(state()->selectedCount(), 1);
        click(find(QStringLiteral("deleteSelection")));
        QTRY_COMPARE(dialogOpened(), true);
        click(find(QStringLiteral("deleteDialogConfirm")));
        QTRY_VERIFY(!shows("lost"));
        QVERIFY(shows("kept"));
        QCOMPARE(rowsInDatabase(), 1);

        // A book with its PDF opens the compare screen.
        clickBook("kept");
        // The spy has been counting since before the first click, so 1 also means that selecting
        // and deleting asked for no screen.
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(1).toMap().value("documentId").toString(), QStringLiteral("kept"));
        QTRY_COMPARE(m_app->currentScreen()->objectName(), QStringLiteral("CompareScreen"));
    }

    void scrolledBooksStandOnWholePixels_data()
    {
        QTest::addColumn<double>("contentY");
        // A book at y 200 would stand at 159.63 after this scroll if its place weren't rounded.
        QTest::addRow("between two pixels, as a wheel leaves the shelf") << 40.37;
        QTest::addRow("just short of a pixel") << 81.9;
    }
    void scrolledBooksStandOnWholePixels()
    {
        // A cover between two pixels is drawn anew at every frame instead of copied.
        QFETCH(double, contentY);
        // Thirty books make the shelf higher than the window, so there is something to scroll.
        for (int i = 0; i < 30; ++i)
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Book %1.pdf").arg(i), i)));
        QVERIFY(openLibrary());
        // The highest number is the newest entry and stands first, so it is still in view after
        // these short scrolls.
        QTRY_VERIFY(shows(QStringLiteral("29")));
        QQuickItem* scroller = find(QStringLiteral("shelfScroller"));
        // Without enough content below, the scroll position would lie beyond the end of the shelf.
        QVERIFY(scroller->property("contentHeight").toDouble() > scroller->height() + contentY);

        scroller->setProperty("contentY", contentY);
        QTRY_VERIFY(shows(QStringLiteral("29")));
        const QPointF at = shelfBooks::place(shelf(), QStringLiteral("29")).topLeft();
        QCOMPARE(at.y(), std::round(at.y()));
        QCOMPARE(at.x(), std::round(at.x()));
    }

    void theKeyboardSelectsAndOpensBooks()
    {
        QCoro::waitFor(repository().add(entry("first", "First.pdf", 1, writePdf(m_app->supportDir(), "first"))));
        // Added second and a minute newer, so it is book 0 on the shelf, and the one with the PDF
        // is book 1.
        QCoro::waitFor(repository().add(entry("second", "Second.pdf", 2)));
        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("second"));
        // The select button sits at the header's right end, clear of the title.
        QQuickItem* header = find(QStringLiteral("libraryHeader"));
        QQuickItem* select = find(QStringLiteral("selectButton"));
        QTRY_COMPARE(select->mapRectToItem(header, select->boundingRect()).right(), header->width());
        // Compared in the header's coordinates, since the button and the title may have different
        // parents.
        QVERIFY(select->mapToItem(header, QPointF(0, 0)).x()
                > find(QStringLiteral("libraryTitle"))->mapToItem(header, QPointF(0, 0)).x() + 200);
        click(select);
        QQuickItem* shelf = find(QStringLiteral("shelf"));
        // Clicking the button doesn't give the shelf the keyboard, so the focus is set by hand
        // before the keys are sent.
        shelf->forceActiveFocus();
        QTRY_VERIFY(shelf->hasActiveFocus());
        QCOMPARE(shelf->property("currentIndex").toInt(), 0);
        // Space selects book 0. Right then moves to book 1, and Return selects that one too, which
        // makes two.
        QTest::keyClick(&m_app->view(), Qt::Key_Space);
        QCOMPARE(state()->selectedCount(), 1);
        QTest::keyClick(&m_app->view(), Qt::Key_Right);
        QTest::keyClick(&m_app->view(), Qt::Key_Return);
        QCOMPARE(state()->selectedCount(), 2);

        // Outside select mode Enter opens the current book when it has a PDF.
        click(find(QStringLiteral("cancelSelection")));
        // The focus is set again after the click on Cancel. The current book is still number 1,
        // the one with a PDF, so Return opens it.
        shelf->forceActiveFocus();
        QSignalSpy pushed(&Navigator::instance(), &Navigator::pushRequested);
        QTest::keyClick(&m_app->view(), Qt::Key_Return);
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(1).toMap().value("documentId").toString(), QStringLiteral("first"));
    }

    void theArrowsMoveAsOnAGridAndKeepTheBookInView()
    {
        // Thirty books: several rows, more than the window shows.
        for (int i = 0; i < 30; ++i)
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Book %1.pdf").arg(i), i)));
        QVERIFY(openLibrary());
        QTRY_VERIFY(shows(QStringLiteral("29")));
        ShelfView* books = shelf();
        const int columns = books->columns();
        // The steps below need more than one column and more rows than they walk through; the
        // number of columns follows from the window, so it is asked and not assumed.
        QVERIFY(columns > 1 && 30 / columns > 3);
        books->forceActiveFocus();
        QTRY_VERIFY(books->hasActiveFocus());
        QCOMPARE(books->currentIndex(), 0);

        const auto press = [this](Qt::Key key) { QTest::keyClick(&m_app->view(), key); };
        // At the first book Up and Left go nowhere.
        press(Qt::Key_Up);
        press(Qt::Key_Left);
        QCOMPARE(books->currentIndex(), 0);
        press(Qt::Key_Down);
        // One row down is as many books further as there are columns.
        QCOMPARE(books->currentIndex(), columns);
        press(Qt::Key_Right);
        QCOMPARE(books->currentIndex(), columns + 1);
        press(Qt::Key_Up);
        QCOMPARE(books->currentIndex(), 1);
        press(Qt::Key_Left);
        QCOMPARE(books->currentIndex(), 0);

        // Down to the last row: the shelf scrolls so that the current book stands in view.
        QQuickItem* scroller = find(QStringLiteral("shelfScroller"));
        // One press more than the rows need. With 4 columns the last row starts at book 28,
        // reached after 7 presses, and the eighth has nowhere to go.
        for (int i = 0; i < 30 / columns + 1; ++i)
            press(Qt::Key_Down);
        const int last = books->currentIndex();
        // From this index on, no book stands a full row below.
        QVERIFY(last >= 30 - columns);
        // The books are ordered newest first, so the id isn't the index and is looked up in the
        // model.
        const QString lastId = books->model()->entries().at(last).id;
        QTRY_VERIFY(shows(lastId));
        const QRectF view = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        // The whole book has to be inside the scroller, while shows() may be content with a part
        // of it. Both places are in window coordinates.
        QVERIFY2(view.contains(shelfBooks::place(shelf(), lastId)), qPrintable(lastId));
        QTRY_VERIFY(look(lastId).value("ring").toBool());
        // Past the last book Right goes nowhere.
        for (int i = last; i < 30; ++i)
            press(Qt::Key_Right);
        QCOMPARE(books->currentIndex(), 29);
    }

    void theHandShowsOverBooksThatDoSomething()
    {
        QCoro::waitFor(repository().add(entry("lost", "Lost PDF.pdf", 1)));
        QCoro::waitFor(repository().add(
            entry("kept", "Kept PDF.pdf", 2, writePdf(m_app->supportDir(), QStringLiteral("kept")))));
        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("lost"));
        const auto hover = [this](const QString& id) {
            // Moves the pointer without a click, to the middle of the cover.
            QTest::mouseMove(&m_app->view(), shelfBooks::coverPlace(shelf(), id).center().toPoint());
        };
        hover(QStringLiteral("kept"));
        QTRY_COMPARE(shelf()->cursor().shape(), Qt::PointingHandCursor);
        // A book without its PDF opens nothing: the ordinary arrow.
        hover(QStringLiteral("lost"));
        QTRY_COMPARE(shelf()->cursor().shape(), Qt::ArrowCursor);
        // In select mode every book takes a click: the hand shows at once, where the pointer rests.
        state()->startSelecting();
        QTRY_COMPARE(shelf()->cursor().shape(), Qt::PointingHandCursor);
    }

    void coversShowPreviewsOrTheirTexts()
    {
        // Answers any path with a picture, so what the covers ask for is told by the requests it
        // records.
        ScriptedHttpServer pictures;
        pictures.setDefaultResponse({200, "OK", {{"Content-Type", "image/png"}}, previewPng(QColor(0xEC, 0x00, 0x8C)),
                                     0, 0, false});
        QVERIFY(pictures.listen());
        ScriptedHttpServer missing;
        QVERIFY(missing.listen());
        // Set before the library opens, since the covers are loaded from this address alone. It is
        // put back when the test ends, also when a check fails halfway.
        const screens::ServiceAddress service(pictures.url());

        // Each entry is one case: an original preview alone, both previews, a preview that can't
        // be had, no preview with too many lines, and no preview with no lines.
        Conversion original = entry("original", "Only the original.pdf", 6);
        original.originalPreviewUrl = pictures.url().toString() + QStringLiteral("/original.png");
        Conversion arced = entry("arced", "Arced preview.pdf", 5);
        arced.previewUrl = pictures.url().toString() + QStringLiteral("/arced.png");
        // Must not be used: the arced preview comes first when an entry has both. The address
        // would give no picture, so choosing it would show.
        arced.originalPreviewUrl = missing.url().toString() + QStringLiteral("/unused.png");
        Conversion broken = entry("broken", "Fractions and decimals, week 3.pdf", 4);
        broken.previewUrl = missing.url().toString() + QStringLiteral("/gone.png");
        Conversion plain = entry("plain", "Reading list.txt", 3);
        plain.arcLines.append(QStringLiteral("a fourth line that never shows"));
        Conversion bare = entry("bare", "Notes", 2);
        bare.arcLines.clear();
        for (const Conversion& c : {original, arced, broken, plain, bare})
            QCoro::waitFor(repository().add(c));

        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("original"));
        const auto showing = [this](const QString& id) { return look(id).value("showing").toString(); };
        // The cover's texts as a screen reader reads them: the book's children.
        const auto coverTexts = [this](const QString& id) {
            QStringList texts;
            QAccessibleInterface* book = shelfBooks::accessible(shelf(), id);
            // A book that isn't found gives an empty list rather than a crash.
            for (int i = 0; book && i < book->childCount(); ++i)
                texts.append(book->child(i)->text(QAccessible::Name));
            return texts;
        };

        // Pictures arrive over HTTP and are drawn later, so each cover's look is awaited. The
        // address is then compared to tell which of the two previews was chosen.
        QTRY_COMPARE(showing("original"), QStringLiteral("picture"));
        QCOMPARE(look("original").value("pictureUrl").toUrl(), QUrl(*original.originalPreviewUrl));
        QTRY_COMPARE(showing("arced"), QStringLiteral("picture"));
        QCOMPARE(look("arced").value("pictureUrl").toUrl(), QUrl(*arced.previewUrl));
        QTRY_COMPARE(showing("broken"), QStringLiteral("text"));
        QTRY_COMPARE(showing("plain"), QStringLiteral("text"));
        QTRY_COMPARE(showing("bare"), QStringLiteral("text"));

        // The text cover: the cut title and at most three lines.
        QCOMPARE(coverTexts("broken").value(0), QString::fromUtf8("Fractions and decima…"));
        // The title and three lines: the entry has four, and the last is left out.
        QCOMPARE(coverTexts("plain").size(), 1 + 3);
        QCOMPARE(coverTexts("bare"), QStringList{QStringLiteral("Notes")});
        // A picture cover has no texts of its own.
        QCOMPARE(coverTexts("original"), QStringList{});
        QCOMPARE(shelfBooks::accessible(shelf(), "plain")->text(QAccessible::Description),
                 QString::fromUtf8("PDF · 1.2 MB"));

        // The pictures came over the network from the service and not from elsewhere.
        QVERIFY(screens::requestsFor(pictures, "/original.png") + screens::requestsFor(pictures, "/arced.png") > 0);
        // Waits for the end of the fade, so that the screenshot shows the picture at full
        // strength.
        QTRY_COMPARE(look("original").value("pictureOpacity").toDouble(), 1.0);
        m_app->screenshot(QStringLiteral("library-shelf"));
    }

    // A book tells the look the window shows: a picture that has just come
    // has yet to be drawn (and to fade in), so a grab then would not find it.
    void aBookTellsTheLookItWasDrawnWith()
    {
        ScriptedHttpServer pictures;
        // The heading is painted in the accent colour so that accentPixels can find the picture in
        // the window.
        pictures.setDefaultResponse({200, "OK", {{"Content-Type", "image/png"}}, previewPng(Theme::instance().accent),
                                     0, 0, false});
        QVERIFY(pictures.listen());
        const screens::ServiceAddress service(pictures.url());
        Conversion late = entry("late", "Late picture.pdf", 1);
        late.previewUrl = pictures.url().toString() + QStringLiteral("/late.png");
        QCoro::waitFor(repository().add(late));

        // The shelf asks for the picture before its answer is sent: the look is read the moment it arrives.
        QVariantMap onArrival;
        // Connected before the library opens, because the request goes out while it does. The
        // shelf and its cache don't exist earlier, so the second connection can be made only in
        // here.
        connect(&pictures, &ScriptedHttpServer::requestReceived, this, [&] {
            ShelfImageCache* cache = shelf() ? shelf()->findChild<ShelfImageCache*>() : nullptr;
            QVERIFY(cache);
            connect(cache, &ShelfImageCache::arrived, this, [&](const QString& id) {
                // Keeps the first look alone. It is read inside the signal, before the window has
                // had a chance to draw the picture.
                if (id == QLatin1String("late") && onArrival.isEmpty())
                    onArrival = look(id);
            });
        });
        QVERIFY(openLibrary());
        QTRY_VERIFY(!onArrival.isEmpty());
        // The picture is in the cache but not yet in the window, so the book must still tell the
        // placeholder.
        QCOMPARE(onArrival.value("showing").toString(), QStringLiteral("placeholder"));

        // Once it tells the picture at full strength, the window shows its magenta head.
        QTRY_VERIFY(look("late").value("showing").toString() == QLatin1String("picture")
                    && look("late").value("pictureOpacity").toDouble() == 1.0);
        // Nothing is selected here, so accent pixels on the cover can come only from the picture's
        // heading.
        const int accent = accentPixels(QStringLiteral("late"));
        QVERIFY2(accent > 100, qPrintable(QString::number(accent)));
    }

    void coversLoadOnlyTheServicesOwnPictures()
    {
        // A picture that would load from anywhere else: the text cover shows instead.
        ScriptedHttpServer service;
        QVERIFY(service.listen());
        ScriptedHttpServer other;
        // This server would deliver a good picture, so a text cover means that it wasn't asked,
        // not that loading failed.
        other.setDefaultResponse({200, "OK", {{"Content-Type", "image/png"}}, previewPng(QColor(0xEC, 0x00, 0x8C)),
                                  0, 0, false});
        QVERIFY(other.listen());
        const screens::ServiceAddress address(service.url());
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("secret.png"));
        {
            // The block closes the file, so the whole picture is on disk before a cover could try
            // to read it.
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(previewPng(QColor(0xEC, 0x00, 0x8C)));
        }
        Conversion fromFile = entry("from-file", "Local picture.pdf", 8);
        // A real picture under a file address: it could be read, so only the rule about addresses
        // keeps it off the cover.
        fromFile.previewUrl = QUrl::fromLocalFile(local).toString();
        Conversion fromResource = entry("from-resource", "Resource picture.pdf", 9);
        fromResource.originalPreviewUrl = QStringLiteral("qrc:/assets/images/logo_open_book.png");
        Conversion fromOther = entry("from-other", "Other host.pdf", 10);
        fromOther.previewUrl = other.url().toString() + QStringLiteral("/arced.png");
        // Both addresses are foreign, so falling back from one preview to the other doesn't help
        // either.
        fromOther.originalPreviewUrl = other.url().toString() + QStringLiteral("/original.png");
        for (const Conversion& c : {fromFile, fromResource, fromOther})
            QCoro::waitFor(repository().add(c));

        QVERIFY(openLibrary());
        QTRY_VERIFY(shows("from-other"));
        for (const char* id : {"from-file", "from-resource", "from-other"}) {
            QTRY_COMPARE(look(QString::fromLatin1(id)).value("showing").toString(), QStringLiteral("text"));
            // An empty address: the picture was turned down before loading, not tried and given
            // up.
            QCOMPARE(look(QString::fromLatin1(id)).value("pictureUrl").toUrl(), QUrl());
        }
        // Not even a connection was opened, which the look of the covers alone couldn't show.
        QCOMPARE(other.connectionCount(), 0);
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_HomeScreen.moc"
