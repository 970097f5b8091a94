/*
 * Checks how SpeechSettings::fromJson copes with good and bad input. It returns settings in any
 * case: unreadable input gives the defaults, and a speed outside the range is moved to the nearest
 * limit.
 */
#include "SpeechSettings.h"

#include <QTest>

class TestSpeechSettings : public QObject {
    Q_OBJECT

private slots:
    void readsWhatItCanAndKeepsDefaultsForTheRest_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("ruler");
        // Uses toJson() as input, so this row also checks that written settings read back
        // unchanged.
        QTest::newRow("written") << SpeechSettings{210, true}.toJson() << 210 << true;
        QTest::newRow("not JSON") << QByteArray("{speed") << SpeechSettings::kDefaultWordsPerMinute << false;
        QTest::newRow("an array") << QByteArray("[200]") << SpeechSettings::kDefaultWordsPerMinute << false;
        // Fields are read independently: the text costs only the speed, and the ruler is still
        // taken as true.
        QTest::newRow("speed as text") << QByteArray(R"({"words_per_minute":"fast","reading_ruler":true})")
                                       << SpeechSettings::kDefaultWordsPerMinute << true;
        QTest::newRow("too fast") << QByteArray(R"({"words_per_minute":9000})") << SpeechSettings::kFastest << false;
        QTest::newRow("too slow") << QByteArray(R"({"words_per_minute":-3})") << SpeechSettings::kSlowest << false;
    }
    void readsWhatItCanAndKeepsDefaultsForTheRest()
    {
        QFETCH(QByteArray, json);
        const SpeechSettings settings = SpeechSettings::fromJson(json);
        QTEST(settings.wordsPerMinute, "speed");
        QTEST(settings.readingRuler, "ruler");
    }
};

QTEST_MAIN(TestSpeechSettings)
#include "tst_SpeechSettings.moc"
