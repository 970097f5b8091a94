#include "LocalSettingsRepository.h"
#include "TestFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr auto kWritten = AtomicFileWriter::Outcome::written;

template <typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace

char* toString(const ReadingSettings& settings)
{
    return qstrdup(settings.toJsonBytes().constData());
}

class TestLocalSettingsRepository : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The shared repository's folder is under XDG_DATA_HOME/<organisation>/<application>.
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        QCoreApplication::setOrganizationName(QStringLiteral("larkmoor-test"));
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(settingsPath());
    }

    void missingFileGivesDefaults()
    {
        const LocalSettingsRepository repository(m_dir.path());
        QCOMPARE(await(repository.load()), ReadingSettings::defaults());
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void loadsWhatTheFileHolds_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<ReadingSettings>("expected");
        const ReadingSettings& d = ReadingSettings::defaults();
        QTest::addRow("a saved record")
            << QByteArray(R"({"arc_radius":512.3478260869565,"font_size":20.0,"line_spacing":2.5,)"
                          R"("page_width":60.0,"reading_font":"serif"})")
            << ReadingSettings(512.3478260869565, 20.0, 2.5, 60.0, ReadingFont::serif);
        QTest::addRow("arc radius above range") << QByteArray(R"({"arc_radius":2000})") << d.copyWith(1200.0);
        QTest::addRow("integer font size") << QByteArray(R"({"font_size":18})") << d.copyWith({}, 18.0);
        QTest::addRow("text where a number belongs")
            << QByteArray(R"({"arc_radius":800,"font_size":"18","reading_font":"serif"})") << d;
        QTest::addRow("number where the font belongs") << QByteArray(R"({"page_width":50,"reading_font":2})") << d;
        QTest::addRow("empty file") << QByteArray() << d;
        QTest::addRow("an array") << QByteArray("[]") << d;
        QTest::addRow("a bare number") << QByteArray("425") << d;
        QTest::addRow("truncated object") << QByteArray("{\"arc_radius\":800,\"font_si") << d;
        QTest::addRow("not UTF-8") << QByteArray("{\"reading_font\":\"s\xff\xfe\"}") << d;
        QTest::addRow("with whitespace and line breaks")
            << QByteArray("{\n  \"font_size\": 11.5,\n  \"reading_font\": \"serif\"\n}\n")
            << ReadingSettings(425.0, 11.5, 1.6, 75.0, ReadingFont::serif);
    }
    void loadsWhatTheFileHolds()
    {
        QFETCH(QByteArray, content);
        QFETCH(ReadingSettings, expected);
        QVERIFY(writeFile(settingsPath(), content));
        const LocalSettingsRepository repository(m_dir.path());
        QCOMPARE(await(repository.load()), expected);
        // A bad file is left as it is until the next save.
        QCOMPARE(readFile(settingsPath()), content);
    }

    void savesTheExactText()
    {
        const LocalSettingsRepository repository(m_dir.path());
        QCOMPARE(await(repository.save(ReadingSettings::defaults())), kWritten);
        QCOMPARE(readFile(settingsPath()),
                 QByteArray(R"({"arc_radius":425.0,"font_size":16.0,"line_spacing":1.6,"page_width":75.0,)"
                            R"("reading_font":"sans"})"));
    }

    void savedRecordReadsBackEqual_data()
    {
        QTest::addColumn<ReadingSettings>("settings");
        QTest::addRow("defaults") << ReadingSettings::defaults();
        QTest::addRow("slider values") << ReadingSettings(512.3478260869565, 13.333333333333334, 2.0999999999999996,
                                                          88.88888888888889, ReadingFont::serif);
        QTest::addRow("next double after 1.6") << ReadingSettings::defaults().copyWith({}, {}, 1.6000000000000003);
        QTest::addRow("lower bounds") << ReadingSettings(400.0, 10.0, 1.0, 40.0, ReadingFont::sans);
        QTest::addRow("upper bounds") << ReadingSettings(1200.0, 24.0, 3.0, 90.0, ReadingFont::serif);
    }
    void savedRecordReadsBackEqual()
    {
        QFETCH(ReadingSettings, settings);
        const LocalSettingsRepository repository(m_dir.path());
        // Over an earlier, longer file: the whole content is replaced.
        QVERIFY(writeFile(settingsPath(), QByteArray(300, ' ') + "{}"));
        QCOMPARE(await(repository.save(settings)), kWritten);
        const ReadingSettings loaded = await(repository.load());
        QCOMPARE(loaded, settings);
        if (settings.lineSpacing() == 1.6000000000000003)
            QVERIFY(loaded != ReadingSettings::defaults());
    }

    void createsAMissingDirectory()
    {
        const QString directory = m_dir.filePath(QStringLiteral("nested/support"));
        const LocalSettingsRepository repository(directory);
        const ReadingSettings settings = ReadingSettings::defaults().copyWith(900.0);
        QCOMPARE(await(repository.save(settings)), kWritten);
        QVERIFY(QFile::exists(QDir(directory).filePath(QStringLiteral("settings.json"))));
        QCOMPARE(await(repository.load()), settings);
    }

    void failedSaveReportsFalse_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addRow("the directory is a file") << QStringLiteral("file");
        QTest::addRow("settings.json is a folder") << QStringLiteral("folder");
    }
    void failedSaveReportsFalse()
    {
        QFETCH(QString, blocker);
        QTemporaryDir dir;
        QString directory = dir.path();
        if (blocker == QLatin1String("file")) {
            directory = dir.filePath(QStringLiteral("support"));
            QVERIFY(writeFile(directory, "not a folder"));
        } else {
            QVERIFY(QDir(directory).mkdir(QStringLiteral("settings.json")));
        }
        const LocalSettingsRepository repository(directory);
        QCOMPARE(await(repository.save(ReadingSettings::defaults().copyWith(700.0))), AtomicFileWriter::Outcome::failed);
        QCOMPARE(await(repository.load()), ReadingSettings::defaults());
        if (blocker == QLatin1String("file"))
            QCOMPARE(readFile(directory), QByteArray("not a folder"));
        // No stray temporary file is left beside the old content.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    void eachCallSeesTheLatestFile()
    {
        const LocalSettingsRepository writer(m_dir.path());
        const LocalSettingsRepository reader(m_dir.path());
        QCOMPARE(await(writer.save(ReadingSettings::defaults().copyWith(600.0))), kWritten);
        QCOMPARE(await(reader.load()).arcRadius(), 600.0);
        QCOMPARE(await(writer.save(ReadingSettings::defaults().copyWith(650.0))), kWritten);
        QCOMPARE(await(reader.load()).arcRadius(), 650.0);
        QFile::remove(settingsPath());
        QCOMPARE(await(reader.load()), ReadingSettings::defaults());
    }

    void sharedInstanceUsesTheSupportDirectory()
    {
        LocalSettingsRepository& repository = LocalSettingsRepository::instance();
        QCOMPARE(&LocalSettingsRepository::instance(), &repository);
        const ReadingSettings settings = ReadingSettings::defaults().copyWith({}, 21.0);
        QCOMPARE(await(repository.save(settings)), kWritten);
        const QString file = QDir(m_home.path())
                                 .filePath(QStringLiteral("larkmoor-test/tst_LocalSettingsRepository/settings.json"));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(await(repository.load()), settings);
    }

private:
    [[nodiscard]] QString settingsPath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestLocalSettingsRepository)
#include "tst_LocalSettingsRepository.moc"
