/*
 * Builds arced text items from one-line QML snippets and checks them through their C++ interface.
 * create() puts the imports in front of a snippet, compiles it on the engine that the whole class
 * shares and hands the item to the calling test, which owns it. The tests compare the implicit
 * size with the layout, change properties and expect the new size without running the event loop,
 * and paint straight into an image, so no window is needed. initTestCase() must come first,
 * because it configures the application and gives the engine its import path.
 */
#include "AppEntry.h"
#include "ArcedText.h"
#include "Theme.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QTest>

#include <memory>

namespace {

// Counts only nearly opaque pixels, so the antialiased edges of glyphs drop out: alpha 200 is
// skipped, 201 counts. Each channel may be off by up to 7, which absorbs rounding in the blend.
int inkedPixels(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 8
                && std::abs(pixel.green() - colour.green()) < 8 && std::abs(pixel.blue() - colour.blue()) < 8)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestArcedText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppEntry::configureApplication();
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }

    void implicitSizeIsTheLayoutSize_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addRow("display typeface") << R"(ArcedText { text: "Reading notes"; fontSize: 18; radius: 300 })";
        QTest::addRow("reading typeface, weight 600")
            << R"(ArcedText { text: "The arc of the moral universe is"; fontSize: 16; radius: 425;
                              fontWeight: Font.DemiBold; fontFamily: Theme.bodyFamily })";
        QTest::addRow("spaced serif") << R"(ArcedText { text: "bends"; fontSize: 24; radius: 400;
                                                     fontFamily: Theme.serifFamily; letterSpacing: 2 })";
    }
    void implicitSizeIsTheLayoutSize()
    {
        QFETCH(QString, qml);
        auto item = create(qml);
        QVERIFY(item);
        QVERIFY(item->layout());
        QVERIFY(item->implicitWidth() > 0);
        QCOMPARE(item->implicitWidth(), item->layout()->size().width());
        QCOMPARE(item->implicitHeight(), item->layout()->size().height());
    }

    void emptyTextIsZeroBySizeZero()
    {
        auto item = create(R"(ArcedText { text: ""; fontSize: 16; radius: 400 })");
        QVERIFY(item);
        QCOMPARE(item->implicitWidth(), 0.0);
        QCOMPARE(item->implicitHeight(), 0.0);
    }

    void followsItsPropertiesAtOnce()
    {
        auto item = create(R"(ArcedText { text: "long, but it bends toward justice."; fontSize: 16; radius: 425 })");
        QVERIFY(item);
        const QSizeF small(item->implicitWidth(), item->implicitHeight());
        item->setFontSize(24.0);
        // The font grows by 24 / 16 = 1.5. Asking for only 1.3 leaves room because a longer text
        // on the same radius bends further, so its box widens by less than its arc.
        QVERIFY(item->implicitWidth() > small.width() * 1.3);
        const double tall = item->implicitHeight();
        // A larger radius flattens the arc, so the same text rises less between its ends and its
        // middle and needs less height.
        item->setRadius(1200.0);
        QVERIFY(item->implicitHeight() < tall);
    }

    void spacingIsArcLengthNotGlyphWidth()
    {
        auto plain = create(R"(ArcedText { text: "arcs"; fontSize: 20; radius: 400 })");
        auto spaced = create(R"(ArcedText { text: "arcs"; fontSize: 20; radius: 400; letterSpacing: 2 })");
        QVERIFY(plain && spaced);
        // Four characters have three gaps between them, so a spacing of 2 adds 2.0 * 3 = 6 to the
        // arc; nothing is added after the last one.
        QCOMPARE(spaced->layout()->arcLength(), plain->layout()->arcLength() + 2.0 * 3);
        QCOMPARE(spaced->layout()->chars()[0].width, plain->layout()->chars()[0].width);
    }

    void weightAndColourAreOptional()
    {
        auto item = create(R"(ArcedText { text: "W"; fontSize: 40; radius: 400 })");
        QVERIFY(item);
        QCOMPARE(item->color(), Theme::instance().ink);
        const double regular = item->implicitWidth();
        item->setFontWeight(QFont::ExtraBold);
        QVERIFY(item->implicitWidth() > regular);
        item->resetFontWeight();
        // An exact match: after the reset the weight must be the one the item had when none was
        // given.
        QCOMPARE(item->implicitWidth(), regular);
        item->setColor(Theme::instance().accent);
        QCOMPARE(item->color(), Theme::instance().accent);
        item->resetColor();
        QCOMPARE(item->color(), Theme::instance().ink);
    }

    void paintsItsGlyphsInItsColour()
    {
        auto item = create(R"(ArcedText { text: "Mmm"; fontSize: 40; radius: 200; color: Theme.accent })");
        QVERIFY(item);
        QImage image(QSizeF(item->implicitWidth(), item->implicitHeight()).toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        item->paint(&painter);
        painter.end();
        QVERIFY(inkedPixels(image, Theme::instance().accent) > 100);
        // No pixel may have the default ink colour, which shows that the colour set in QML
        // replaced it.
        QCOMPARE(inkedPixels(image, Theme::instance().ink), 0);
    }

    void accessibleNameIsTheWholeText()
    {
        // The raw string passes the escape on unchanged and the QML engine decodes it, while the
        // compiler decodes the one in the expected value. Both end up as an e followed by a
        // combining accent.
        auto item = create(R"(ArcedText { text: "e\u0301tude of arcs"; fontSize: 16; radius: 400 })");
        QVERIFY(item);
        // Accessible is an attached property, so its name can only be resolved with the item's own
        // QML context.
        QCOMPARE(QQmlProperty::read(item.get(), QStringLiteral("Accessible.name"), qmlContext(item.get())).toString(),
                 QStringLiteral("e\u0301tude of arcs"));
        item->setText(QStringLiteral("another line"));
        QCOMPARE(QQmlProperty::read(item.get(), QStringLiteral("Accessible.name"), qmlContext(item.get())).toString(),
                 QStringLiteral("another line"));
    }

private:
    // Returns null after logging the errors when the snippet does not compile or its root is not
    // an ArcedText, so callers check the result before using it.
    std::unique_ptr<ArcedText> create(const QString& body)
    {
        QQmlComponent component(&m_engine);
        component.setData(("import QtQuick\nimport Larkmoor.Zivo\n" + body).toUtf8(), QUrl());
        std::unique_ptr<ArcedText> item(qobject_cast<ArcedText*>(component.create()));
        if (!item)
            qWarning() << component.errorString();
        return item;
    }

    // Lives as long as the test object, and so outlasts the items, which go at the end of each
    // test.
    QQmlEngine m_engine;
};

QTEST_MAIN(TestArcedText)
#include "tst_ArcedText.moc"
