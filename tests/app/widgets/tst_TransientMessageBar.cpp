/*
 * Starts the whole application for each row and checks the message bar on real screens. One test
 * measures the bar against the controls of a screen at two window sizes; the other gives a message
 * an action and triggers it by click or shortcut. Both wait until the screen has settled and the
 * bar is fully opaque before they measure or press anything. MessageBar and Navigator are
 * singletons that outlive each harness, so what one row leaves in them can reach the next.
 */
#include "AppHarness.h"
#include "ItemSearch.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "ScreenArguments.h"

#include <QQuickItem>
#include <QTest>

namespace {

// The bar and the controls sit in different parents; scene coordinates make their rectangles
// comparable.
QRectF sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Made for polling: a missing stack or screen simply means not yet. The new screen can be current
// while the stack is still busy moving it, and positions read then would be wrong.
bool settledOn(const AppHarness& app, const QString& screen)
{
    QQuickItem* stack = app.find(QStringLiteral("navigationStack"));
    QQuickItem* current = app.currentScreen();
    return stack && current && current->objectName() == screen && !stack->property("busy").toBool();
}

} // namespace

/// The message bar's four seconds never hide the controls the message is about.
class TestTransientMessageBar : public QObject {
    Q_OBJECT

private slots:
    // Runs after every row, also a failed one. An empty text takes down whatever message the
    // singleton still holds, so the next row begins without one.
    void cleanup() { MessageBar::instance().show(QString()); }

    void staysClearOfTheControls_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QStringList>("controls");
        // Each screen lists the buttons that a user needs while reading the message; the names are
        // the object names searched for below.
        const QStringList upload{QStringLiteral("myLibraryButton")};
        const QStringList compare{QStringLiteral("openButton"), QStringLiteral("saveButton"),
                                  QStringLiteral("uploadMoreButton")};
        QTest::addRow("upload, 900 x 736") << QStringLiteral("UploadScreen") << QSize(900, 736) << upload;
        QTest::addRow("upload, 1440 x 900") << QStringLiteral("UploadScreen") << QSize(1440, 900) << upload;
        QTest::addRow("compare, 900 x 736") << QStringLiteral("CompareScreen") << QSize(900, 736) << compare;
        QTest::addRow("compare, 1440 x 900") << QStringLiteral("CompareScreen") << QSize(1440, 900) << compare;
    }

    void staysClearOfTheControls()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, window);
        QFETCH(QStringList, controls);
        AppHarness app;
        QVERIFY(app.start(true, window));
        // The application starts on the upload screen, so only the compare rows have to navigate.
        if (screen == u"CompareScreen") {
            Navigator::instance().showCompare(screenArguments::compareEntry(
                QStringLiteral("notes.txt"), QStringLiteral("/tmp/none.pdf"), QStringLiteral("abc123")));
        }
        QTRY_VERIFY(settledOn(app, screen));
        // The longest message there is, wrapped at the smallest window.
        MessageBar::instance().show(QStringLiteral("Larkmoor can't read .docx files just yet. Export the document as "
                                                   "a PDF or plain text and try again."));
        QQuickItem* bar = app.find(QStringLiteral("transientMessageBar"));
        QVERIFY(bar);
        // The bar fades in, so it is measured only once it has fully appeared.
        QTRY_COMPARE(bar->opacity(), 1.0);
        const QRectF barRect = sceneRect(bar);
        // A bar partly outside the window could pass the overlap check below merely by being out
        // of the way, so it must lie wholly inside.
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(window)).contains(barRect));
        for (const QString& name : controls) {
            // Searched in the current screen only, so an item of the same name elsewhere in the
            // window can't be taken for it.
            QQuickItem* control = findItem(app.currentScreen(), name);
            QVERIFY2(control, qPrintable(name));
            // Rectangles that only share an edge do not intersect, so the bar may touch a control
            // but not cover any of it.
            QVERIFY2(!barRect.intersects(sceneRect(control)), qPrintable(name));
        }
        // One picture for each row, for example message-bar-UploadScreen-900x736.
        app.screenshot(QStringLiteral("message-bar-%1-%2x%3").arg(screen).arg(window.width()).arg(window.height()));
    }

    void aMessageWithAnActionRunsItOnAClickOrItsShortcut_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addRow("a click on the bar") << false;
        QTest::addRow("the shortcut") << true;
    }
    void aMessageWithAnActionRunsItOnAClickOrItsShortcut()
    {
        QFETCH(bool, byKey);
        AppHarness app;
        QVERIFY(app.start(true, {900, 736}));
        QTRY_VERIFY(settledOn(app, QStringLiteral("UploadScreen")));
        // The action captures this counter by reference, so it must not run after the function has
        // returned.
        int ran = 0;
        MessageBar::instance().show(QStringLiteral("2 of 22 documents could not be arced: mom-intro.odt, source2e.pdf"),
                                    QStringLiteral("Show"), [&ran] { ++ran; });
        QQuickItem* bar = app.find(QStringLiteral("transientMessageBar"));
        QVERIFY(bar);
        QTRY_COMPARE(bar->opacity(), 1.0);
        QQuickItem* action = findItem(bar, QStringLiteral("transientMessageAction"));
        // The item has to be visible as well as found, since it could exist for a message without
        // an action.
        QVERIFY(action && action->isVisible());
        // The action and the message share the strip without covering each other.
        QQuickItem* text = findItem(bar, QStringLiteral("transientMessageText"));
        QVERIFY(text);
        QVERIFY(sceneRect(action).right() <= sceneRect(bar).right());
        // The text ends where the action begins or before it, so a long message has to give way to
        // the label.
        QVERIFY(sceneRect(text).right() <= sceneRect(action).left());
        app.screenshot(QStringLiteral("message-bar-batch-failures"));
        // The click is aimed at the bar, not at the action's label, so the bar itself has to
        // react.
        if (byKey)
            QTest::keyClick(&app.view(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        else
            app.click(bar);
        // Checked without waiting: the action has to run while the click or key press is being
        // delivered.
        QCOMPARE(ran, 1);
        // Running the action also takes the message down.
        QCOMPARE(MessageBar::instance().message(), QString());
        // Once: the bar is gone and the shortcut does nothing more.
        QTest::keyClick(&app.view(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // In the click row this is the first use of the shortcut, which shows that a click disarms
        // it too.
        QCOMPARE(ran, 1);
    }
};

QTEST_MAIN(TestTransientMessageBar)
#include "tst_TransientMessageBar.moc"
