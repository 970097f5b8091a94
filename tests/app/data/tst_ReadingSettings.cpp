/*
 * Covers the reading settings record: defaults, JSON in both directions, copies, equality and
 * hashing, typeface names, and the slider arithmetic of ReadingSettingsRanges. Reading clamps
 * numbers into range and uses defaults for missing, null or unknown values, but refuses a value of
 * the wrong type. Writing and comparing records keep all digits, so an in-range record survives a
 * write and a read unchanged. The slider tests start from the rounded value a row shows, not from
 * the raw one behind it.
 */
#include "ReadingSettings.h"
#include "ReadingSettingsRanges.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <limits>

// Lets the enum travel through QVariant, which is how test data columns store their values.
Q_DECLARE_METATYPE(ReadingFont)

namespace {

// Text that does not parse gives an empty object, so a typing error in a row would act like {} and
// produce defaults instead of a parse failure.
QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// QCOMPARE picks this up by argument-dependent lookup to print both records on a mismatch, which
// is why it stands outside the anonymous namespace. QTest frees the text with delete[], so it must
// be a fresh copy from qstrdup and not a pointer into the temporary QByteArray.
char* toString(const ReadingSettings& settings)
{
    return qstrdup(settings.toJsonBytes().constData());
}

class TestReadingSettings : public QObject {
    Q_OBJECT

private slots:
    void defaultsAreTheSharedRecord()
    {
        const ReadingSettings& defaults = ReadingSettings::defaults();
        QCOMPARE(defaults.arcRadius(), 425.0);
        QCOMPARE(defaults.fontSize(), 16.0);
        QCOMPARE(defaults.lineSpacing(), 1.6);
        QCOMPARE(defaults.pageWidth(), 75.0);
        QCOMPARE(defaults.readingFont(), ReadingFont::sans);
        // Comparing addresses shows that defaults() hands out one shared record, not equal copies.
        QCOMPARE(&ReadingSettings::defaults(), &defaults);
        QCOMPARE(ReadingSettings(), defaults);
    }

    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("arcRadius");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("lineSpacing");
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<ReadingFont>("font");

        // The default face, expected wherever a row gives no recognised font.
        const auto f = ReadingFont::sans;
        QTest::addRow("empty object gives defaults") << QByteArray("{}") << 425.0 << 16.0 << 1.6 << 75.0 << f;
        QTest::addRow("arc radius above range") << QByteArray(R"({"arc_radius":2000})") << 1200.0 << 16.0 << 1.6
                                                << 75.0 << f;
        // 300.5 lies below the minimum and is raised to 400; the fields the JSON leaves out keep
        // their defaults.
        QTest::addRow("arc radius below range") << QByteArray(R"({"arc_radius":300.5})") << 400.0 << 16.0 << 1.6
                                                << 75.0 << f;
        QTest::addRow("integer font size") << QByteArray(R"({"font_size":18})") << 425.0 << 18.0 << 1.6 << 75.0 << f;
        // Fields are clamped independently: 9.99 rises to the font minimum of 10 while 91 drops to
        // the page width maximum of 90.
        QTest::addRow("font size clamped both ways")
            << QByteArray(R"({"font_size":9.99,"page_width":91})") << 425.0 << 10.0 << 1.6 << 90.0 << f;
        // Null counts as a missing key, not as a wrong type. toJsonBytes relies on this, as it
        // writes null for numbers that JSON cannot express.
        QTest::addRow("null line spacing") << QByteArray(R"({"line_spacing":null})") << 425.0 << 16.0 << 1.6 << 75.0
                                           << f;
        QTest::addRow("line spacing and page width clamped")
            << QByteArray(R"({"line_spacing":0.5,"page_width":10})") << 425.0 << 16.0 << 1.0 << 40.0 << f;
        // Values inside the range are not snapped to a slider step: a radius of 512.3478260869565
        // stays as it is.
        QTest::addRow("slider values kept exactly")
            << QByteArray(R"({"arc_radius":512.3478260869565,"font_size":17.5,"line_spacing":2.25,)"
                          R"("page_width":62.5,"reading_font":"serif"})")
            << 512.3478260869565 << 17.5 << 2.25 << 62.5 << ReadingFont::serif;
        QTest::addRow("font name is case-sensitive") << QByteArray(R"({"reading_font":"Serif"})") << 425.0 << 16.0
                                                     << 1.6 << 75.0 << f;
        // An unknown name costs only the font, which falls back to sans; the record itself is
        // still accepted.
        QTest::addRow("unknown font name") << QByteArray(R"({"reading_font":"mono"})") << 425.0 << 16.0 << 1.6
                                           << 75.0 << f;
        QTest::addRow("null font") << QByteArray(R"({"reading_font":null,"font_size":12})") << 425.0 << 12.0 << 1.6
                                   << 75.0 << f;
        QTest::addRow("other keys ignored") << QByteArray(R"({"theme":"dark","page_width":50.0})") << 425.0 << 16.0
                                            << 1.6 << 50.0 << f;
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, arcRadius);
        QFETCH(double, fontSize);
        QFETCH(double, lineSpacing);
        QFETCH(double, pageWidth);
        QFETCH(ReadingFont, font);

