/*
 * Checks the layout arithmetic and the wording of the drop zone as plain function calls, with no
 * window or item created. Apart from one width check, the tests come in pairs: the _data slot
 * fills a table, and Qt Test runs the slot of the same name once per row, where QFETCH reads the
 * columns back by name. Expected numbers are mostly written as products and quotients so that the
 * formula behind them stays visible.
 */
#include "DropzoneTexts.h"
#include "LayoutMath.h"

#include <QTest>

class TestLayoutMath : public QObject {
    Q_OBJECT

private slots:
    void thumbnailWidth_data()
    {
        // The column type must match both the streamed value and the type in QFETCH, so whole
        // numbers are written as 412.0 and not 412.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("thumbnail");
        // Card width (W - 52) / 3; page width min(0.86 c, (H - 70) 90 / 118) within 90..320.
        QTest::addRow("tall narrow zone follows the card width") << 412.0 << 900.0 << 0.86 * 120.0;
        // The height decides here: (306 - 70) * 90 / 118 = 180, while the width would allow 0.86 *
        // 1148 / 3, about 329.
        QTest::addRow("wide low zone follows the height") << 1200.0 << 306.0 << 180.0;
        // Both bounds fall below the minimum, about 42 from the width and 61 from the height, so
        // the result is raised to 90.
        QTest::addRow("never below 90") << 200.0 << 150.0 << 90.0;
        QTest::addRow("never above 320") << 2000.0 << 2000.0 << 320.0;
    }
    void thumbnailWidth()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, thumbnail);
        QCOMPARE(LayoutMath::thumbnailWidth(width, height), thumbnail);
    }

    void threeCardsFillTheWidth()
    {
        const double width = 734.0;
        // Three cards and the two gaps between them must use up the width with nothing left over.
        // QCOMPARE allows doubles a tiny relative difference, so the rounding of the division by 3
        // does not fail the test.
        QCOMPARE(3 * LayoutMath::cardWidth(width) + 2 * LayoutMath::kCardGap, width);
    }

    void pageDerivedSizes_data()
    {
        QTest::addColumn<double>("page");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("badge");
        QTest::addColumn<double>("padX");
        QTest::addColumn<double>("padY");
        // 0.36 * 90 is 32.4, so the badge is raised to its minimum of 34. The height and paddings
        // have their base values at 90.
        QTest::addRow("smallest page") << 90.0 << 118.0 << 34.0 << 10.0 << 12.0;
        // 0.36 * 320 would be 115.2, so the badge stops at 52, while the height and paddings keep
        // growing by 320 / 90.
        QTest::addRow("largest page") << 320.0 << 118.0 * 320.0 / 90.0 << 52.0 << 10.0 * 320.0 / 90.0
                                      << 12.0 * 320.0 / 90.0;
        QTest::addRow("badge between its limits") << 120.0 << 118.0 * 120.0 / 90.0 << 0.36 * 120.0
                                                  << 10.0 * 120.0 / 90.0 << 12.0 * 120.0 / 90.0;
    }
    void pageDerivedSizes()
    {
        QFETCH(double, page);
        QFETCH(double, height);
        QFETCH(double, badge);
        QFETCH(double, padX);
        QFETCH(double, padY);
        QCOMPARE(LayoutMath::pageHeight(page), height);
        QCOMPARE(LayoutMath::badgeSize(page), badge);
        QCOMPARE(LayoutMath::ghostPaddingX(page), padX);
        QCOMPARE(LayoutMath::ghostPaddingY(page), padY);
    }

    void fitScale_data()
    {
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<double>("scale");
        // The comparison row is 788 x 420 at its natural size.
        QTest::addRow("room to spare keeps the natural size") << QSizeF(1376, 700) << 1.0;
        QTest::addRow("too narrow scales down") << QSizeF(591, 700) << 0.75;
        // The smaller ratio wins: 900 / 788 is above 1, but 210 / 420 is 0.5.
        QTest::addRow("too low scales down") << QSizeF(900, 210) << 0.5;
    }
    void fitScale()
    {
        QFETCH(QSizeF, available);
        QFETCH(double, scale);
        QCOMPARE(LayoutMath::fitScale(788, 420, available.width(), available.height()), scale);
    }

    void dropzoneTexts_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addRow("empty at rest") << false << false << "Drop your document here" << "or click to browse your files";
        QTest::addRow("empty while dragging") << false << true << "Release to add your file"
                                              << "Drop it anywhere in this area";
        QTest::addRow("split at rest") << true << false << "Drop more files here" << "or click to browse your files";
        QTest::addRow("split while dragging") << true << true << "Release to add your files"
                                              << "Drop them anywhere in this area";
    }
    void dropzoneTexts()
    {
        QFETCH(bool, split);
        QFETCH(bool, dragging);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QCOMPARE(DropzoneTexts::title(split, dragging), title);
        QCOMPARE(DropzoneTexts::subtitle(split, dragging), subtitle);
    }

    void countLabel_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("label");
        // A count of one takes the singular FILE.
        QTest::addRow("one file") << 1 << QStringLiteral("ADDED \u00B7 1 FILE");
        QTest::addRow("two files") << 2 << QStringLiteral("ADDED \u00B7 2 FILES");
        QTest::addRow("three files") << 3 << QStringLiteral("ADDED \u00B7 3 FILES");
    }
    void countLabel()
    {
        QFETCH(int, shown);
        QFETCH(QString, label);
        QCOMPARE(DropzoneTexts::countLabel(shown), label);
    }
};

QTEST_GUILESS_MAIN(TestLayoutMath)
#include "tst_LayoutMath.moc"
