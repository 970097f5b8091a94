#include "BeaconPainter.h"
#include "Theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
QImage render(double pulse)
{
    BeaconPainter beacon;
    beacon.setSize(QSizeF(22, 22));
    beacon.setPulse(pulse);
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    beacon.paint(&painter);
    return image;
}

// How much of the accent lies at one pixel (0 nothing, about 1 solid accent).
double accentShare(const QImage& image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    if (colour.alphaF() == 0.0f)
        return 0.0;
    // Accent #EC008C has no green; white has full green.
    return colour.alphaF() * (1.0 - colour.greenF());
}
} // namespace

class TestBeaconPainter : public QObject {
    Q_OBJECT

private slots:
    void ringAtTheEndsOfThePulse_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("opacity");
        QTest::addRow("start") << 0.0 << 4.0 << 0.45;
        QTest::addRow("end") << 1.0 << 10.0 << 0.0;
    }
    void ringAtTheEndsOfThePulse()
    {
        QFETCH(double, t);
        QFETCH(double, radius);
        QFETCH(double, opacity);
        QCOMPARE(BeaconPainter::ringRadius(t), radius);
        QCOMPARE(BeaconPainter::ringOpacity(t), opacity);
    }

    void ringGrowsAndFadesMidPulse()
    {
        const double r = BeaconPainter::ringRadius(0.5);
        QVERIFY(r > 4.0 && r < 10.0);
        const double o = BeaconPainter::ringOpacity(0.5);
        QVERIFY(o > 0.0 && o < 0.45);
    }

    void drawsDotDiscAndRing()
    {
        const QImage mid = render(0.3);
        // Accent dot in the middle, a white ring of disc around it.
        QVERIFY(accentShare(mid, 11, 11) > 0.9);
        QCOMPARE(mid.pixelColor(11 + 4, 11), QColor(Qt::white));
        // The faint ring outside the disc, at its radius for this pulse.
        const int ring = 11 + qRound(BeaconPainter::ringRadius(0.3));
        QVERIFY(accentShare(mid, ring, 11) > 0.05);
        QVERIFY(accentShare(mid, ring, 11) < 0.5);

        // At the end of a pulse the ring has faded away completely.
        const QImage end = render(1.0);
        QCOMPARE(end.pixelColor(11 + 10, 11).alpha(), 0);
        QCOMPARE(end.pixelColor(11, 11), Theme::instance().accent);
    }
};

QTEST_MAIN(TestBeaconPainter)
#include "tst_BeaconPainter.moc"
