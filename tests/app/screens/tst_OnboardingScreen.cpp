/*
 * Checks the onboarding flow at three levels: the step logic alone, the scale arithmetic alone,
 * and the real screen driven by clicks. The first two call OnboardingFlow and FitBox directly and
 * need no window. The other tests each start their own AppHarness with start(false), find items by
 * object name and click through the three steps. Screen changes are mostly awaited with the QTRY
 * macros, because a click may take effect only after the event loop has run.
 */
#include "AppHarness.h"
#include "FitBox.h"
#include "ItemSearch.h"
#include "Navigator.h"
#include "OnboardingFlow.h"
#include "SetupRecord.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QTest>

class TestOnboardingScreen : public QObject {
    Q_OBJECT


private slots:
    void flowSteps()
    {
        OnboardingFlow flow;
        QCOMPARE(flow.step(), 0);
        QCOMPARE(flow.primaryLabel(), QStringLiteral("Get started"));
        QVERIFY(!flow.canGoBack());
        // Going back from the first step must leave the step at 0, not take it to -1.
        flow.back();
        QCOMPARE(flow.step(), 0);
        flow.next();
        QCOMPARE(flow.step(), 1);
        QCOMPARE(flow.primaryLabel(), QStringLiteral("Next"));
        QVERIFY(flow.canGoBack());
        flow.back();
        QCOMPARE(flow.step(), 0);
        flow.next();
        flow.next();
        QCOMPARE(flow.step(), 2);
        QCOMPARE(flow.primaryLabel(), QStringLiteral("Add your first document"));
    }

    // Qt Test pairs this with fitScale by the _data suffix and runs that test once per row. The
    // column names and types must match its QFETCH lines.
    void fitScale_data()
    {
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<bool>("upscale");
        QTest::addColumn<qreal>("expected");
        // The ratios are 900/820 = 1.10 and 700/560 = 1.25, but without upscale the result is
        // capped at 1.0.
        QTest::addRow("room to spare stays natural") << QSizeF(900, 700) << QSizeF(820, 560) << false << 1.0;
        QTest::addRow("too narrow shrinks") << QSizeF(410, 700) << QSizeF(820, 560) << false << 0.5;
        QTest::addRow("too low shrinks") << QSizeF(900, 280) << QSizeF(820, 560) << false << 0.5;
        // Width allows 615/820 = 0.75 and height only 280/560 = 0.5, so the smaller ratio is the
        // answer.
        QTest::addRow("both, the tighter wins") << QSizeF(615, 280) << QSizeF(820, 560) << false << 0.5;
        // 272/136 = 2.0 and 306/120 = 2.55; with the cap lifted the smaller ratio still wins.
        QTest::addRow("may grow when allowed") << QSizeF(272, 306) << QSizeF(136, 120) << true << 2.0;
    }
    void fitScale()
    {
        QFETCH(QSizeF, available);
        QFETCH(QSizeF, content);
        QFETCH(bool, upscale);
        QFETCH(qreal, expected);
        QCOMPARE(FitBox::fitScale(available, content, upscale), expected);
    }

