/*
 * Drives a real ScreenStack in a QQuickView with small QML screens written to a temporary folder.
 * Each test gets a new view holding one screen labelled "bottom", then moves the stack directly or
 * through the signals of the Navigator. The screens count their own clicks and activations and
 * mirror the attached ScreenStack properties, so the checks read plain item properties. Moves are
 * animated, so a test waits for settled() before it looks at the final state.
 */
#include "Navigator.h"
#include "ScreenStack.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// A screen that counts its clicks and its activations and says whether it is
// on the stack, so the tests read what a real screen would see.
constexpr const char* kScreen = R"(import QtQuick
import Larkmoor.Zivo
Rectangle {
    property string label
    property int clicks: 0
    property int activations: 0
    readonly property bool onStack: ScreenStack.onStack
    readonly property bool active: ScreenStack.active
    ScreenStack.onActivated: activations++
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
}
)";

} // namespace

/// The navigation stack: its moves, what it keeps and ends, and its input while moving.
class TestScreenStack : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made by init() and dropped by cleanup() around each test, so no screen or running transition
    // passes from one test to the next.
    std::unique_ptr<QQuickView> m_view;

    [[nodiscard]] QString screenUrl() const { return QUrl::fromLocalFile(m_dir.filePath("Screen.qml")).toString(); }
    // Null when the root is not a ScreenStack, for instance after Root.qml failed to load. init()
    // checks this once, and the other helpers rely on it.
    [[nodiscard]] ScreenStack* stack() const { return qobject_cast<ScreenStack*>(m_view->rootObject()); }
    [[nodiscard]] QString currentLabel() const
    {
        return stack()->currentItem() ? stack()->currentItem()->property("label").toString() : QString();
    }
    // An idle stack is not enough: the top screen must also have been told that it is active.
    [[nodiscard]] bool settled() const { return !stack()->busy() && stack()->currentItem()->property("active").toBool(); }

    // The label is handed over as an initial property, so the screen can be told apart as soon as
    // it is built.
    void push(const QString& label, bool fade = false) { stack()->push(screenUrl(), {{"label", label}}, fade); }

