#include "ArcMotif.h"
#include "Theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

class TestArcMotif : public QObject {
    Q_OBJECT

private slots:
    void ringsAreStrokedAboutTheCentre_data()
    {
        QTest::addColumn<int>("ring");
        QTest::addRow("inner accent ring") << 0;
        QTest::addRow("second accent ring") << 1;
        QTest::addRow("deep ring") << 2;
        QTest::addRow("outer deep ring") << 3;
    }
    void ringsAreStrokedAboutTheCentre()
    {
        QFETCH(int, ring);
        ArcMotif motif;
        // An odd side puts the centre, and so each ring, on pixel centres.
        motif.setSize(421.0);
        motif.setWidth(motif.implicitWidth());
        motif.setHeight(motif.implicitHeight());
        QCOMPARE(motif.implicitWidth(), 421.0);

        // On white, each ring shows as its colour blended at its opacity.
        QImage image(421, 421, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        motif.paint(&painter);
        painter.end();

        const ArcMotif::Ring& r = ArcMotif::rings()[size_t(ring)];
        // On the ring, to the right of the centre and below it.
        const auto blend = [&](int channel) { return int(std::lround(255.0 + (channel - 255.0) * r.opacity)); };
        for (const QPoint& p : {QPoint(210 + int(r.radius), 210), QPoint(210, 210 + int(r.radius))}) {
            const QColor pixel = image.pixelColor(p);
            QVERIFY2(std::abs(pixel.red() - blend(r.color.red())) <= 2, qPrintable(pixel.name()));
            QVERIFY2(std::abs(pixel.green() - blend(r.color.green())) <= 2, qPrintable(pixel.name()));
            QVERIFY2(std::abs(pixel.blue() - blend(r.color.blue())) <= 2, qPrintable(pixel.name()));
        }
        // Between the rings and in the middle nothing is drawn: they are not filled.
        QCOMPARE(image.pixelColor(210, 210), QColor(Qt::white));
        QCOMPARE(image.pixelColor(210 + int(r.radius) - 10, 210), QColor(Qt::white));
    }

    void ringColoursAreTheAccents()
    {
        QCOMPARE(ArcMotif::rings()[0].color, Theme::instance().accent);
        QCOMPARE(ArcMotif::rings()[3].color, Theme::instance().accentDeep);
        QCOMPARE(ArcMotif::rings()[3].radius, 210.0);
    }
};

QTEST_MAIN(TestArcMotif)
#include "tst_ArcMotif.moc"