    void backNextDotsAndLabels()
    {
        AppHarness app;
        QVERIFY(app.start(false));
        QCOMPARE(app.currentScreen()->objectName(), QStringLiteral("OnboardingScreen"));

        // Both pointers are used through the whole test, so the two buttons must outlive the step
        // changes.
        QQuickItem* primary = app.find(QStringLiteral("onboardingPrimary"));
        QQuickItem* back = app.find(QStringLiteral("onboardingBack"));
        QVERIFY(primary && back);

        // Welcome: no way back, the first dot is the long one.
        QVERIFY(app.find(QStringLiteral("welcomeStep")));
        QCOMPARE(textOf(primary), QStringLiteral("Get started"));
        QVERIFY(!back->isVisible());
        // The current step's dot is 24 wide and the others 8. The width is polled, so a dot still
        // changing size does not fail the test.
        QTRY_COMPARE(app.find(QStringLiteral("onboardingDot0"))->width(), 24.0);
        QCOMPARE(app.find(QStringLiteral("onboardingDot1"))->width(), 8.0);
        app.screenshot(QStringLiteral("onboarding-1-welcome"));

        app.click(primary);
        QTRY_VERIFY(app.find(QStringLiteral("howItWorksStep")));
        QCOMPARE(textOf(primary), QStringLiteral("Next"));
        QVERIFY(back->isVisible());
        QTRY_COMPARE(app.find(QStringLiteral("onboardingDot1"))->width(), 24.0);
        QTRY_COMPARE(app.find(QStringLiteral("onboardingDot0"))->width(), 8.0);
        // Three arced paragraphs of four lines under the heading.
        QQuickItem* arced = app.find(QStringLiteral("arcedMiniPage"));
        QVERIFY(arced);
        QList<QQuickItem*> paragraphs;
        for (QQuickItem* child : arced->childItems()) {
            if (child->objectName() == u"arcedParagraph")
                paragraphs.append(child);
        }
        QCOMPARE(paragraphs.size(), 3);
        for (QQuickItem* paragraph : paragraphs) {
            int lines = 0;
            // The comparison adds 1 for a match and 0 otherwise, so other children of the
            // paragraph are not counted.
            for (QQuickItem* line : paragraph->childItems())
                lines += line->objectName() == u"arcedLine";
            QCOMPARE(lines, 4);
        }
        app.screenshot(QStringLiteral("onboarding-2-how-it-works"));

        app.click(back);
        QTRY_VERIFY(app.find(QStringLiteral("welcomeStep")));
        QVERIFY(!back->isVisible());
        QCOMPARE(textOf(primary), QStringLiteral("Get started"));

        app.click(primary);
        QTRY_VERIFY(app.find(QStringLiteral("howItWorksStep")));
        app.click(primary);
        QTRY_VERIFY(app.find(QStringLiteral("documentFitStep")));
        QCOMPARE(textOf(primary), QStringLiteral("Add your first document"));
        QTRY_COMPARE(app.find(QStringLiteral("onboardingDot2"))->width(), 24.0);
        app.screenshot(QStringLiteral("onboarding-3-document-fit"));
    }

    void finishingLeavesOnlyTheUploadScreen()
    {
        AppHarness app;
        QVERIFY(app.start(false));
        QQuickItem* primary = app.find(QStringLiteral("onboardingPrimary"));
        // Two clicks with no wait between them: both must count, since the test then expects the
        // third step.
        app.click(primary);
        app.click(primary);
        QTRY_VERIFY(app.find(QStringLiteral("documentFitStep")));
        app.click(primary);
        // A second click while the page changes does not add another upload screen.
        app.click(primary);
        QTRY_COMPARE(app.currentScreen()->objectName(), QStringLiteral("UploadScreen"));
        QCOMPARE(Navigator::instance().depth(), 1);
        // The old screen may linger while the page changes, so its removal is polled.
        QTRY_VERIFY(!app.find(QStringLiteral("OnboardingScreen")));
        // With the upload screen alone on the stack, pop must do nothing; otherwise the user would
        // be left without a screen.
        Navigator::instance().pop();
        QCOMPARE(Navigator::instance().depth(), 1);
        // The next start goes straight to the upload screen.
        QTRY_VERIFY(QCoro::waitFor(SetupRecord(app.supportDir()).isComplete()));
    }

    void smallWindowShrinksTheStep()
    {
        AppHarness app;
        QVERIFY(app.start(false, QSize(900, 736)));
        QQuickItem* primary = app.find(QStringLiteral("onboardingPrimary"));
        app.click(primary);
        app.click(primary);
        QTRY_VERIFY(app.find(QStringLiteral("documentFitStep")));
        auto* fit = qobject_cast<FitBox*>(app.find(QStringLiteral("documentFitStep")));
        QVERIFY(fit);
        // The starting size must give the natural scale, or the later check for less than 1.0
        // would not show that resizing caused the shrinking.
        QCOMPARE(fit->contentScale(), 1.0);

        app.view().resize(640, 480);
        QTRY_VERIFY(fit->contentScale() < 1.0);
        // Shrunk as a whole: the content still fits inside the step area.
        QQuickItem* content = fit->childItems().first();
        // The content's own width and height ignore its scale; mapping into the FitBox applies it.
        // The half pixel allowed below absorbs rounding.
        const QRectF shown = content->mapRectToItem(fit, QRectF(0, 0, content->width(), content->height()));
        QVERIFY(shown.left() >= -0.5 && shown.right() <= fit->width() + 0.5);
        QVERIFY(shown.top() >= -0.5 && shown.bottom() <= fit->height() + 0.5);
        app.screenshot(QStringLiteral("onboarding-3-small-window"));
    }
};

QTEST_MAIN(TestOnboardingScreen)
#include "tst_OnboardingScreen.moc"
