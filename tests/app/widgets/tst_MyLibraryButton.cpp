/*
 * Checks a QML button that gets marked when a document is saved to the library and loses the mark
 * when it is clicked. One app harness serves the whole class, while init() and cleanup() give
 * every test function its own button. Saves go through the shared repository, and the tests then
 * read the button's QML properties, the signals of its state object and its beacon item.
 * Repository, navigator and motion setting are singletons, so what a test leaves in them carries
 * over to the next unless cleanup() undoes it.
 */
#include "../screens/LibraryFixtures.h"
#include "AppHarness.h"
#include "LibraryButtonState.h"
#include "LibraryRepository.h"
#include "Navigator.h"
#include "ReducedMotion.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace LibraryFixtures;

class TestMyLibraryButton : public QObject {
    Q_OBJECT

    std::unique_ptr<AppHarness> m_app;
    // Declared after the harness and so destroyed before it, while the engine that created the
    // item still exists.
    std::unique_ptr<QQuickItem> m_button;
    int m_saves = 0;

    LibraryRepository& repository() { return LibraryRepository::instance(); }

    QCoro::Task<QStringList> save()
    {
        // Never reset, so ids stay distinct across all tests: saved-1, saved-2 and so on.
        ++m_saves;
        return repository().add(entry(QStringLiteral("saved-%1").arg(m_saves), QStringLiteral("Saved.pdf"), m_saves));
    }

    LibraryButtonState* buttonState() { return m_button->findChild<LibraryButtonState*>(); }
    // Null while there is no beacon, which the tests expect of an unmarked button.
    QQuickItem* beacon() { return m_button->findChild<QQuickItem*>(QStringLiteral("newArcBeacon")); }
    double iconProgress() { return m_button->property("iconProgress").toDouble(); }
    bool marked() { return m_button->property("marked").toBool(); }

    // A fresh button where the upload screen hosts it, or over the window's corner.
    bool showButton()
    {
        QQmlComponent component(m_app->view().engine(), QUrl(QStringLiteral("qrc:/Larkmoor/Zivo/widgets/MyLibraryButton.qml")));
        m_button.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!m_button) {
            qWarning() << component.errors();
            return false;
        }
        QQuickItem* slot = m_app->find(QStringLiteral("libraryButtonSlot"));
        if (slot) {
            // This sets the visual parent only; m_button keeps ownership of the item.
            m_button->setParentItem(slot);
        } else {
            m_button->setParentItem(m_app->root());
            m_button->setPosition(QPointF(40, 520));
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<AppHarness>();
        QVERIFY(m_app->start(true));
    }

    void init()
    {
        ReducedMotion::instance().setEnabled(false);
        QVERIFY(showButton());
        QVERIFY(!marked());
        QVERIFY(!beacon());
    }

    void cleanup()
    {
        m_button.reset();
        while (Navigator::instance().depth() > 1) {
            // The depth may fall only some time after pop() returns, so each round waits for it
            // before popping again.
            const int depth = Navigator::instance().depth();
            Navigator::instance().pop();
            QTRY_VERIFY(Navigator::instance().depth() < depth);
        }
        QTRY_VERIFY(!m_app->find(QStringLiteral("HomeScreen")));
        // A failed wait above returns before this line; init() clears the setting as well.
        ReducedMotion::instance().setEnabled(false);
    }