private slots:
    // Writes the QML files once for all tests. Both QFile objects flush and close when this
    // function ends, before init() loads the files.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile screen(m_dir.filePath("Screen.qml"));
        QVERIFY(screen.open(QIODevice::WriteOnly));
        screen.write(kScreen);
        QFile root(m_dir.filePath("Root.qml"));
        QVERIFY(root.open(QIODevice::WriteOnly));
        root.write("import QtQuick\nimport Larkmoor.Zivo\nScreenStack {}\n");
    }

    void init()
    {
        m_view = std::make_unique<QQuickView>();
        // The import path has to be known before setSource(), or the import of Larkmoor.Zivo in
        // the QML files could not be resolved from the resources.
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(400, 300);
        // Initial properties are applied while the root object is created, so they must be set
        // before setSource().
        m_view->setInitialProperties({{"initialScreen", screenUrl()}});
        m_view->setSource(QUrl::fromLocalFile(m_dir.filePath("Root.qml")));
        QVERIFY2(stack(), qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The first screen is given to the stack by address only, without a label, so it gets its
        // name here.
        stack()->currentItem()->setProperty("label", "bottom");
    }

    void cleanup() { m_view.reset(); }

    void theFirstScreenIsShownWithoutATransition()
    {
        QCOMPARE(stack()->depth(), 1);
        QCOMPARE(Navigator::instance().depth(), 1);
        QVERIFY(!stack()->busy());
        QVERIFY(stack()->currentItem()->property("active").toBool());
        QCOMPARE(stack()->currentItem()->size(), QSizeF(400, 300));
    }

    void moves_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QStringList>("hidden"); // alive below the top
        QTest::addColumn<QStringList>("ended");  // destroyed

        QTest::addRow("push covers") << QStringList{"push a"} << 2 << "a" << QStringList{"bottom"} << QStringList{};
        QTest::addRow("pop uncovers and ends the top") << QStringList{"push a", "pop"} << 1 << "bottom" << QStringList{}
                                                       << QStringList{"a"};
        QTest::addRow("replace ends the replaced")
            << QStringList{"push a", "replace b"} << 2 << "b" << QStringList{"bottom"} << QStringList{"a"};
        QTest::addRow("replace alone keeps one screen") << QStringList{"replace b"} << 1 << "b" << QStringList{}
                                                        << QStringList{"bottom"};
        QTest::addRow("pop alone does nothing") << QStringList{"pop"} << 1 << "bottom" << QStringList{} << QStringList{};
        // The stack grows to bottom, a, b, the pop ends b, and the last push leaves bottom, a, c:
        // depth 3, with bottom and a hidden below c.
        QTest::addRow("moves during transitions") << QStringList{"push a", "push b", "pop", "push c"} << 3 << "c"
                                                  << QStringList{"bottom", "a"} << QStringList{"b"};
    }

    void moves()
    {
        QFETCH(QStringList, moves);
        QFETCH(int, depth);
        QFETCH(QString, top);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, ended);

        // A QPointer turns null when its item is destroyed, so the ended screens can be checked
        // without touching freed memory.
        QHash<QString, QPointer<QQuickItem>> screens{{"bottom", stack()->currentItem()}};
        // No waiting between moves: each one lands on the transition of the one before.
        for (const QString& move : moves) {
            const QStringList words = move.split(' ');
            if (words[0] == "push")
                push(words[1]);
            else if (words[0] == "replace")
                stack()->replace(screenUrl(), {{"label", words[1]}});
            else
                stack()->pop();
            // A pop has only one word and makes no new screen. After a push or replace the new
            // screen is current at once, even while it is still moving in.
            if (words.size() > 1)
                screens.insert(words[1], stack()->currentItem());
        }
        QTRY_VERIFY(settled());

        QCOMPARE(stack()->depth(), depth);
        QCOMPARE(Navigator::instance().depth(), depth);
        QCOMPARE(currentLabel(), top);
        QVERIFY(stack()->currentItem()->isVisible());
        // Checks that a transition cut short by the next move leaves no half-done fade or slide on
        // the top screen.
        QCOMPARE(stack()->currentItem()->opacity(), 1.0);
        QCOMPARE(stack()->currentItem()->x(), 0.0);
        QVERIFY(stack()->currentItem()->hasActiveFocus());
        for (const QString& label : hidden) {
            QVERIFY2(screens.value(label), qPrintable(label));
            QVERIFY2(!screens.value(label)->isVisible(), qPrintable(label));
            QVERIFY2(screens.value(label)->property("onStack").toBool(), qPrintable(label));
        }
        // Polled, since a replaced or popped screen may be destroyed only some time after the
        // stack has settled.
        for (const QString& label : ended)
            QTRY_VERIFY2(!screens.value(label), qPrintable(label));
    }

    void theNavigatorsMovesReachTheStack()
    {
        emit Navigator::instance().pushRequested(QStringLiteral("qrc:/Nowhere.qml"), {}, false);
        QCOMPARE(stack()->depth(), 1); // an address that builds nothing changes nothing

        emit Navigator::instance().pushRequested(screenUrl(), {{"label", "from navigator"}}, false);
        QTRY_VERIFY(settled());
        QCOMPARE(currentLabel(), QStringLiteral("from navigator"));
        Navigator::instance().pop();
        QTRY_VERIFY(settled());
        QCOMPARE(currentLabel(), QStringLiteral("bottom"));
    }

    void clicksWaitUntilTheScreenHasArrived()
    {
        push("a");
        QQuickItem* arriving = stack()->currentItem();
        QVERIFY(stack()->busy());
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(300, 150));
        QCOMPARE(arriving->property("clicks").toInt(), 0);

        QTRY_VERIFY(settled());
        // The same point as before the arrival, so only the end of the transition can account for
        // the click being counted now.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(300, 150));
        QCOMPARE(arriving->property("clicks").toInt(), 1);
    }

    // A screen covered by a push must be out of sight, and out of the Tab
    // chain, by the time the stack stops being busy.
    void theCoveredScreenIsHiddenWhenTheStackSettles()
    {
        QQuickItem* covered = stack()->currentItem();
        std::optional<bool> coveredVisibleWhenSettled;
        // The visibility is read inside the signal itself. A check after the wait would come later
        // and could miss a screen that was hidden too late.
        connect(stack(), &ScreenStack::busyChanged, this, [&] {
            // The signal also comes when a move begins; only the change to idle is recorded.
            if (!stack()->busy())
                coveredVisibleWhenSettled = covered->isVisible();
        });
        push("a");
        QVERIFY(stack()->busy());
        QTRY_VERIFY(coveredVisibleWhenSettled.has_value());
        QCOMPARE(*coveredVisibleWhenSettled, false);
        QCOMPARE(stack()->busy(), false);
    }

    void anUncoveredScreenIsActivatedOnceItHasSettled()
    {
        QQuickItem* bottom = stack()->currentItem();
        // The screen may have been activated already when it first appeared, so the test looks for
        // one more than this, not for a fixed count.
        const int before = bottom->property("activations").toInt();
        push("a", true);
        QTRY_VERIFY(settled());
        QVERIFY(!bottom->property("active").toBool());

        stack()->pop();
        QVERIFY(!bottom->property("active").toBool()); // still moving
        QTRY_VERIFY(settled());
        QCOMPARE(bottom->property("activations").toInt(), before + 1);
    }
};

QTEST_MAIN(TestScreenStack)
#include "tst_ScreenStack.moc"