        const auto settings = ReadingSettings::fromJson(object(json));
        QVERIFY(settings);
        // Compares whole records through their own equality, which equalityIsExact shows to tell
        // neighbouring doubles apart.
        QCOMPARE(*settings, ReadingSettings(arcRadius, fontSize, lineSpacing, pageWidth, font));
    }

    // One value of the wrong type refuses the whole record. In the first row the valid radius of
    // 500 is lost together with the text "18", so a caller gets either a complete record or none.
    void fromJsonRefusesWrongTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addRow("font size as text") << QByteArray(R"({"arc_radius":500,"font_size":"18"})");
        QTest::addRow("arc radius as boolean") << QByteArray(R"({"arc_radius":true})");
        QTest::addRow("line spacing as array") << QByteArray(R"({"line_spacing":[1.5]})");
        QTest::addRow("page width as object") << QByteArray(R"({"page_width":{}})");
        QTest::addRow("font as number") << QByteArray(R"({"font_size":12,"reading_font":1})");
    }
    void fromJsonRefusesWrongTypes()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!ReadingSettings::fromJson(object(json)).has_value());
    }

    // The expected bytes fix the key order and the form of the numbers. Whole values keep their
    // .0, where QJsonDocument would write 425 for 425.0.
    void toJsonBytes_data()
    {
        QTest::addColumn<ReadingSettings>("settings");
        QTest::addColumn<QByteArray>("json");
        QTest::addRow("defaults")
            << ReadingSettings::defaults()
            << QByteArray(R"({"arc_radius":425.0,"font_size":16.0,"line_spacing":1.6,"page_width":75.0,)"
                          R"("reading_font":"sans"})");
        QTest::addRow("slider values with all their digits")
            << ReadingSettings(512.3478260869565, 17.25, 1.6000000000000003, 40.0, ReadingFont::serif)
            << QByteArray(R"({"arc_radius":512.3478260869565,"font_size":17.25,"line_spacing":1.6000000000000003,)"
                          R"("page_width":40.0,"reading_font":"serif"})");
        // JSON has no NaN or infinity. Written as null they read back as defaults, so the text
        // stays a valid record although those two values are lost.
        QTest::addRow("no finite value is written as null")
            << ReadingSettings(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               1.0, 90.0, ReadingFont::sans)
            << QByteArray(R"({"arc_radius":null,"font_size":null,"line_spacing":1.0,"page_width":90.0,)"
                          R"("reading_font":"sans"})");
    }
    void toJsonBytes()
    {
        QFETCH(ReadingSettings, settings);
        QFETCH(QByteArray, json);
        QCOMPARE(settings.toJsonBytes(), json);
        // What is written reads back as a valid record.
        QVERIFY(ReadingSettings::fromJson(object(json)));
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("whole value keeps .0") << 425.0 << QByteArray("425.0");
        QTest::addRow("one decimal") << 1.6 << QByteArray("1.6");
        // Doubles near 1.6 lie about 2.2e-16 apart, so this neighbour needs 17 digits; fewer would
        // read back as a different number.
        QTest::addRow("next double after 1.6") << 1.6000000000000003 << QByteArray("1.6000000000000003");
        QTest::addRow("two decimals") << 1.25 << QByteArray("1.25");
        QTest::addRow("slider value") << 512.3478260869565 << QByteArray("512.3478260869565");
        // The sum of 0.1 and 0.2 is not the double nearest to 0.3, and the text has to show that.
        QTest::addRow("sum with a binary tail") << (0.1 + 0.2) << QByteArray("0.30000000000000004");
        // Shortest-form number formatting commonly switches to an exponent at this size; here the
        // digits are written out, still with .0 at the end.
        QTest::addRow("no exponent for a large whole value") << 1e21 << QByteArray("1000000000000000000000.0");
        QTest::addRow("no exponent for a small value") << 1e-7 << QByteArray("0.0000001");
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        // Comparing text keeps neighbours apart: 1.6 and 1.6000000000000003 differ as bytes.
        QCOMPARE(ReadingSettings::numberText(value), text);
        QCOMPARE(text.toDouble(), value);
    }

    // The arguments are arc radius, font size, line spacing and page width, in that order. An
    // empty {} keeps the current value, and the typeface is carried over from the source record.
    void copyWith()
    {
        const ReadingSettings& defaults = ReadingSettings::defaults();
        const ReadingSettings larger = defaults.copyWith({}, 20.0);
        QCOMPARE(larger, ReadingSettings(425.0, 20.0, 1.6, 75.0, ReadingFont::sans));
        QVERIFY(larger != defaults);
        QCOMPARE(defaults.copyWith(), defaults);

        const ReadingSettings serif(500.0, 12.0, 2.0, 60.0, ReadingFont::serif);
        // The skipped font size stays 12.0 and the serif face is kept, so the copy starts from
        // this record and not from the defaults.
        QCOMPARE(serif.copyWith(800.0, {}, 1.5, 45.0), ReadingSettings(800.0, 12.0, 1.5, 45.0, ReadingFont::serif));
    }

    void equalityIsExact_data()
    {
        QTest::addColumn<ReadingSettings>("other");
        QTest::addColumn<bool>("equal");
        const ReadingSettings& d = ReadingSettings::defaults();
        QTest::addRow("same values") << ReadingSettings(425.0, 16.0, 1.6, 75.0, ReadingFont::sans) << true;
        // Both literals round to the same double, because the next one up is 1.6000000000000003.
        QTest::addRow("1.6000000000000001 is the same double as 1.6")
            << ReadingSettings(425.0, 16.0, 1.6000000000000001, 75.0, ReadingFont::sans) << true;
        QTest::addRow("next double after 1.6") << d.copyWith({}, {}, 1.6000000000000003) << false;
        // This is the next double after 425, so equality allows no tolerance.
        QTest::addRow("arc radius") << d.copyWith(425.00000000000006) << false;
        QTest::addRow("font size") << d.copyWith({}, 16.5) << false;
        QTest::addRow("page width") << d.copyWith({}, {}, {}, 75.1) << false;
        QTest::addRow("typeface") << ReadingSettings(425.0, 16.0, 1.6, 75.0, ReadingFont::serif) << false;
    }
    void equalityIsExact()
    {
        QFETCH(ReadingSettings, other);
        QFETCH(bool, equal);
        QCOMPARE(other == ReadingSettings::defaults(), equal);
        // Equal records must hash alike, or QSet could hold the same settings twice. Unequal
        // records may share a hash, so nothing is asked of them here.
        if (equal)
            QCOMPARE(qHash(other), qHash(ReadingSettings::defaults()));
    }

    void hashTellsRecordsApart()
    {
        const ReadingSettings& d = ReadingSettings::defaults();
        // The first and the last of the five records are equal, so four remain. The serif record
        // differs from the defaults in its face alone, which must be enough to keep it.
        const QSet<ReadingSettings> set{d, d.copyWith(500.0), d.copyWith({}, 12.0),
                                        ReadingSettings(425.0, 16.0, 1.6, 75.0, ReadingFont::serif),
                                        ReadingSettings(425.0, 16.0, 1.6, 75.0, ReadingFont::sans)};
        QCOMPARE(set.size(), 4);
        QVERIFY(set.contains(ReadingSettings()));
    }

    // A name has to match in full, including case and without padding. Whatever else arrives, or
    // no value at all, gives sans, so settings with an unfamiliar face remain usable.
    void readingFont_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<ReadingFont>("font");
        QTest::addRow("sans") << std::optional<QString>(QStringLiteral("sans")) << ReadingFont::sans;
        QTest::addRow("serif") << std::optional<QString>(QStringLiteral("serif")) << ReadingFont::serif;
        QTest::addRow("hyperlegible") << std::optional<QString>(QStringLiteral("hyperlegible"))
                                      << ReadingFont::hyperlegible;
        QTest::addRow("lexend") << std::optional<QString>(QStringLiteral("lexend")) << ReadingFont::lexend;
        QTest::addRow("dyslexic") << std::optional<QString>(QStringLiteral("dyslexic")) << ReadingFont::dyslexic;
        QTest::addRow("capitalised") << std::optional<QString>(QStringLiteral("SERIF")) << ReadingFont::sans;
        QTest::addRow("capitalised new face") << std::optional<QString>(QStringLiteral("Lexend")) << ReadingFont::sans;
        QTest::addRow("padded") << std::optional<QString>(QStringLiteral(" serif")) << ReadingFont::sans;
        // The family name is not the wire name: this face is stored as "dyslexic".
        QTest::addRow("family name") << std::optional<QString>(QStringLiteral("OpenDyslexic")) << ReadingFont::sans;
        QTest::addRow("face of a newer version") << std::optional<QString>(QStringLiteral("comic")) << ReadingFont::sans;
        QTest::addRow("empty") << std::optional<QString>(QString()) << ReadingFont::sans;
        QTest::addRow("no value") << std::optional<QString>() << ReadingFont::sans;
    }
    void readingFont()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(ReadingFont, font);
        QCOMPARE(readingFontFromApiValue(value), font);
    }

    // Each face has two names: the wire name is what the JSON stores, and the family is what
    // fontFamily() returns.
    void eachTypefaceRoundTrips_data()
    {
        QTest::addColumn<ReadingFont>("font");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("family");
        QTest::addRow("sans") << ReadingFont::sans << "sans" << "Work Sans";
        QTest::addRow("serif") << ReadingFont::serif << "serif" << "PT Serif";
        QTest::addRow("hyperlegible") << ReadingFont::hyperlegible << "hyperlegible" << "Atkinson Hyperlegible";
        QTest::addRow("lexend") << ReadingFont::lexend << "lexend" << "Lexend";
        QTest::addRow("dyslexic") << ReadingFont::dyslexic << "dyslexic" << "OpenDyslexic";
    }
    void eachTypefaceRoundTrips()
    {
        QFETCH(ReadingFont, font);
        QFETCH(QString, wire);
        QFETCH(QString, family);
        QCOMPARE(apiValue(font), wire);
        QCOMPARE(typefaceFamily(font), family);
        const ReadingSettings settings(512.3478260869565, 18.0, 2.0, 60.0, font);
        QCOMPARE(settings.fontFamily(), family);
        const QByteArray json = settings.toJsonBytes();
        // Relies on reading_font being written as the last key; the JSON is passed along so that a
        // failure prints it.
        QVERIFY2(json.endsWith(R"(,"reading_font":")" + wire.toUtf8() + R"("})"), json);
        const std::optional<ReadingSettings> read = ReadingSettings::fromJson(object(json));
        QVERIFY(read);
        QCOMPARE(*read, settings);
    }

    void everyTypefaceIsListedOnce()
    {
        QSet<QString> wires;
        QSet<QString> families;
        for (const ReadingFont font : kReadingFonts) {
            wires << apiValue(font);
            families << typefaceFamily(font);
        }
        // Sets drop duplicates, so five entries mean that five different names were found.
        QCOMPARE(wires.size(), 5);
        QCOMPARE(families.size(), 5);
        // A face's position in the list must equal its enum value, so reordering one without the
        // other fails here.
        for (qsizetype i = 0; i < qsizetype(kReadingFonts.size()); ++i)
            QCOMPARE(static_cast<int>(kReadingFonts[size_t(i)]), int(i));
    }

    void theTypefaceChangesOnlyThroughItsOwnCopy()
    {
        const ReadingSettings settings(512.3478260869565, 18.0, 2.0, 60.0, ReadingFont::serif);
        QCOMPARE(settings.withReadingFont(ReadingFont::dyslexic),
                 ReadingSettings(512.3478260869565, 18.0, 2.0, 60.0, ReadingFont::dyslexic));
        // copyWith after withReadingFont must carry the new face along and not fall back to serif
        // or to the default.
        QCOMPARE(settings.withReadingFont(ReadingFont::dyslexic).copyWith(500.0).readingFont(), ReadingFont::dyslexic);
    }
    // From the keyboard a slider moves by its step from the value the row
    // shows, so the shown value always changes, and by exactly the step.
    void keysMoveBySteps_data()
    {
        QTest::addColumn<SettingRange>("range");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        const SettingRange radius = ReadingSettingsRanges::arcRadius();
        const SettingRange font = ReadingSettingsRanges::fontSize();
        const SettingRange spacing = ReadingSettingsRanges::lineSpacing();
        const SettingRange width = ReadingSettingsRanges::pageWidth();
        QTest::addRow("radius right from the default") << radius << int(Qt::Key_Right) << 425.0 << 430.0;
        // 420.51 is shown as 421, and 421 + 5 gives 426. Adding the step to the raw value would
        // give about 425.51.
        QTest::addRow("radius up from a dragged value") << radius << int(Qt::Key_Up) << 420.5128205128205 << 426.0;
        QTest::addRow("radius left from a dragged value") << radius << int(Qt::Key_Left) << 420.5128205128205
                                                         << 416.0;
        // The page keys have a larger step of their own in each range: 50 for the radius, 2 for
        // the font size, 0.5 for spacing and 10 for the width.
        QTest::addRow("radius page up") << radius << int(Qt::Key_PageUp) << 425.0 << 475.0;
        // 425 - 50 would be 375, which is held at the minimum of 400.
        QTest::addRow("radius page down stops at the minimum") << radius << int(Qt::Key_PageDown) << 425.0
                                                               << 400.0;
        QTest::addRow("radius end") << radius << int(Qt::Key_End) << 425.0 << 1200.0;
        QTest::addRow("radius home") << radius << int(Qt::Key_Home) << 425.0 << 400.0;
        // At the limit the key still yields a value, the unchanged 1200, so it counts as handled;
        // keys the slider does not know yield none.
        QTest::addRow("radius right at the maximum stays") << radius << int(Qt::Key_Right) << 1200.0 << 1200.0;
        QTest::addRow("font up from one showing 14") << font << int(Qt::Key_Up) << 13.5 << 15.0;
        // The raw value lies just under 13.5 and is shown as 13, so one step down is 12.
        QTest::addRow("font down from a raw value") << font << int(Qt::Key_Down) << 13.499999999999986 << 12.0;
        QTest::addRow("font page up") << font << int(Qt::Key_PageUp) << 16.0 << 18.0;
        // 16.7 is shown as 17, and the page step of 2 leads to 15.
        QTest::addRow("font page down from between") << font << int(Qt::Key_PageDown) << 16.7 << 15.0;
        QTest::addRow("spacing right") << spacing << int(Qt::Key_Right) << 1.6 << 1.7;
        // The double nearest to 1.65 is slightly smaller than 1.65, so the row shows 1.6 and one
        // step down is 1.5.
        QTest::addRow("spacing left from 1.65 shown as 1.6") << spacing << int(Qt::Key_Left) << 1.65 << 1.5;
        QTest::addRow("spacing page up") << spacing << int(Qt::Key_PageUp) << 1.6 << 2.1;
        QTest::addRow("spacing page down") << spacing << int(Qt::Key_PageDown) << 1.6 << 1.1;
        QTest::addRow("spacing end") << spacing << int(Qt::Key_End) << 1.6 << 3.0;
        QTest::addRow("width right") << width << int(Qt::Key_Right) << 75.0 << 76.0;
        QTest::addRow("width page down") << width << int(Qt::Key_PageDown) << 75.0 << 65.0;
        // 85.2 is shown as 85; adding 10 gives 95, which is held at the maximum of 90.
        QTest::addRow("width page up near the top") << width << int(Qt::Key_PageUp) << 85.2 << 90.0;
    }
    void keysMoveBySteps()
    {
        QFETCH(SettingRange, range);
        QFETCH(int, key);
        QFETCH(double, value);
        QFETCH(double, expected);
        const auto next = range.afterKey(key, value);
        QVERIFY(next);
        // Exactly the step, not a sum that is off in the last bit.
        QCOMPARE(*next, expected);
        // Where the value cannot move, as with Right at 1200, the shown value stays too. The check
        // therefore covers real moves from a value inside the range.
        if (expected != value && value >= range.minimum && value <= range.maximum)
            QVERIFY(range.shown(*next) != range.shown(value));
    }

    void otherKeysLeaveTheSliderAlone()
    {
        const SettingRange font = ReadingSettingsRanges::fontSize();
        QVERIFY(!font.afterKey(Qt::Key_Tab, 16.0));
        QVERIFY(!font.afterKey(Qt::Key_Space, 16.0));
        // valueAfterKey reports an unhandled key as an invalid value, where afterKey returns an
        // empty optional.
        QVERIFY(!font.valueAfterKey(Qt::Key_A, 16.0).isValid());
    }

    // Shown values are rounded to whole numbers, or to one decimal for line spacing, and the key
    // handling starts from them.
    void theShownValue_data()
    {
        QTest::addColumn<SettingRange>("range");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("shown");
        // Just under one half, so it goes down to 13 although it would print as 13.5 with a few
        // decimals.
        QTest::addRow("font size raw") << ReadingSettingsRanges::fontSize() << 13.499999999999986 << 13.0;
        // 412.5 is an exact tie; rounding half to even would give 412.
        QTest::addRow("radius half away from zero") << ReadingSettingsRanges::arcRadius() << 412.5 << 413.0;
        QTest::addRow("radius raw") << ReadingSettingsRanges::arcRadius() << 420.5128205128205 << 421.0;
        // Judged by the stored double, which is slightly below 1.65, and not by the decimal text,
        // which would suggest 1.7.
        QTest::addRow("spacing 1.65 held below") << ReadingSettingsRanges::lineSpacing() << 1.65 << 1.6;
        QTest::addRow("spacing 1.66") << ReadingSettingsRanges::lineSpacing() << 1.66 << 1.7;
    }
    void theShownValue()
    {
        QFETCH(SettingRange, range);
        QFETCH(double, value);
        QFETCH(double, shown);
        QCOMPARE(range.shown(value), shown);
    }
};

QTEST_GUILESS_MAIN(TestReadingSettings)
#include "tst_ReadingSettings.moc"
