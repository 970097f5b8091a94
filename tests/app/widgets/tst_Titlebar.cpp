/*
 * Shows the title bar in a real window and checks its geometry, its eliding and the settings
 * button by mouse and keyboard. initTestCase() writes a small QML host into a temporary directory,
 * and each test calls load() first to open that host at the width it needs. bar() and find()
 * search the window loaded last, so item pointers are good only until the next load(). Opening the
 * settings is seen as a signal of the Navigator singleton, as there is no screen stack in this
 * window.
 */
#include "AppEntry.h"
#include "ItemSearch.h"
#include "Navigator.h"
#include "Screenshot.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The bar is anchored at the left, right and top but gets no height, so its width follows the
// window while its height is its own. The object name is what bar() searches for.
constexpr const char* kHostQml = R"QML(
import QtQuick
import Larkmoor.Zivo

Rectangle {
    color: "white"
    Titlebar {
        objectName: "bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
}
)QML";

// Items have different parents, so their rectangles are compared only after mapping to the common
// scene.
QRectF sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

/// The title bar alone in a window of a chosen width.
class TestTitlebar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the application is configured, so that data paths derived from the variable
        // from then on lie in the temporary directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        AppEntry::configureApplication();
        // Leaving this function closes the file and flushes the text, before load() reads it for
        // the first time.
        QFile host(m_home.filePath(QStringLiteral("TitlebarHost.qml")));
        QVERIFY(host.open(QIODevice::WriteOnly));
        host.write(kHostQml);
    }

    void longTitleElidesBesideTheButton_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("showLogo");
        QTest::addRow("narrow window with logo") << 420 << true;
        QTest::addRow("narrow window without logo") << 420 << false;
        // The title is long enough to be cut even at 900 wide, so this row expects eliding too.
        QTest::addRow("wide window with logo") << 900 << true;
    }
    void longTitleElidesBesideTheButton()
    {
        QFETCH(int, width);
        QFETCH(bool, showLogo);
        QVERIFY(load(width));
        bar()->setProperty("showLogo", showLogo);
        // The properties change after the window is already showing, so the layout has to follow
        // them while it runs.
        bar()->setProperty("title", QStringLiteral("Chapter 7 - The long and winding history of the reading "
                                                   "ruler, with notes for teachers and a glossary of terms.pdf"));

        QQuickItem* title = find("titlebarTitle");
        QQuickItem* button = find("settingsButton");
        QVERIFY(title && button);
        // Polled because the text may be laid out again only with a later frame. The geometry
        // below is read after that.
        QTRY_VERIFY(title->property("truncated").toBool());
        QCOMPARE(title->property("lineCount").toInt(), 1);
        QCOMPARE(find("titlebarLogo")->isVisible(), showLogo);

        const QRectF buttonRect = sceneRect(button);
        QCOMPARE(buttonRect.size(), QSizeF(36, 36));
        // 56 is the height load() gives the window. A button of 36 leaves 20 of it, or 10 above
        // and 10 below when centred.
        QVERIFY(QRectF(0, 0, width, 56).contains(buttonRect));
        QVERIFY2(sceneRect(title).right() <= buttonRect.left(), "the title runs under the settings button");
        screenshot(QStringLiteral("titlebar-long-title-%1").arg(width));
    }

    void withoutTitleAndLogoOnlyTheButtonShows()
    {
        QVERIFY(load(900));
        // The window's height alone doesn't prove this: the host leaves the bar's height open, so
        // 56 is the bar's own.
        QCOMPARE(bar()->height(), 56.0);
        QVERIFY(!find("titlebarLogo")->isVisible());
        // No title: none is shown (none is even built).
        const QQuickItem* title = find("titlebarTitle");
        // Both outcomes count as no title: an item that was never created, and one that exists but
        // is hidden.
        QVERIFY(!title || !title->isVisible());
        const QRectF buttonRect = sceneRect(find("settingsButton"));
        // The button keeps 20 from the right edge: at 36 wide it spans 844 to 880 of the 900.
        QCOMPARE(buttonRect.right(), 900.0 - 20.0);
        QCOMPARE(buttonRect.center().y(), 28.0);
        screenshot(QStringLiteral("titlebar-plain"));
    }

    void settingsButtonOpensTheSettings()
    {
        QVERIFY(load(600));
        QQuickItem* button = find("settingsButton");
        // The spy must be connected before the click, since it records only later signals.
        QSignalSpy pushes(&Navigator::instance(), &Navigator::pushRequested);

        const QPointF centre = sceneRect(button).center();
        // The root item fills the window, so a scene position is also a position in the window.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(pushes.size(), 1);
        QCOMPARE(pushes.at(0).at(0).toString(), Navigator::screenUrl(Navigator::Screen::settings).toString());

        // From the keyboard: Tab reaches the button, Enter and Space press it.
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        // Key events go to the item with focus, so the keys below would miss the button if sent
        // too early.
        QTRY_VERIFY(button->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClick(m_view.get(), Qt::Key_Space);
        // One push from the click, one from Return and one from Space.
        QCOMPARE(pushes.size(), 3);

        const auto areas = button->childItems();
        // The cursor item is recognised by its class name, so the test needs no header for it.
        const auto hand = std::find_if(areas.begin(), areas.end(), [](QQuickItem* item) {
            return item->inherits("HandCursor");
        });
        QVERIFY(hand != areas.end());
        QCOMPARE((*hand)->cursor().shape(), Qt::PointingHandCursor);
    }

private:
    // Replaces the window of the previous test. False means that the QML did not load, the window
    // was never exposed or the bar was not found, and callers stop there.
    bool load(int width)
    {
        m_view = std::make_unique<QQuickView>();
        // The import path has to be known before setSource(), which resolves the host's imports.
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // The root item takes the window's size, so the width asked for reaches the bar through
        // its anchors.
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(width, 56);
        m_view->setSource(QUrl::fromLocalFile(m_home.filePath(QStringLiteral("TitlebarHost.qml"))));
        if (m_view->status() != QQuickView::Ready)
            return false;
        m_view->show();
        return QTest::qWaitForWindowExposed(m_view.get()) && bar();
    }

    QQuickItem* bar() const { return find("bar"); }
    QQuickItem* find(const char* name) const
    {
        return findItem(m_view->rootObject(), QString::fromLatin1(name));
    }

    void screenshot(const QString& name)
    {
        saveScreenshot(*m_view, name);
    }

    QTemporaryDir m_home;
    // Declared after m_home and so destroyed before it: the window is gone by the time its
    // directory is removed.
    std::unique_ptr<QQuickView> m_view;
};

QTEST_MAIN(TestTitlebar)
#include "tst_Titlebar.moc"
