/*
 * Drives the settings screen of the running app with real mouse and key events and checks what it
 * shows, what its cubit holds and what lands in settings.json. A test builds its own Screen, may
 * write a settings file into the app's support folder, and then calls open(), which starts the app
 * and goes to the settings screen. From there a change runs from a slider or typeface button
 * through the cubit to the preview, and after a delay to the file and the saved notice. Effects
 * that come later are therefore polled with the QTRY macros, while those due at once are compared
 * directly.
 */
#include "AppHarness.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "ReadingRules.h"
#include "ReadingSettings.h"
#include "ReducedMotion.h"
#include "SavedToastState.h"
#include "ScreenTestSupport.h"
#include "SettingsCubit.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// One app run with its settings screen open. The pointers are borrowed from the running scene and
// stay null until open() has set them. The screen goes away when it is popped, so a test that
// leaves it reads just the app and the file afterwards. Anything that must exist before the app
// starts, such as a settings file, has to be put in place between construction and open().
struct Screen {
    AppHarness app;
    QQuickItem* screen = nullptr;
    SettingsCubit* cubit = nullptr;

    /// Starts the app at size and opens the settings screen with the gear button.
    bool open(QSize size = {900, 736})
    {
        // The helper returns false instead of using QVERIFY, which needs a void function; callers
        // wrap the call in QVERIFY themselves.
        if (!app.start(true, size))
            return false;
        app.click(app.find(QStringLiteral("settingsButton")));
        // The click may not have changed the current screen by the time it returns, so the name is
        // polled before any property of the screen is read.
        if (!QTest::qWaitFor([this] {
                return app.currentScreen() && app.currentScreen()->objectName() == QStringLiteral("SettingsScreen");
            }))
            return false;
        screen = app.currentScreen();
        // The conversion gives null when the property is missing or of another type, and the
        // return below tests that before it waits.
        cubit = screen->property("cubit").value<SettingsCubit*>();
        // Let the push transition settle so pictures and positions are final
        // and the stack takes input again.
        return cubit && QTest::qWaitFor([this] { return screens::settledOn(app, QStringLiteral("SettingsScreen")); });
    }

    // Reads the text as the user sees it, already rounded and with its unit. The search starts at
    // the row because the label's object name is the same in the different rows. A missing row or
    // label gives an empty string, so the comparison in the test fails instead of crashing.
    [[nodiscard]] QString valueOf(const QString& row) const
    {
        QQuickItem* item = app.find(row);
        auto* value = item ? item->findChild<QQuickItem*>(QStringLiteral("settingValue")) : nullptr;
        return value ? value->property("text").toString() : QString();
    }

    [[nodiscard]] QString text(const QString& objectName) const { return textOf(app.find(objectName)); }

    // The state object behind the toast. Its shown flag flips at once, while the toast's opacity
    // may still be fading, so tests check the two separately.
    [[nodiscard]] SavedToastState* notice() const
    {
        QQuickItem* toast = app.find(QStringLiteral("savedToast"));
        return toast ? toast->property("notice").value<SavedToastState*>() : nullptr;
    }

    /// One value of settings.json; undefined while the file is missing.
    [[nodiscard]] QJsonValue storedSetting(const QString& key) const
    {
        // The file is opened afresh on each call, so polling with QTRY_COMPARE sees a write as
        // soon as it is there. Until then the undefined value converts to an empty string or 0.0,
        // which simply does not match yet.
        QFile f(QDir(app.supportDir()).filePath(QStringLiteral("settings.json")));
        if (!f.open(QIODevice::ReadOnly))
            return QJsonValue(QJsonValue::Undefined);
        return QJsonDocument::fromJson(f.readAll()).object().value(key);
    }

