#include "AppHarness.h"
#include "LibraryFixtures.h"
#include "LibraryRepository.h"
#include "LibraryScreenState.h"
#include "Navigator.h"
#include "ScreenTestSupport.h"
#include "ScriptedHttpServer.h"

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

    LibraryRepository& repository() { return LibraryRepository::instance(); }

    // Anything shown in the window, dialogs included (they live in the overlay).
    QQuickItem* find(const QString& name) { return findVisibleItem(m_app->view().contentItem(), name); }

    QQuickItem* screen()
    {
        QQuickItem* current = m_app->currentScreen();
        return current && current->objectName() == QLatin1String("HomeScreen") ? current : nullptr;
    }

    bool stackBusy() { return m_app->find(QStringLiteral("navigationStack"))->property("busy").toBool(); }

    LibraryScreenState* state() { return screen()->property("library").value<LibraryScreenState*>(); }

    bool openLibrary()
    {
        Navigator::instance().showLibrary();
        return QTest::qWaitFor([this] { return screen() && state()->loaded() && !stackBusy(); }, 5000);
    }

    // The book of this entry on the shelf, once it is built.
    QQuickItem* book(const QString& id)
    {
        QQuickItem* shelf = find(QStringLiteral("shelf"));
        if (!shelf)
            return nullptr;
        QQuickItem* content = shelf->property("contentItem").value<QQuickItem*>();
        for (QQuickItem* child : content->childItems()) {
            if (child->isVisible() && child->objectName() == QLatin1String("bookCard")
                && child->property("entryId").toString() == id)
                return child;
        }
        return nullptr;
    }

    void click(QQuickItem* item) { m_app->click(item); }

    // The confirmation is a popup: an object of the screen, drawn in the window's overlay.
    bool dialogOpened()
    {
        QObject* dialog = screen() ? screen()->findChild<QObject*>(QStringLiteral("deleteConfirmationDialog")) : nullptr;
        return dialog && dialog->property("opened").toBool();
    }

    QString text(const QString& name)
    {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

    int rowsInDatabase()
    {
        int rows = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(QDir(m_app->supportDir()).filePath(QStringLiteral("library.db")));
            if (db.open()) {
                QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM conversions"), db);
                if (query.next())
                    rows = query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return rows;
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<AppHarness>();
        QVERIFY(m_app->start(true));
    }

    void init() { clear(repository()); }

    void cleanup()
    {
        while (Navigator::instance().depth() > 1) {
            const int depth = Navigator::instance().depth();
            Navigator::instance().pop();
            QTRY_VERIFY(Navigator::instance().depth() < depth);
            QTRY_VERIFY(!stackBusy());
        }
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
        QVERIFY(openLibrary());
        QTRY_VERIFY(book("1"));
        QVERIFY(!find(QStringLiteral("selectionActions")));

        click(find(QStringLiteral("selectButton")));
        QTRY_VERIFY(find(QStringLiteral("selectionActions")));
        QVERIFY(!find(QStringLiteral("selectButton")));
        QCOMPARE(text(QStringLiteral("selectedCount")), QStringLiteral("0 selected"));
        QCOMPARE(find(QStringLiteral("deleteSelection"))->isEnabled(), false);
        QVERIFY(findVisibleItem(book("1"), QStringLiteral("selectionCheck")));

        click(book("1"));
        click(book("3"));
        QCOMPARE(text(QStringLiteral("selectedCount")), QStringLiteral("2 selected"));
        QCOMPARE(find(QStringLiteral("deleteSelection"))->isEnabled(), true);
        QVERIFY(findVisibleItem(book("1"), QStringLiteral("selectionBorder")));
        QVERIFY(!findVisibleItem(book("2"), QStringLiteral("selectionBorder")));
        QTRY_COMPARE(findVisibleItem(book("3"), QStringLiteral("selectionCheck"))->property("amount").toDouble(), 1.0);
        m_app->screenshot(QStringLiteral("library-select-two"));

        // A second click takes a book out again; Cancel leaves select mode.
        click(book("3"));
        QCOMPARE(text(QStringLiteral("selectedCount")), QStringLiteral("1 selected"));
        click(find(QStringLiteral("cancelSelection")));
        QTRY_VERIFY(find(QStringLiteral("selectButton")));
        QVERIFY(!findVisibleItem(book("1"), QStringLiteral("selectionBorder")));
        QVERIFY(!findVisibleItem(book("1"), QStringLiteral("selectionCheck")));
    }

    void dialogTextsAndCancelKeepsTheSelection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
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
        for (int i = 1; i <= 3; ++i)
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Poem %1.txt").arg(i), i)));
        QVERIFY(openLibrary());
        QTRY_VERIFY(book("1"));
        click(find(QStringLiteral("selectButton")));
        for (int i = 1; i <= count; ++i)
            click(book(QString::number(i)));
        for (int i = 1; i <= count; ++i)
            QTRY_COMPARE(findVisibleItem(book(QString::number(i)), QStringLiteral("selectionCheck"))->property("amount").toDouble(), 1.0);

        click(find(QStringLiteral("deleteSelection")));
        QTRY_VERIFY(find(QStringLiteral("deleteDialogTitle")));
        QTRY_COMPARE(dialogOpened(), true);
        QCOMPARE(text(QStringLiteral("deleteDialogTitle")), title);
        QCOMPARE(text(QStringLiteral("deleteDialogText")), body);
        if (count == 2)
            m_app->screenshot(QStringLiteral("library-delete-dialog"));

        click(find(QStringLiteral("deleteDialogCancel")));
        QTRY_VERIFY(!find(QStringLiteral("deleteDialogTitle")));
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
            pdfs.append(writePdf(dir, QString::number(i)));
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Lesson %1.pdf").arg(i), i,
                                                  pdfs.last())));
        }
        QVERIFY(openLibrary());
        QTRY_VERIFY(book("1"));
        click(find(QStringLiteral("selectButton")));
        click(book("2"));
        click(book("4"));
        click(find(QStringLiteral("deleteSelection")));
        QTRY_COMPARE(dialogOpened(), true);
        click(find(QStringLiteral("deleteDialogConfirm")));

        QTRY_VERIFY(find(QStringLiteral("selectButton")));
        QVERIFY(!state()->selectMode());
        QCOMPARE(state()->selectedCount(), 0);
        QTRY_VERIFY(!book("4"));
        QVERIFY(!book("2"));
        QVERIFY(book("3") && book("1"));
        QVERIFY(book("3")->y() == book("1")->y() && book("3")->x() < book("1")->x());
        QVERIFY(!QFile::exists(pdfs[1]));
        QVERIFY(!QFile::exists(pdfs[3]));
        QVERIFY(QFile::exists(pdfs[0]));
        QVERIFY(QFile::exists(pdfs[2]));
        QCOMPARE(rowsInDatabase(), 2);
    }

    void bookWithoutPdfIsNotOpenedButCanBeDeleted()
    {
        QCoro::waitFor(repository().add(entry("lost", "Lost PDF.pdf", 1)));
        QCoro::waitFor(repository().add(
            entry("kept", "Kept PDF.pdf", 2, writePdf(m_app->supportDir(), QStringLiteral("kept")))));
        QVERIFY(openLibrary());
        QTRY_VERIFY(book("lost"));

        QSignalSpy pushed(&Navigator::instance(), &Navigator::pushRequested);
        click(book("lost"));
        QCOMPARE(pushed.size(), 0);
        QCOMPARE(m_app->currentScreen()->objectName(), QStringLiteral("HomeScreen"));

        click(find(QStringLiteral("selectButton")));
        click(book("lost"));
        QCOMPARE(state()->selectedCount(), 1);
        click(find(QStringLiteral("deleteSelection")));
        QTRY_COMPARE(dialogOpened(), true);
        click(find(QStringLiteral("deleteDialogConfirm")));
        QTRY_VERIFY(!book("lost"));
        QVERIFY(book("kept"));
        QCOMPARE(rowsInDatabase(), 1);

        // A book with its PDF opens the compare screen.
        click(book("kept"));
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(1).toMap().value("documentId").toString(), QStringLiteral("kept"));
        QTRY_COMPARE(m_app->currentScreen()->objectName(), QStringLiteral("CompareScreen"));
    }

    void scrolledBooksStandOnWholePixels_data()
    {
        QTest::addColumn<double>("contentY");
        QTest::addRow("between two pixels, as a wheel leaves the shelf") << 40.37;
        QTest::addRow("just short of a pixel") << 81.9;
    }
    void scrolledBooksStandOnWholePixels()
    {
        // A cover between two pixels is drawn anew at every frame instead of copied.
        QFETCH(double, contentY);
        for (int i = 0; i < 30; ++i)
            QCoro::waitFor(repository().add(entry(QString::number(i), QStringLiteral("Book %1.pdf").arg(i), i)));
        QVERIFY(openLibrary());
        QTRY_VERIFY(book(QStringLiteral("29")));
        QQuickItem* shelf = find(QStringLiteral("shelf"));
        QVERIFY(shelf->property("contentHeight").toDouble() > shelf->height() + contentY);

        shelf->setProperty("contentY", contentY);
        QTRY_VERIFY(book(QStringLiteral("29")));
        const QPointF at = book(QStringLiteral("29"))->mapToScene(QPointF(0.0, 0.0));
        QCOMPARE(at.y(), std::round(at.y()));
        QCOMPARE(at.x(), std::round(at.x()));
    }

    void theKeyboardSelectsAndOpensBooks()
    {
        QCoro::waitFor(repository().add(entry("first", "First.pdf", 1, writePdf(m_app->supportDir(), "first"))));
        QCoro::waitFor(repository().add(entry("second", "Second.pdf", 2)));
        QVERIFY(openLibrary());
        QTRY_VERIFY(book("second"));
        // The select button sits at the header's right end, clear of the title.
        QQuickItem* header = find(QStringLiteral("libraryHeader"));
        QQuickItem* select = find(QStringLiteral("selectButton"));
        QTRY_COMPARE(select->mapRectToItem(header, select->boundingRect()).right(), header->width());
        QVERIFY(select->mapToItem(header, QPointF(0, 0)).x()
                > find(QStringLiteral("libraryTitle"))->mapToItem(header, QPointF(0, 0)).x() + 200);
        click(select);
        QQuickItem* shelf = find(QStringLiteral("shelf"));
        shelf->forceActiveFocus();
        QTRY_VERIFY(shelf->hasActiveFocus());
        QCOMPARE(shelf->property("currentIndex").toInt(), 0);
        QTest::keyClick(&m_app->view(), Qt::Key_Space);
        QCOMPARE(state()->selectedCount(), 1);
        QTest::keyClick(&m_app->view(), Qt::Key_Right);
        QTest::keyClick(&m_app->view(), Qt::Key_Return);
        QCOMPARE(state()->selectedCount(), 2);

        // Outside select mode Enter opens the current book when it has a PDF.
        click(find(QStringLiteral("cancelSelection")));
        shelf->forceActiveFocus();
        QSignalSpy pushed(&Navigator::instance(), &Navigator::pushRequested);
        QTest::keyClick(&m_app->view(), Qt::Key_Return);
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(1).toMap().value("documentId").toString(), QStringLiteral("first"));
    }

    void coversShowPreviewsOrTheirTexts()
    {
        ScriptedHttpServer pictures;
        pictures.setDefaultResponse({200, "OK", {{"Content-Type", "image/png"}}, previewPng(QColor(0xEC, 0x00, 0x8C)),
                                     0, 0, false});
        QVERIFY(pictures.listen());
        ScriptedHttpServer missing;
        QVERIFY(missing.listen());
        const screens::ServiceAddress service(pictures.url());

        Conversion original = entry("original", "Only the original.pdf", 6);
        original.originalPreviewUrl = pictures.url().toString() + QStringLiteral("/original.png");
        Conversion arced = entry("arced", "Arced preview.pdf", 5);
        arced.previewUrl = pictures.url().toString() + QStringLiteral("/arced.png");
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
        QTRY_VERIFY(book("original"));
        const auto cover = [this](const QString& id) { return findVisibleItem(book(id), QStringLiteral("cover")); };

        QTRY_COMPARE(cover("original")->property("showing").toString(), QStringLiteral("picture"));
        QCOMPARE(findVisibleItem(cover("original"), QStringLiteral("coverPicture"))->property("source").toUrl(),
                 QUrl(*original.originalPreviewUrl));
        QTRY_COMPARE(cover("arced")->property("showing").toString(), QStringLiteral("picture"));
        QCOMPARE(findVisibleItem(cover("arced"), QStringLiteral("coverPicture"))->property("source").toUrl(),
                 QUrl(*arced.previewUrl));
        QTRY_COMPARE(cover("broken")->property("showing").toString(), QStringLiteral("text"));
        QCOMPARE(cover("plain")->property("showing").toString(), QStringLiteral("text"));

        // The text cover: the cut title and at most three lines.
        QTRY_VERIFY(findVisibleItem(cover("broken"), QStringLiteral("coverTitle")));
        QCOMPARE(findVisibleItem(cover("broken"), QStringLiteral("coverTitle"))->property("text").toString(),
                 QString::fromUtf8("Fractions and decima…"));
        QCOMPARE(countVisibleItems(cover("plain"), QStringLiteral("coverLine")), 3);
        QCOMPARE(countVisibleItems(cover("bare"), QStringLiteral("coverLine")), 0);
        QCOMPARE(findVisibleItem(cover("bare"), QStringLiteral("coverTitle"))->property("text").toString(),
                 QStringLiteral("Notes"));
        QCOMPARE(findVisibleItem(book("plain"), QStringLiteral("bookMeta"))->property("text").toString(),
                 QString::fromUtf8("PDF · 1.2 MB"));

        QVERIFY(screens::requestsFor(pictures, "/original.png") + screens::requestsFor(pictures, "/arced.png") > 0);
        QTRY_COMPARE(findVisibleItem(cover("original"), QStringLiteral("coverPicture"))->opacity(), 1.0);
        m_app->screenshot(QStringLiteral("library-shelf"));
    }

    void coversLoadOnlyTheServicesOwnPictures()
    {
        // A picture that would load from anywhere else: the text cover shows instead.
        ScriptedHttpServer service;
        QVERIFY(service.listen());
        ScriptedHttpServer other;
        other.setDefaultResponse({200, "OK", {{"Content-Type", "image/png"}}, previewPng(QColor(0xEC, 0x00, 0x8C)),
                                  0, 0, false});
        QVERIFY(other.listen());
        const screens::ServiceAddress address(service.url());
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("secret.png"));
        {
            QFile file(local);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(previewPng(QColor(0xEC, 0x00, 0x8C)));
        }
        Conversion fromFile = entry("from-file", "Local picture.pdf", 8);
        fromFile.previewUrl = QUrl::fromLocalFile(local).toString();
        Conversion fromResource = entry("from-resource", "Resource picture.pdf", 9);
        fromResource.originalPreviewUrl = QStringLiteral("qrc:/assets/images/logo_open_book.png");
        Conversion fromOther = entry("from-other", "Other host.pdf", 10);
        fromOther.previewUrl = other.url().toString() + QStringLiteral("/arced.png");
        fromOther.originalPreviewUrl = other.url().toString() + QStringLiteral("/original.png");
        for (const Conversion& c : {fromFile, fromResource, fromOther})
            QCoro::waitFor(repository().add(c));

        QVERIFY(openLibrary());
        QTRY_VERIFY(book("from-other"));
        for (const char* id : {"from-file", "from-resource", "from-other"}) {
            QQuickItem* cover = findVisibleItem(book(QString::fromLatin1(id)), QStringLiteral("cover"));
            QTRY_COMPARE(cover->property("showing").toString(), QStringLiteral("text"));
            QCOMPARE(findVisibleItem(cover, QStringLiteral("coverPicture")), nullptr);
        }
        QCOMPARE(other.connectionCount(), 0);
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_HomeScreen.moc"
