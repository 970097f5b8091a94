/*
 * Checks how reading settings are turned into text: whole numbers, one decimal, percentages and a
 * caption that joins all four values. The data rows concentrate on halves, where the rounding rule
 * and the binary form of a double decide the last digit. The formatter is reached through one
 * shared const instance.
 */
#include "SettingValueFormat.h"

#include <QTest>

class TestSettingValueFormat : public QObject {
    Q_OBJECT

private slots:
    void whole_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("default radius") << 425.0 << "425";
        // Rounding halves to the even neighbour would give 412 here, and 10 for the 10.5 below.
        QTest::addRow("half rounds away from zero") << 412.5 << "413";
        QTest::addRow("just below a half") << 412.49999999999994 << "412";
        QTest::addRow("slider value") << 512.3478260869565 << "512";
        QTest::addRow("font size half") << 10.5 << "11";
    }
    void whole()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SettingValueFormat::instance().whole(value), text);
    }

    void oneDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("default spacing") << 1.6 << "1.6";
        // The double nearest to 1.65 is slightly less than 1.65, so 1.6 is right. Multiplying by
        // 10 first would round to exactly 16.5 and wrongly give 1.7.
        QTest::addRow("1.65 is held below the half") << 1.65 << "1.6";
        QTest::addRow("2.95 is held above the half") << 2.95 << "3.0";
        // 1.25 is exact in binary, so this is a true half; rounding to even would give 1.2.
        QTest::addRow("an exact half rounds away from zero") << 1.25 << "1.3";
        QTest::addRow("whole keeps its decimal") << 2.0 << "2.0";
        QTest::addRow("nearly 1.6") << 1.6000000000000003 << "1.6";
        QTest::addRow("lower bound") << 1.0 << "1.0";
    }
    void oneDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(SettingValueFormat::instance().oneDecimal(value), text);
    }

    void percentAndCaption()
    {
        const SettingValueFormat& f = SettingValueFormat::instance();
        QCOMPARE(f.percent(75.0), QStringLiteral("75%"));
        QCOMPARE(f.percent(62.5), QStringLiteral("63%"));
        // The four arguments are all doubles, so the compiler cannot notice a swap; the distinct
        // values here do.
        QCOMPARE(f.caption(425.0, 16.0, 1.6, 75.0), QStringLiteral("radius 425 \u00B7 size 16 \u00B7 line 1.6 \u00B7 width 75%"));
        QCOMPARE(f.caption(400.0, 24.0, 3.0, 90.0), QStringLiteral("radius 400 \u00B7 size 24 \u00B7 line 3.0 \u00B7 width 90%"));
    }
};

QTEST_GUILESS_MAIN(TestSettingValueFormat)
#include "tst_SettingValueFormat.moc"