    // Empty means that there is no file to open. A file without the font_size key gives 0.0
    // instead, so an empty result is proof that nothing was written at all.
    [[nodiscard]] std::optional<double> storedFontSize() const
    {
        QFile f(QDir(app.supportDir()).filePath(QStringLiteral("settings.json")));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("font_size")).toDouble();
    }

    /// Presses and releases the left button on a row's slider at fraction of its track.
    void dragSlider(const QString& row, double fraction)
    {
        // The slider is looked up by its C++ class inside the row, so the row's name is all a
        // caller needs.
        QQuickItem* slider = findItemOfType(app.find(row), "QQuickSlider");
        // The thumb's centre runs over the available width less one thumb.
        constexpr double kThumb = 18.0;
        // Where the thumb's centre stands at fraction 0. With a padding of 0 and a width of 318,
        // left is 9 and track is 300, so fraction 0.25 gives x = 84.
        const double left = slider->property("leftPadding").toDouble() + kThumb / 2.0;
        const double track = slider->property("availableWidth").toDouble() - kThumb;
        // Fractions beyond the ends are allowed, but the point must stay on the slider to hit it.
        // In the 318 wide example 1.03 gives 318, which is pulled back to 317 and still lies past
        // the thumb's last centre at 309.
        const double x = std::clamp(left + fraction * track, 1.0, slider->width() - 1.0);
        const QPointF local(x, slider->height() / 2.0);
        // Mouse events take whole pixels, so the value reached is a little off the exact fraction.
        // Tests that aim between the ends compare with a tolerance for this reason.
        const QPoint at = slider->mapToScene(local).toPoint();
        QTest::mousePress(&app.view(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(&app.view(), Qt::LeftButton, {}, at);
    }
};

// Puts a settings file in place for the app to load, so it has to run before Screen::open(). The
// folder must exist already, since QFile creates the file but no folders. The function is void
// because QVERIFY leaves with a bare return.
void writeSettings(const QString& dir, const QByteArray& json)
{
    QFile f(QDir(dir).filePath(QStringLiteral("settings.json")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(json);
}

} // namespace

// QtTest calls the private slots as tests and feeds a test from the slot of the same name ending
// in _data, once per row. The tests depend on no order among themselves: the app is started anew
// in each.
class TestSettingsScreen : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row. ReducedMotion is one object for the whole
    // process, so without this reset the test that turns it on would change the ones that run
    // after it.
    void init() { ReducedMotion::instance().setEnabled(false); }

    // No settings file is written first, so the values come from the built-in defaults. The
    // caption repeats the four row values in one line and has to agree with them.
    void showsTheDefaults()
    {
        Screen s;
        QVERIFY(s.open());
        QCOMPARE(s.valueOf(QStringLiteral("arcRadiusRow")), QStringLiteral("425"));
        QCOMPARE(s.valueOf(QStringLiteral("fontSizeRow")), QStringLiteral("16"));
        QCOMPARE(s.valueOf(QStringLiteral("lineSpacingRow")), QStringLiteral("1.6"));
        QCOMPARE(s.valueOf(QStringLiteral("pageWidthRow")), QStringLiteral("75%"));
        QCOMPARE(s.text(QStringLiteral("previewCaption")),
                 QStringLiteral("radius 425 \u00B7 size 16 \u00B7 line 1.6 \u00B7 width 75%"));
        QCOMPARE(s.app.find(QStringLiteral("previewArea"))->height(), 132.0);
        QCOMPARE(s.app.find(QStringLiteral("previewLine0"))->property("fontFamily").toString(),
                 QStringLiteral("Work Sans"));
        s.app.screenshot(QStringLiteral("settings-defaults"));
    }

    // The stored numbers lie halfway between two shown ones to pin the rounding: 412.5 shows as
    // 413 and 62.5 as 63%. The double nearest to 1.65 is slightly below it, so one decimal gives
    // 1.6, not 1.7.
    void showsTheStoredSettingsOnceLoaded()
    {
        Screen s;
        writeSettings(s.app.supportDir(),
                      R"({"arc_radius":412.5,"font_size":18.0,"line_spacing":1.65,"page_width":62.5,"reading_font":"serif"})");
        QVERIFY(s.open());
        // The first value is polled because the screen can be up before the file has been loaded.
        // Once it has changed, the others are expected to be there too and are compared without
        // waiting.
        QTRY_COMPARE(s.valueOf(QStringLiteral("arcRadiusRow")), QStringLiteral("413"));
        QCOMPARE(s.valueOf(QStringLiteral("fontSizeRow")), QStringLiteral("18"));
        QCOMPARE(s.valueOf(QStringLiteral("lineSpacingRow")), QStringLiteral("1.6"));
        QCOMPARE(s.valueOf(QStringLiteral("pageWidthRow")), QStringLiteral("63%"));
        QCOMPARE(s.app.find(QStringLiteral("previewLine1"))->property("fontFamily").toString(),
                 QStringLiteral("PT Serif"));
    }

    void typefaceOptionsAreDrawnAndNamedInTheirFaces_data()
    {
        // The index is the button's place in the row and the number in its object name; the family
        // is both the visible text and the font that text is set in.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("family");
        QTest::addRow("Work Sans") << 0 << "Work Sans";
        QTest::addRow("PT Serif") << 1 << "PT Serif";
        QTest::addRow("Atkinson Hyperlegible") << 2 << "Atkinson Hyperlegible";
        QTest::addRow("Lexend") << 3 << "Lexend";
        QTest::addRow("OpenDyslexic") << 4 << "OpenDyslexic";
    }
    void typefaceOptionsAreDrawnAndNamedInTheirFaces()
    {
        QFETCH(int, index);
        QFETCH(QString, family);
        Screen s;
        QVERIFY(s.open());
        QQuickItem* option = s.app.find(QStringLiteral("typefaceOption%1").arg(index));
        QVERIFY(option);
        // The name is set in the face itself, and the face is the bundled one, not a stand-in.
        QQuickItem* label = nullptr;
        // The label is recognised by its text, so this also checks that the button shows the
        // family's exact name; without such a child the label stays null and the test stops below.
        for (QQuickItem* item : option->findChildren<QQuickItem*>()) {
            if (item->property("text").toString() == family)
                label = item;
        }
        QVERIFY(label);
        const QFont font = label->property("font").value<QFont>();
        QCOMPARE(font.family(), family);
        // QFont gives back the family that was asked for, even if it is not installed. QFontInfo
        // tells which one the font system really picked, so both are compared.
        QCOMPARE(QFontInfo(font).family(), family);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(option);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::RadioButton);
        QCOMPARE(face->text(QAccessible::Name), family);
        // With no settings file the first face is the chosen one, so the button of index 0 is
        // expected to be checked and the other four are not.
        QCOMPARE(face->state().checked, index == 0);
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(s.app.find(QStringLiteral("typefaceChoice")));
        QVERIFY(group);
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Typeface"));
    }

    void typefaceIsChosenByKeyboard()
    {
        Screen s;
        // Tall enough to show the whole screen in the picture.
        QVERIFY(s.open({900, 1100}));
        const QStringList families{"Work Sans", "PT Serif", "Atkinson Hyperlegible", "Lexend", "OpenDyslexic"};
        // The object name of whatever has the keyboard focus, or an empty string when nothing has,
        // so it can be compared without a null check.
        const auto focused = [&s] {
            QQuickItem* item = s.app.view().activeFocusItem();
            return item ? item->objectName() : QString();
        };
        const auto previewFamily = [&s] {
            return s.app.find(QStringLiteral("previewLine0"))->property("fontFamily").toString();
        };
        // Tab reaches the chosen face after the sliders.
        for (int i = 0; i < 12 && focused() != QStringLiteral("typefaceOption0"); ++i)
            QTest::keyClick(&s.app.view(), Qt::Key_Tab);
        // The loop above gives up after 12 presses, so a focus chain that never reaches the button
        // fails here instead of running forever.
        QCOMPARE(focused(), QStringLiteral("typefaceOption0"));
        // Starts at 1 because face 0 is already chosen. One press of Right has to move the choice,
        // the focus and both preview lines together.
        for (int i = 1; i < families.size(); ++i) {
            QTest::keyClick(&s.app.view(), Qt::Key_Right);
            QCOMPARE(s.cubit->state().readingFontIndex(), i);
            QCOMPARE(focused(), QStringLiteral("typefaceOption%1").arg(i));
            QCOMPARE(previewFamily(), families.at(i));
            QCOMPARE(s.app.find(QStringLiteral("previewLine1"))->property("fontFamily").toString(), families.at(i));
            QCOMPARE(QAccessible::queryAccessibleInterface(s.app.find(QStringLiteral("typefaceOption%1").arg(i)))
                         ->state().checked,
                     true);
        }
        s.app.screenshot(QStringLiteral("settings-typefaces"));
        // The arrows wrap round, both ways.
        QTest::keyClick(&s.app.view(), Qt::Key_Down);
        // The loop ended on the last face, index 4, so Down goes round to 0. Up then goes back
        // round to 4, and Left steps to 3.
        QCOMPARE(s.cubit->state().readingFont(), ReadingFont::sans);
        QTest::keyClick(&s.app.view(), Qt::Key_Up);
        QCOMPARE(s.cubit->state().readingFont(), ReadingFont::dyslexic);
        QTest::keyClick(&s.app.view(), Qt::Key_Left);
        QCOMPARE(s.cubit->state().readingFont(), ReadingFont::lexend);
        QCOMPARE(previewFamily(), QStringLiteral("Lexend"));
        // Tab walks to the next face without choosing it; Space chooses the focused one.
        QTest::keyClick(&s.app.view(), Qt::Key_Tab);
        // From here focus and choice part: the focus is on 4 while 3 stays chosen. Two steps back
        // take the focus past the chosen face to 2, and the choice moves there when Space is
        // pressed.
        QCOMPARE(focused(), QStringLiteral("typefaceOption4"));
        QCOMPARE(s.cubit->state().readingFont(), ReadingFont::lexend);
        QTest::keyClick(&s.app.view(), Qt::Key_Backtab);
        QTest::keyClick(&s.app.view(), Qt::Key_Backtab);
        QCOMPARE(focused(), QStringLiteral("typefaceOption2"));
        QCOMPARE(s.cubit->state().readingFont(), ReadingFont::lexend);
        QTest::keyClick(&s.app.view(), Qt::Key_Space);
        QCOMPARE(s.cubit->state().readingFont(), ReadingFont::hyperlegible);
        QCOMPARE(previewFamily(), QStringLiteral("Atkinson Hyperlegible"));

        // The choice is written like a released slider's change.
        QTRY_COMPARE(s.cubit->saveStatus(), SaveStatus::Saved);
        QTRY_COMPARE(s.storedSetting(QStringLiteral("reading_font")).toString(), QStringLiteral("hyperlegible"));
    }

    // A failed save is told in the message bar, which must leave the
    // typeface buttons it follows in view and pressable.
    void notSavedNoticeLeavesTheTypefacesClear_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addRow("default window") << QSize(900, 736);
        QTest::addRow("small window") << QSize(720, 560);
        QTest::addRow("tall window") << QSize(900, 1100);
        // The message wraps onto a second line.
        QTest::addRow("narrow window") << QSize(480, 640);
    }
    // Makes a save fail for real and then compares the rectangles of the message bar and the
    // typeface buttons, for window sizes that place or wrap the bar differently.
    void notSavedNoticeLeavesTheTypefacesClear()
    {
        QFETCH(QSize, window);
        Screen s;
        // A folder where the file should be: every write fails.
        QVERIFY(QDir(s.app.supportDir()).mkpath(QStringLiteral("settings.json")));
        QVERIFY(s.open(window));
        QQuickItem* last = s.app.find(QStringLiteral("typefaceOption4"));
        QQuickItem* scroll = s.app.find(QStringLiteral("settingsScroll"));
        // The page stands with the last button just inside the window's bottom edge, as a click finds it.
        const double bottom = last->mapToItem(scroll->property("contentItem").value<QQuickItem*>(),
                                              QPointF(0, last->height())).y();
        // Scrolls so that the button's lower edge is 4 pixels above the bottom of the view. With
        // the edge at 800 and a view 560 high, contentY becomes 244; in a tall view the result
        // would be negative and is held at 0.
        scroll->setProperty("contentY", std::max(0.0, bottom - scroll->height() + 4.0));
        // The bar may still show the same words from before: wait for this save's.
        QSignalSpy shown(&MessageBar::instance(), &MessageBar::messageChanged);
        s.app.click(last);
        QTRY_VERIFY(!shown.isEmpty());
        QQuickItem* bar = s.app.find(QStringLiteral("transientMessageBar"));
        QTRY_COMPARE(bar->property("text").toString(),
                     QStringLiteral("Setting not saved: the settings file could not be written."));
        // The shape and place of the bar are measured and photographed once it has fully appeared.
        QTRY_COMPARE(bar->opacity(), 1.0);
        s.app.screenshot(QStringLiteral("settings-not-saved-%1x%2").arg(window.width()).arg(window.height()));
        // Both rectangles, and those of the buttons below, are mapped to scene coordinates, since
        // items with different parents cannot be compared in their own.
        const QRectF barRect = bar->mapRectToScene(bar->boundingRect());
        const QRectF viewRect = scroll->mapRectToScene(scroll->boundingRect());
        // The bar covers none of the buttons in view, and the one clicked is whole in view.
        for (int i = 0; i < 5; ++i) {
            QQuickItem* option = s.app.find(QStringLiteral("typefaceOption%1").arg(i));
            const QRectF rect = option->mapRectToScene(option->boundingRect());
            // A button scrolled wholly out of the view is skipped: it cannot be pressed there
            // anyway, so the bar may overlap its place.
            if (rect.intersects(viewRect))
                QVERIFY2(!rect.intersects(barRect), qPrintable(QStringLiteral("option %1 under the bar").arg(i)));
        }
        // Together with the loop above this shows that the clicked button is neither cut off by
        // the view nor covered by the bar.
        QVERIFY(viewRect.contains(last->mapRectToScene(last->boundingRect())));
    }

    // Starts from a stored face other than the default, so the check also covers the step from the
    // stored name to the selected button. The save is then observed after leaving by the back
    // button.
    void typefaceIsChosenByClick()
    {
        Screen s;
        writeSettings(s.app.supportDir(), R"({"reading_font":"lexend"})");
        QVERIFY(s.open({900, 1100}));
        QTRY_COMPARE(s.cubit->state().readingFont(), ReadingFont::lexend);
        QCOMPARE(s.app.find(QStringLiteral("previewLine0"))->property("fontFamily").toString(), QStringLiteral("Lexend"));
        s.app.click(s.app.find(QStringLiteral("typefaceOption4")));
        QCOMPARE(s.cubit->state().readingFont(), ReadingFont::dyslexic);
        QCOMPARE(s.app.find(QStringLiteral("previewLine0"))->property("fontFamily").toString(),
                 QStringLiteral("OpenDyslexic"));
        s.app.click(s.app.find(QStringLiteral("backButton")));
        QTRY_COMPARE(s.storedSetting(QStringLiteral("reading_font")).toString(), QStringLiteral("dyslexic"));
    }

    // The sliders offer exactly the range the store clamps a record to: a
    // slider that reached past it would save a value the next load changes.
    void slidersOfferTheStoredRanges_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("defaultValue");
        // Limits and defaults are taken from the rules themselves and not written out as numbers,
        // so a changed range needs no change here as long as the sliders follow it.
        const ReadingSettings& defaults = ReadingSettings::defaults();
        QTest::addRow("arc radius") << QStringLiteral("arcRadiusSlider") << ReadingRules::arcRadius.minimum
                                    << ReadingRules::arcRadius.maximum << defaults.arcRadius();
        QTest::addRow("font size") << QStringLiteral("fontSizeSlider") << ReadingRules::fontSize.minimum
                                   << ReadingRules::fontSize.maximum << defaults.fontSize();
        QTest::addRow("line spacing") << QStringLiteral("lineSpacingSlider") << ReadingRules::lineSpacing.minimum
                                      << ReadingRules::lineSpacing.maximum << defaults.lineSpacing();
        QTest::addRow("page width") << QStringLiteral("pageWidthSlider") << ReadingRules::pageWidth.minimum
                                    << ReadingRules::pageWidth.maximum << defaults.pageWidth();
    }
    void slidersOfferTheStoredRanges()
    {
        QFETCH(QString, slider);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, defaultValue);
        Screen s;
        QVERIFY(s.open());
        QQuickItem* item = s.app.find(slider);
        QVERIFY(item);
        QCOMPARE(item->property("from").toDouble(), minimum);
        QCOMPARE(item->property("to").toDouble(), maximum);
        // Continuous: no steps between the ends.
        QCOMPARE(item->property("stepSize").toDouble(), 0.0);
        // No settings file exists in this test, so the slider stands at the default, whether or
        // not loading has finished.
        QCOMPARE(item->property("value").toDouble(), defaultValue);
    }

    // From the keyboard each key press changes the shown value by the row's
    // step and is saved like a released drag.
    void slidersMoveByKeys_data()
    {
        // The row column is the common start of two object names: arcRadius leads to
        // arcRadiusSlider and arcRadiusRow. The key column is looked up in the table of the test.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("value");
        // The expected values are counted from the defaults 425, 16, 1.6 and 75. An arrow moves by
        // 5, 1, 0.1 and 1, a page key by 50, 2, 0.5 and 10, so page up takes the radius to 475 and
        // page down the font size to 14. Home and End go to the limits.
        QTest::addRow("radius right") << "arcRadius" << "right" << "430" << "arc_radius" << 430.0;
        QTest::addRow("radius page up") << "arcRadius" << "pageup" << "475" << "arc_radius" << 475.0;
        QTest::addRow("radius end") << "arcRadius" << "end" << "1200" << "arc_radius" << 1200.0;
        QTest::addRow("font size up") << "fontSize" << "up" << "17" << "font_size" << 17.0;
        QTest::addRow("font size page down") << "fontSize" << "pagedown" << "14" << "font_size" << 14.0;
        QTest::addRow("font size home") << "fontSize" << "home" << "10" << "font_size" << 10.0;
        QTest::addRow("line spacing left") << "lineSpacing" << "left" << "1.5" << "line_spacing" << 1.5;
        QTest::addRow("line spacing page up") << "lineSpacing" << "pageup" << "2.1" << "line_spacing" << 2.1;
        QTest::addRow("page width down") << "pageWidth" << "down" << "74%" << "page_width" << 74.0;
        QTest::addRow("page width page up") << "pageWidth" << "pageup" << "85%" << "page_width" << 85.0;
    }
    void slidersMoveByKeys()
    {
        QFETCH(QString, row);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(double, value);
        static const QHash<QString, Qt::Key> keys{{"right", Qt::Key_Right}, {"left", Qt::Key_Left},
                                                  {"up", Qt::Key_Up},       {"down", Qt::Key_Down},
                                                  {"pageup", Qt::Key_PageUp}, {"pagedown", Qt::Key_PageDown},
                                                  {"home", Qt::Key_Home},   {"end", Qt::Key_End}};
        Screen s;
        QVERIFY(s.open());
        QQuickItem* slider = s.app.find(row + QStringLiteral("Slider"));
        // Key events go to the item with the focus, so the slider must have it before the key is
        // pressed.
        slider->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(slider->hasActiveFocus());
        // Press without release: the key stays down until the file has been checked, so the save
        // cannot have been set off by letting go.
        QTest::keyPress(&s.app.view(), keys.value(key));
        QCOMPARE(s.valueOf(row + QStringLiteral("Row")), shown);
        // Saved without waiting for the key to be let go.
        QCOMPARE(s.cubit->saveStatus(), SaveStatus::Pending);
        // QCOMPARE allows a tiny relative difference between doubles, which values such as 1.6
        // plus 0.5 need.
        QTRY_COMPARE(s.storedSetting(stored).toDouble(), value);
        QTest::keyRelease(&s.app.view(), keys.value(key));
    }

    // An arrow after a drag that left the value between two whole numbers
    // moves from the shown value, so the shown value always moves.
    void anArrowAfterADragChangesTheShownValue()
    {
        Screen s;
        QVERIFY(s.open());
        s.dragSlider(QStringLiteral("fontSizeRow"), 0.25);
        const double dragged = s.cubit->state().fontSize();
        // The test means something only if the drag ended between two whole numbers, so this is
        // checked first and the value is printed if it did not.
        QVERIFY2(dragged != std::round(dragged), qPrintable(QString::number(dragged)));
        // The shown, rounded number is the starting point. If the drag gives 13.48, the row shows
        // 13, Right must lead to exactly 14, and two presses of Left to 12.
        const int before = s.valueOf(QStringLiteral("fontSizeRow")).toInt();
        QQuickItem* slider = s.app.find(QStringLiteral("fontSizeSlider"));
        QTRY_VERIFY(slider->hasActiveFocus());
        QTest::keyClick(&s.app.view(), Qt::Key_Right);
        QCOMPARE(s.valueOf(QStringLiteral("fontSizeRow")), QString::number(before + 1));
        QCOMPARE(s.cubit->state().fontSize(), double(before + 1));
        QTest::keyClick(&s.app.view(), Qt::Key_Left);
        QTest::keyClick(&s.app.view(), Qt::Key_Left);
        QCOMPARE(s.cubit->state().fontSize(), double(before - 1));
        QTRY_COMPARE(s.storedFontSize(), double(before - 1));
    }

    void previewAreaFollowsTheSettings_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("lineSpacing");
        QTest::addColumn<double>("arcRadius");
        // The same height as showsTheDefaults expects in a window 900 wide, so with the default
        // settings the narrower card must not change it.
        QTest::addColumn<double>("height");
        // 388 wide leaves 300 inside the card.
        QTest::addRow("defaults, card 300 wide") << QSize(388, 736) << 16.0 << 1.6 << 425.0 << 132.0;
        // The sum comes to about 180.26, clearly above the 132 of the defaults, so an area that
        // kept its height would fail. The 72.0 in it is 24 times 3, the distance between the line
        // centres that is checked below.
        QTest::addRow("size 24, spacing 3, radius 400, wide card")
            << QSize(900, 736) << 24.0 << 3.0 << 400.0 << 38.4 + 72.0 + 472.8 * 472.8 / 3200.0;
    }
    void previewAreaFollowsTheSettings()
    {
        QFETCH(QSize, window);
        QFETCH(double, fontSize);
        QFETCH(double, lineSpacing);
        QFETCH(double, arcRadius);
        QFETCH(double, height);
        Screen s;
        QVERIFY(s.open(window));
        // The values are set on the cubit directly, because a drag lands on whole pixels and could
        // not reach them exactly.
        s.cubit->setFontSize(fontSize);
        s.cubit->setLineSpacing(lineSpacing);
        s.cubit->setArcRadius(arcRadius);
        QQuickItem* area = s.app.find(QStringLiteral("previewArea"));
        QTRY_VERIFY(std::abs(area->height() - height) < 1e-9);
        // Both lines fit in the area and their centres are F x S apart.
        QQuickItem* first = s.app.find(QStringLiteral("previewLine0"));
        QQuickItem* second = s.app.find(QStringLiteral("previewLine1"));
        // Both lines are mapped into the area's coordinates, so their centres can be subtracted
        // and their widths compared with that of the area.
        const QRectF a = first->mapRectToItem(area, first->boundingRect());
        const QRectF b = second->mapRectToItem(area, second->boundingRect());
        QVERIFY(std::abs((b.center().y() - a.center().y()) - fontSize * lineSpacing) < 1e-6);
        QVERIFY(a.width() <= area->width() + 1e-6 && b.width() <= area->width() + 1e-6);
        if (window.width() == 900)
            s.app.screenshot(QStringLiteral("settings-size24-spacing3-radius400"));
    }

    // The limit is exclusive: at exactly 64 pixels the bar is still hidden, at 64.5 it is shown.
    // The flag changes with the scroll position at once, and the opacity follows later, so just
    // the latter is polled.
    void stickyBarAppearsPastSixtyFourPixels()
    {
        Screen s;
        QVERIFY(s.open({900, 560}));
        QQuickItem* scroll = s.app.find(QStringLiteral("settingsScroll"));
        QQuickItem* bar = s.app.find(QStringLiteral("stickyBar"));
        // The low window makes sure that there is enough page below the fold to scroll past the
        // limit.
        QVERIFY(scroll->property("contentHeight").toDouble() > 560 + 100);
        QCOMPARE(bar->property("shown").toBool(), false);
        scroll->setProperty("contentY", 64.0);
        QCOMPARE(bar->property("shown").toBool(), false);
        scroll->setProperty("contentY", 64.5);
        QCOMPARE(bar->property("shown").toBool(), true);
        QTRY_COMPARE(bar->opacity(), 1.0);
        QVERIFY(bar->isEnabled());
        scroll->setProperty("contentY", 160.0);
        s.app.screenshot(QStringLiteral("settings-scrolled"));
        scroll->setProperty("contentY", 10.0);
        QCOMPARE(bar->property("shown").toBool(), false);
        // The bar is disabled as soon as it is told to hide, without waiting for the fade, so it
        // takes no clicks meant for the page while it is still partly visible.
        QVERIFY(!bar->isEnabled());
        QTRY_COMPARE(bar->opacity(), 0.0);
    }

    void savedNoticeAfterASaveHiddenByTheNextMove()
    {
        Screen s;
        QVERIFY(s.open());
        SavedToastState* notice = s.notice();
        QVERIFY(notice);
        QQuickItem* toast = s.app.find(QStringLiteral("savedToast"));
        QCOMPARE(toast->opacity(), 0.0);

        // The font size runs from 10 to 24, so three quarters of the track is 10 + 0.75 x 14 =
        // 20.5. The later drag to one quarter gives 13.5.
        s.dragSlider(QStringLiteral("fontSizeRow"), 0.75);
        const double first = s.cubit->state().fontSize();
        QVERIFY2(std::abs(first - 20.5) < 0.1, qPrintable(QString::number(first)));
        QCOMPARE(s.valueOf(QStringLiteral("fontSizeRow")), QString::number(qRound(first)));
        // The release has only scheduled the save, so the notice must not be up yet; it announces
        // a finished write, not a change.
        QCOMPARE(s.cubit->saveStatus(), SaveStatus::Pending);
        QVERIFY(!notice->shown());

        QTRY_VERIFY(notice->shown());
        QCOMPARE(s.storedFontSize(), first);
        QTRY_COMPARE(toast->opacity(), 1.0);
        s.app.screenshot(QStringLiteral("settings-saved-notice"));

        s.dragSlider(QStringLiteral("fontSizeRow"), 0.25);
        // The flag has to be down right after the move, with no wait. The toast itself may take
        // time to fade.
        QVERIFY(!notice->shown());
        QTRY_COMPARE(toast->opacity(), 0.0);
        // The second release is saved and announced anew.
        const double second = s.cubit->state().fontSize();
        QVERIFY(std::abs(second - 13.5) < 0.1);
        QTRY_VERIFY(notice->shown());
        QCOMPARE(s.storedFontSize(), second);
    }

    void reducedMotionShowsTheNoticeWithoutMotion()
    {
        // Set before the app starts, so the screen is built with reduced motion already on.
        ReducedMotion::instance().setEnabled(true);
        Screen s;
        QVERIFY(s.open());
        QQuickItem* toast = s.app.find(QStringLiteral("savedToast"));
        s.cubit->setArcRadius(800.0);
        // Setting a value on the cubit is like moving a slider that is still held; commit() stands
        // for the release and leads to the save.
        s.cubit->commit();
        QTRY_VERIFY(s.notice()->shown());
        // Compared without polling on purpose: as soon as the notice is shown the toast must be
        // fully there, at full size and without an offset. A running animation would still be on
        // its way.
        QCOMPARE(toast->opacity(), 1.0);
        QCOMPARE(toast->scale(), 1.0);
        QCOMPARE(s.notice()->slide(), 0.0);
        // No commit() follows, so the change alone must hide the notice, and again in one step.
        s.cubit->setArcRadius(700.0);
        QCOMPARE(toast->opacity(), 0.0);
    }

    // Goes back right after the release, without waiting for the saved notice, and expects the new
    // size in the file all the same.
    void leavingWritesAPendingChange()
    {
        Screen s;
        QVERIFY(s.open());
        // Just past the end of the track: the slider clamps to its maximum.
        s.dragSlider(QStringLiteral("fontSizeRow"), 1.03);
        QCOMPARE(s.cubit->state().fontSize(), 24.0);
        s.app.click(s.app.find(QStringLiteral("backButton")));
        QTRY_COMPARE(s.app.currentScreen()->objectName(), QStringLiteral("UploadScreen"));
        QTRY_COMPARE(s.storedFontSize(), 24.0);
    }

    void leavingWithoutChangesWritesNothing()
    {
        Screen s;
        QVERIFY(s.open());
        Navigator::instance().pop();
        QTRY_COMPARE(Navigator::instance().depth(), 1);
        // Waits until the screen item itself is gone, not just off the stack, so that what it does
        // on its way out is done before the file is looked for.
        QTRY_VERIFY(!s.app.find(QStringLiteral("SettingsScreen")));
        QVERIFY(!s.storedFontSize());
    }
};

// Supplies main() with the application object that the windows need. The include after it brings
// in the meta-object code, which is required because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TestSettingsScreen)
#include "tst_SettingsScreen.moc"
