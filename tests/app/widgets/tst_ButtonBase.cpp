/*
 * Drives real buttons in a small window and checks how they answer to keys, mouse, focus and
 * accessibility actions, and how they size themselves. initTestCase() writes the host QML into a
 * temporary directory once, and init() loads it into a new window before every test row. The tests
 * look buttons up by object name, send input to the window rather than to the button, and read the
 * outcome from signals, properties and the visible focus ring. Key and focus checks depend on the
 * window being active, which load() waits for.
 */
#include "AppEntry.h"
#include "ItemSearch.h"
#include "Screenshot.h"

#include <QAccessible>
#include <QFile>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Three buttons in a row; the middle one is the one under test.
constexpr const char* kHostQml = R"QML(
import QtQuick
import Larkmoor.Zivo

Rectangle {
    color: "white"
    Row {
        x: 20
        y: 20
        spacing: 20
        TextButton { objectName: "first"; text: "First" }
        FilledButton { objectName: "middle"; text: "Convert" }
        TextButton { objectName: "last"; text: "Last" }
    }
    BackButton {
        objectName: "back"
        x: 20
        y: 100
        text: "Back to the library"
    }
}
)QML";

// Looks only among the button's direct children, so a ring deeper inside does not count. A button
// without a ring counts as showing none, and a ring under a hidden parent is not visible either.
bool ringShown(QQuickItem* button)
{
    auto* ring = button->findChild<QQuickItem*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
    return ring && ring->isVisible();
}

// Scene coordinates are the window's own coordinates, which is what the QTest mouse functions
// expect. The result is rounded to a whole pixel.
QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2.0, item->height() / 2.0)).toPoint();
}

} // namespace

