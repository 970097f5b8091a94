/*
 * Compares PrerenderedLabel with a plain Text by showing both in one real window. sideBySide()
 * writes a small QML scene from the row's text, font and wrap width, with the label's text bound
 * to that of the Text item. The tests wait for the label to take on a size, compare the implicit
 * sizes, and then compare the upper and lower halves of the grabbed window pixel by pixel. The
 * fonts must be loaded before the first scene is built.
 */
#include "FontLibrary.h"
#include "Theme.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

/// Glyphs drawn onto a clear picture and then onto the canvas round a level
/// or so differently from glyphs drawn onto the canvas: invisible.
constexpr int kTolerance = 2;

/// The largest difference of one channel between a's and b's pixels of the same size.
int worstDifference(const QImage& a, const QImage& b)
{
    // Alpha is left out of the comparison. Both images are read at a's coordinates, so b must be
    // at least as large.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

/// The font of a row, as QML expressions: "Theme.bodyFamily", "Theme.bodyLargeSize", "Font.Medium".
struct Font {
    // The three strings go into the QML source without quotes, so the engine evaluates them as
    // expressions; a literal family name would need its own quotes.
    QString family;
    QString size;
    QString weight;
};

/// A Text and a PrerenderedLabel with the same text and font, one above the
/// other at whole pixels, on the app's canvas.
std::unique_ptr<QQuickView> sideBySide(const QString& text, const Font& font, double wrapWidth)
{
    // A wrap width of 0 gives neither item a width, so the text stays on one line.
    const QString textWidth = wrapWidth > 0 ? QStringLiteral("width: %1; wrapMode: Text.Wrap;").arg(wrapWidth) : QString();
    const QString labelWidth = wrapWidth > 0 ? QStringLiteral("width: %1; wrapWidth: %1;").arg(wrapWidth) : QString();
    // All six values are filled in by a single arg() call, so a percent sign inside the text is
    // not taken for a placeholder. The text lands inside a QML string literal, so quotes and
    // backslashes in it follow QML's escaping rules.
    const QString qml = QStringLiteral(R"(
import QtQuick
import Larkmoor.Zivo
Item {
    width: 700; height: 400
    property alias text: reference.text
    Text {
        id: reference; objectName: "text"; x: 10; y: 10; %1
        font.family: %3; font.pixelSize: %4; font.weight: %5; color: Theme.ink; text: "%6"
    }
    PrerenderedLabel {
        objectName: "label"; x: 10; y: 210; %2
        fontFamily: %3; pixelSize: %4; fontWeight: %5; color: Theme.ink; text: reference.text
    }
}
)")
                            .arg(textWidth, labelWidth, font.family, font.size, font.weight, text);
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    // Both items need the same opaque background, because the grabbed pixels contain the glyph
    // edges already blended with it.
    view->setColor(Theme::instance().canvas);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    QQmlComponent component(view->engine());
    component.setData(qml.toUtf8(), QUrl());
    QObject* root = component.create();
    if (!root) {
        qWarning() << component.errors();
        return nullptr;
    }
    view->setContent(QUrl(), &component, root);
    view->show();
    // Nothing can be grabbed reliably before the window is exposed. Callers get null on failure
    // and must check for it.
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    return view;
}

QQuickItem* child(QQuickView& view, const char* name)
{
    return view.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
}

} // namespace

// Lets a Font travel through the test table's columns and QFETCH.
Q_DECLARE_METATYPE(Font)

/// The upload screen's labels, drawn on workers, look and lay out as Text items of the same font.
class TestPrerenderedLabel : public QObject {
    Q_OBJECT

private slots:
    // Without the app's fonts both items could fall back to the same substitute, and the
    // comparison would prove little.
    void initTestCase() { QVERIFY(FontLibrary::load() > 0); }

    void drawsAndMeasuresAsAText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Font>("font");
        QTest::addColumn<double>("wrapWidth");
        const Font display{QStringLiteral("Theme.displayFamily"), QStringLiteral("Theme.headlineLargeSize"),
                           QStringLiteral("Font.ExtraBold")};
        const Font body{QStringLiteral("Theme.bodyFamily"), QStringLiteral("Theme.bodyLargeSize"), QStringLiteral("Font.Normal")};
        const Font medium{QStringLiteral("Theme.bodyFamily"), QStringLiteral("Theme.bodyLargeSize"), QStringLiteral("Font.Medium")};
        const QString paragraph = QStringLiteral("Drop a file and The Larkmoor Zivo\\u2122 reshapes it into a customizable gentle arc.");
        QTest::addRow("headline on one line") << QStringLiteral("The Larkmoor Zivo\\u2122") << display << 0.0;
        QTest::addRow("paragraph broken at its width") << paragraph << body << 560.0;
        QTest::addRow("paragraph broken into four lines") << paragraph << body << 200.0;
        QTest::addRow("medium weight, accents") << QStringLiteral("Déjà vu: naïve façade") << medium << 0.0;
    }

    void drawsAndMeasuresAsAText()
    {
        QFETCH(QString, text);
        QFETCH(Font, font);
        QFETCH(double, wrapWidth);
        const auto view = sideBySide(text, font, wrapWidth);
        QVERIFY(view);
        QQuickItem* reference = child(*view, "text");
        QQuickItem* label = child(*view, "label");
        QVERIFY(reference && label);
        // The label has no size until its text has been prepared on a worker, so the exact
        // comparisons have to wait.
        QTRY_VERIFY(label->implicitWidth() > 0);
        QCOMPARE(label->implicitWidth(), reference->implicitWidth());
        QCOMPARE(label->implicitHeight(), reference->implicitHeight());
        // Compared with the Text item and not with the row's string, which still holds the
        // undecoded escape.
        QCOMPARE(label->property("text").toString(), reference->property("text").toString());

        const QImage window = view->grabWindow();
        // The items sit at y 10 and y 210, so moving this area down by 200 puts the label exactly
        // where the text was.
        const QRect area(0, 0, 690, 200);
        const int worst = worstDifference(window.copy(area), window.copy(area.translated(0, 200)));
        QVERIFY2(worst <= kTolerance, qPrintable(QStringLiteral("pixels differ by up to %1").arg(worst)));
    }

    void followsAChangedText()
    {
        const auto view = sideBySide(QStringLiteral("Drop your document here"),
                                     Font{QStringLiteral("Theme.displayFamily"), QStringLiteral("Theme.headlineSmallSize"),
                                          QStringLiteral("Font.Bold")},
                                     0.0);
        QVERIFY(view);
        QQuickItem* reference = child(*view, "text");
        QQuickItem* label = child(*view, "label");
        QTRY_COMPARE(label->implicitWidth(), reference->implicitWidth());
        // As a drag over the drop zone changes its title.
        view->rootObject()->setProperty("text", QStringLiteral("Release to add your file"));
        // The root's alias changes the Text item, and the binding passes the new text on to the
        // label, whose size follows later.
        QTRY_COMPARE(label->implicitWidth(), reference->implicitWidth());
        QCOMPARE(label->property("text").toString(), QStringLiteral("Release to add your file"));
        // Each retry grabs the window again, since the new picture may appear after the new size.
        QTRY_VERIFY(worstDifference(view->grabWindow().copy(0, 0, 690, 200), view->grabWindow().copy(0, 200, 690, 200))
                    <= kTolerance);
    }
};

QTEST_MAIN(TestPrerenderedLabel)
#include "tst_PrerenderedLabel.moc"