    void twoQuickSavesMarkOnceAndRestartTheIcon()
    {
        QSignalSpy markedChanged(buttonState(), &LibraryButtonState::markedChanged);
        QSignalSpy animations(buttonState(), &LibraryButtonState::iconAnimationRequested);
        QCoro::waitFor(save());
        QVERIFY(marked());
        // The icon has to be well under way first, or a value below 0.2 after the second save
        // would not prove a restart.
        QTRY_VERIFY(iconProgress() > 0.4);

        QCoro::waitFor(save());
        QVERIFY(iconProgress() < 0.2);
        // The second save finds the mark already set, so only the animation is requested again.
        QCOMPARE(markedChanged.size(), 1);
        QCOMPARE(animations.size(), 2);

        QVERIFY(beacon());
        QTRY_VERIFY(beacon()->property("pulsing").toBool());
        QTRY_VERIFY(beacon()->property("pulse").toDouble() > 0.0);
        // The beacon sits over the top-right corner, 7 pixels beyond both edges.
        const QPointF corner = beacon()->mapToItem(m_button.get(), QPointF(beacon()->width(), 0));
        // With a width of 22, the beacon covers 15 pixels of the button and sticks out by 7.
        QCOMPARE(corner, QPointF(m_button->width() + 7, -7));
        QCOMPARE(beacon()->width(), 22.0);

        // The icon runs once and rests at the plain book.
        QTRY_COMPARE(iconProgress(), 0.0);
        QVERIFY(marked());
        m_app->screenshot(QStringLiteral("library-button-marked"));
    }

    void reducedMotionGivesAStillBeaconAndAPlainIcon()
    {
        ReducedMotion::instance().setEnabled(true);
        QSignalSpy animations(buttonState(), &LibraryButtonState::iconAnimationRequested);
        QCoro::waitFor(save());
        QVERIFY(marked());
        QTRY_VERIFY(beacon());
        QCOMPARE(beacon()->property("pulsing").toBool(), false);
        QCOMPARE(beacon()->property("pulse").toDouble(), 0.0);
        QCOMPARE(iconProgress(), 0.0);
        // With reduced motion the animation is not even requested, rather than requested and
        // skipped.
        QCOMPARE(animations.size(), 0);

        // Switching motion back on starts the pulse; off again stills it at 0.
        ReducedMotion::instance().setEnabled(false);
        QTRY_VERIFY(beacon()->property("pulsing").toBool());
        ReducedMotion::instance().setEnabled(true);
        QCOMPARE(beacon()->property("pulsing").toBool(), false);
        QCOMPARE(beacon()->property("pulse").toDouble(), 0.0);
    }

    void aClickClearsTheMarkBeforeTheLibraryOpens()
    {
        QCoro::waitFor(save());
        QVERIFY(marked());
        // Starts as true so that the check below also fails when no push is requested at all.
        bool markedWhenPushed = true;
        // The lambda runs inside the signal's emission, so it records the mark at the moment of
        // the push and not after the click has finished.
        auto connection = connect(&Navigator::instance(), &Navigator::pushRequested, this,
                                  [&] { markedWhenPushed = marked(); });
        m_app->click(m_button.get());
        // The lambda refers to a local variable, so the connection must end before this function
        // does.
        disconnect(connection);
        QCOMPARE(markedWhenPushed, false);
        QTRY_COMPARE(m_app->currentScreen()->objectName(), QStringLiteral("HomeScreen"));
        QTRY_VERIFY(!beacon());

        // A save while the library is open leaves the button marked for the way back.
        QCoro::waitFor(save());
        Navigator::instance().pop();
        QTRY_COMPARE(m_app->currentScreen()->objectName(), QStringLiteral("UploadScreen"));
        QVERIFY(marked());
    }

    void deletingDoesNotMarkIt()
    {
        // Saving with no button on screen leaves an entry to delete without marking the button
        // created next.
        m_button.reset();
        QCoro::waitFor(save());
        QVERIFY(showButton());
        QVERIFY(!marked());
        clear(repository());
        QVERIFY(!marked());
        QVERIFY(!beacon());
    }

    void aRemovedButtonHearsNothing()
    {
        // A QPointer turns null when its object is destroyed, which shows that the state object
        // goes with the button.
        QPointer<LibraryButtonState> state = buttonState();
        m_button.reset();
        QVERIFY(!state);
        QCoro::waitFor(save());
        // A button shown anew begins plain.
        QVERIFY(showButton());
        QVERIFY(!marked());
    }
};

QTEST_MAIN(TestMyLibraryButton)
#include "tst_MyLibraryButton.moc"