/// The shared button base: keys, mouse, focus ring and size, without a control library under it.
class TestButtonBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the application is configured, so a data path looked up from here on falls in
        // the temporary directory and not in the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        AppEntry::configureApplication();
        // Switches accessibility on without an assistive tool running, for the test that queries
        // the button's interface.
        QAccessible::setActive(true);
        QFile host(m_home.filePath(QStringLiteral("ButtonHost.qml")));
        QVERIFY(host.open(QIODevice::WriteOnly));
        // The file is flushed and closed when host goes out of scope at the end of this function,
        // before init() first loads it.
        host.write(kHostQml);
    }

    // Runs before each data row, so a disabled button, a moved focus or a changed label never
    // reaches the next one. If loading fails, the row's test is not run.
    void init() { QVERIFY(load()); }

    void keysClickIt_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::addRow("space") << int(Qt::Key_Space) << true << 1;
        QTest::addRow("return") << int(Qt::Key_Return) << true << 1;
        QTest::addRow("enter") << int(Qt::Key_Enter) << true << 1;
        QTest::addRow("a letter does nothing") << int(Qt::Key_A) << true << 0;
        QTest::addRow("space on a disabled button") << int(Qt::Key_Space) << false << 0;
        QTest::addRow("return on a disabled button") << int(Qt::Key_Return) << false << 0;
    }
    void keysClickIt()
    {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        QQuickItem* button = find("middle");
        // The string form of the signal is needed because QQuickItem itself declares no clicked();
        // it is found by name in the button's meta-object at run time.
        QSignalSpy clicked(button, SIGNAL(clicked()));
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->hasActiveFocus());
        // Disabled only now, since the focus check above needs a button that can still take the
        // focus.
        button->setEnabled(enabled);

        QTest::keyClick(m_view.get(), Qt::Key(key));
        QCOMPARE(clicked.size(), clicks);
    }

    void spacePressesOnTheWayDownAndClicksOnTheWayUp()
    {
        QQuickItem* button = find("middle");
        QSignalSpy clicked(button, SIGNAL(clicked()));
        button->forceActiveFocus(Qt::TabFocusReason);

        // Press and release are sent apart, to see the state between them: down is set but nothing
        // has been clicked yet.
        QTest::keyPress(m_view.get(), Qt::Key_Space);
        QVERIFY(button->property("down").toBool());
        QCOMPARE(clicked.size(), 0);
        QTest::keyRelease(m_view.get(), Qt::Key_Space);
        QVERIFY(!button->property("down").toBool());
        QCOMPARE(clicked.size(), 1);

        // Held while the focus moves on: let go without a click.
        QTest::keyPress(m_view.get(), Qt::Key_Space);
        find("last")->forceActiveFocus(Qt::TabFocusReason);
        // The release below goes to the window's new focus item, so this button must drop its
        // pressed state on losing the focus and not wait for the key. The count stays at the 1
        // from the first press.
        QVERIFY(!button->property("down").toBool());
        QTest::keyRelease(m_view.get(), Qt::Key_Space);
        QCOMPARE(clicked.size(), 1);
    }

    void tabSkipsADisabledButton_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("next");
        QTest::addRow("enabled: Tab stops on it") << true << QStringLiteral("middle");
        QTest::addRow("disabled: Tab passes it by") << false << QStringLiteral("last");
    }
    void tabSkipsADisabledButton()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, next);
        // Tab starts from the first button, so the result names the next one in the chain that
        // accepts the focus.
        find("middle")->setEnabled(enabled);
        find("first")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QCOMPARE(m_view->activeFocusItem()->objectName(), next);
    }

    void mouseClicksWithoutTheRing_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::addRow("enabled") << true << 1;
        QTest::addRow("disabled") << false << 0;
    }
    void mouseClicksWithoutTheRing()
    {
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        QQuickItem* button = find("middle");
        button->setEnabled(enabled);
        QSignalSpy clicked(button, SIGNAL(clicked()));

        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, centreOf(button));
        // A disabled button must not even look pressed, so down is expected to equal the enabled
        // flag.
        QCOMPARE(button->property("down").toBool(), enabled);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, centreOf(button));
        QCOMPARE(clicked.size(), clicks);
        // A click works without moving the focus to the button, so there is no focus for a ring to
        // mark.
        QVERIFY(!button->hasActiveFocus());
        QVERIFY(!ringShown(button));
        screenshot(QStringLiteral("button-clicked"));

        if (!enabled)
            return;
        // Tab shows the ring there, and it leaves with the focus.
        find("first")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QVERIFY(button->hasActiveFocus());
        QVERIFY(ringShown(button));
        screenshot(QStringLiteral("button-tab-focus"));
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QVERIFY(!ringShown(button));
    }

    void hoverFollowsThePointer_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addRow("enabled") << true;
        QTest::addRow("disabled") << false;
    }
    void hoverFollowsThePointer()
    {
        QFETCH(bool, enabled);
        QQuickItem* button = find("middle");
        button->setEnabled(enabled);
        // From outside: a move to where the pointer already is counts for nothing.
        QTest::mouseMove(m_view.get(), QPoint(5, 170));
        QTest::mouseMove(m_view.get(), centreOf(button));
        // Hover may be updated only after the event loop has run, so the check is repeated until
        // it holds or times out.
        QTRY_COMPARE(button->property("hovered").toBool(), enabled);
        screenshot(QStringLiteral("button-hovered-%1").arg(enabled ? "enabled" : "disabled"));
        // The row and the back button both start at x = 20, so x = 5 lies to the left of every
        // button.
        QTest::mouseMove(m_view.get(), QPoint(5, 170));
        QTRY_VERIFY(!button->property("hovered").toBool());
    }

    void ringShowsForFocusTheKeyboardGave_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("ring");
        QTest::addRow("tab") << int(Qt::TabFocusReason) << true;
        QTest::addRow("backtab") << int(Qt::BacktabFocusReason) << true;
        QTest::addRow("shortcut") << int(Qt::ShortcutFocusReason) << true;
        QTest::addRow("given by the screen") << int(Qt::OtherFocusReason) << false;
        QTest::addRow("mouse") << int(Qt::MouseFocusReason) << false;
        QTest::addRow("window came back") << int(Qt::ActiveWindowFocusReason) << false;
    }
    // The button has the focus in every row; only the reason decides whether the ring shows.
    // Giving the focus to another button must then hide it in all cases.
    void ringShowsForFocusTheKeyboardGave()
    {
        QFETCH(int, reason);
        QFETCH(bool, ring);
        QQuickItem* button = find("middle");
        button->forceActiveFocus(Qt::FocusReason(reason));
        QVERIFY(button->hasActiveFocus());
        QCOMPARE(ringShown(button), ring);
        find("first")->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(!ringShown(button));
    }

    void accessiblePressActionClicks()
    {
        QQuickItem* button = find("middle");
        QSignalSpy clicked(button, SIGNAL(clicked()));
        // The interface belongs to Qt's accessibility cache, so the test must not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Convert"));
        QVERIFY(accessible->actionInterface());
        // Triggers the button as a screen reader would, with no key, pointer or focus involved,
        // and must click exactly once.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
    }

    void implicitSizeFollowsTheLabelAndPaddings_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<qreal>("padding");
        QTest::addRow("short label") << QStringLiteral("OK") << 6.0;
        QTest::addRow("long label") << QStringLiteral("Upload more documents to the queue") << 6.0;
        QTest::addRow("wider paddings") << QStringLiteral("OK") << 20.0;
    }
    void implicitSizeFollowsTheLabelAndPaddings()
    {
        QFETCH(QString, label);
        QFETCH(qreal, padding);
        QQuickItem* button = find("first");
        button->setProperty("text", label);
        button->setProperty("padding", padding);
        // The side paddings are 2 more than the general one, so mixing up the two directions would
        // show. With padding 6 the width gains 2 * 8 = 16 and the height 2 * 6 = 12; with 20 they
        // gain 44 and 40.
        button->setProperty("leftPadding", padding + 2);
        button->setProperty("rightPadding", padding + 2);
        auto* content = button->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);

        QCOMPARE(button->implicitWidth(), content->implicitWidth() + 2 * (padding + 2));
        QCOMPARE(button->implicitHeight(), content->implicitHeight() + 2 * padding);
        // The label sits inside the paddings and has all the room between them.
        QCOMPARE(content->position(), QPointF(padding + 2, padding));
        // Measured against the actual size, not the implicit one, so the label must fill whatever
        // room the button really has.
        QCOMPARE(content->width(), button->width() - 2 * (padding + 2));
        QCOMPARE(content->height(), button->height() - 2 * padding);
    }

    void aHeightTheButtonSetsStays()
    {
        // The filled button is 44 tall whatever its label's height.
        QCOMPARE(find("middle")->implicitHeight(), 44.0);
        QCOMPARE(find("middle")->height(), 44.0);
    }

    void aDerivedButtonShowsOnlyItsOwnContent()
    {
        // The back button replaces its text button's plain label with arrow and label.
        QQuickItem* back = find("back");
        auto* content = back->property("contentItem").value<QQuickItem*>();
        int visibleContent = 0;
        // Walks the visual children and counts only texts and rows, so other parts such as the
        // focus ring do not disturb the count. The types are matched by class name because their
        // classes are not in Qt's public headers.
        for (QQuickItem* child : back->childItems()) {
            if (child->isVisible() && (child->inherits("QQuickText") || child->inherits("QQuickRow")))
                ++visibleContent;
        }
        QCOMPARE(visibleContent, 1);
        QVERIFY(content->inherits("QQuickRow"));
        QCOMPARE(content->parentItem(), back);
        // The 16 is the left and right padding together, around the row that replaced the label.
        QCOMPARE(back->implicitWidth(), content->implicitWidth() + 16.0);
        screenshot(QStringLiteral("button-back"));
    }

private:
    // Replaces any earlier window, which makes item pointers from it invalid. Returns false when
    // the QML does not load or the window is not exposed and active in time; without an active
    // window no item gets active focus and the key tests could not work.
    bool load()
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(420, 180);
        m_view->setSource(QUrl::fromLocalFile(m_home.filePath(QStringLiteral("ButtonHost.qml"))));
        if (m_view->status() != QQuickView::Ready)
            return false;
        m_view->show();
        m_view->requestActivate();
        return QTest::qWaitForWindowExposed(m_view.get()) && QTest::qWaitForWindowActive(m_view.get());
    }

    // Searches from the root of the current window, so the pointer is good only until the next
    // load().
    QQuickItem* find(const char* name) const { return findItem(m_view->rootObject(), QString::fromLatin1(name)); }

    void screenshot(const QString& name)
    {
        saveScreenshot(*m_view, name);
    }

    // Declared before the view and so destroyed after it; the directory and the host file in it
    // are removed then.
    QTemporaryDir m_home;
    std::unique_ptr<QQuickView> m_view;
};

QTEST_MAIN(TestButtonBase)
#include "tst_ButtonBase.moc"
