/*
 * Checks the opacity of the book and the opacity and offset of the arrow over one run of the
 * icon's animation, with t going from 0 to 1. Expected eased values come from QEasingCurve, so an
 * error in the project's own curves cannot hide on both sides of a comparison. The second test
 * compares the curves alone, which helps to tell a wrong curve from a wrong time window when the
 * first one fails.
 */
#include "CubicEasing.h"
#include "LibraryIconMotion.h"

#include <QEasingCurve>
#include <QTest>

namespace {
// Qt's own Bézier easing, as a reference computed apart from ours.
double reference(QPointF c1, QPointF c2, double x)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The start point (0, 0) is implied, and the spline has to end at (1, 1) to be a complete
    // easing curve.
    curve.addCubicBezierSegment(c1, c2, QPointF(1.0, 1.0));
    return curve.valueForProgress(x);
}
// Unqualified, these three names mean the reference curves; the code under test is called through
// CubicEasing.
double easeOut(double x) { return reference({0.0, 0.0}, {0.58, 1.0}, x); }
double easeIn(double x) { return reference({0.42, 0.0}, {1.0, 1.0}, x); }
double easeInOutCubic(double x) { return reference({0.645, 0.045}, {0.355, 1.0}, x); }

// Two separate curve calculations need not agree to the last digits, so QCOMPARE would be too
// strict.
constexpr double kTolerance = 1e-3;
} // namespace

class TestLibraryIconMotion : public QObject {
    Q_OBJECT

private slots:
    void formulas_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("book");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("arrow");
        QTest::addRow("at rest: the plain book, arrow hidden above") << 0.0 << 1.0 << -8.0 << 0.0;
        // The fall starts at 0.08 and lasts 0.72, so its progress at t = 0.1 is 0.02 / 0.72, about
        // 0.028.
        const double p01 = 0.02 / 0.72;
        QTest::addRow("0.1: book fading out, arrow fading in")
            << 0.1 << easeOut(1.0 - 0.1 / 0.15) << easeInOutCubic(p01) * 24.0 - 8.0 << easeOut(p01 / 0.25);
        const double p05 = 0.42 / 0.72;
        QTest::addRow("0.5: book gone, arrow fully shown mid-fall")
            << 0.5 << 0.0 << easeInOutCubic(p05) * 24.0 - 8.0 << 1.0;
        // The fall ended at 0.8, so the offset rests at 16. The book returns between 0.8 and 1.0,
        // and 0.9 is halfway.
        QTest::addRow("0.9: book half back, arrow gone below") << 0.9 << easeIn(0.5) << 16.0 << 0.0;
        QTest::addRow("end: the whole book again") << 1.0 << 1.0 << 16.0 << 0.0;
        const double p075 = 0.67 / 0.72;
        // The arrow fades out over the last 0.3 of the fall: progress is about 0.93, which leaves
        // (1 - 0.93) / 0.3, about 0.23, for the curve.
        QTest::addRow("0.75: arrow fading out near the end of its fall")
            << 0.75 << 0.0 << easeInOutCubic(p075) * 24.0 - 8.0 << easeIn((1.0 - p075) / 0.3);
    }
    void formulas()
    {
        QFETCH(double, t);
        QFETCH(double, book);
        QFETCH(double, offset);
        QFETCH(double, arrow);
        QVERIFY2(qAbs(LibraryIconMotion::bookOpacity(t) - book) < kTolerance,
                 qPrintable(QString::number(LibraryIconMotion::bookOpacity(t))));
        // The arrow travels 24 units, from -8 to 16, so an error in the curve is multiplied by 24
        // and the margin grows with it.
        QVERIFY2(qAbs(LibraryIconMotion::arrowOffset(t) - offset) < kTolerance * 24,
                 qPrintable(QString::number(LibraryIconMotion::arrowOffset(t))));
        QVERIFY2(qAbs(LibraryIconMotion::arrowOpacity(t) - arrow) < kTolerance,
                 qPrintable(QString::number(LibraryIconMotion::arrowOpacity(t))));
    }

    void curvesMatchTheirControlPoints_data()
    {
        QTest::addColumn<double>("x");
        for (double x : {0.0, 0.05, 0.25, 0.5, 0.75, 0.95, 1.0})
            QTest::addRow("x = %.2f", x) << x;
    }
    void curvesMatchTheirControlPoints()
    {
        QFETCH(double, x);
        QVERIFY(qAbs(CubicEasing::easeOut(x) - easeOut(x)) < kTolerance);
        QVERIFY(qAbs(CubicEasing::easeIn(x) - easeIn(x)) < kTolerance);
        QVERIFY(qAbs(CubicEasing::easeInOutCubic(x) - easeInOutCubic(x)) < kTolerance);
        QVERIFY(qAbs(CubicEasing::easeOutQuart(x) - reference({0.165, 0.84}, {0.44, 1.0}, x)) < kTolerance);
    }
};

QTEST_GUILESS_MAIN(TestLibraryIconMotion)
#include "tst_LibraryIconMotion.moc"
