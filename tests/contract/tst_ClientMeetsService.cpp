/*
 * Sends documents through ArcApiClient to a running service process and checks that both sides
 * accept and refuse the same things. initTestCase() starts one service that the tests share, and
 * cleanupTestCase() stops it. Each test hands a name, bytes and settings to arc(), which writes
 * the document to a temporary folder, uploads it and waits for the answer. What comes back is an
 * Outcome, so a refusal is a value to compare and not an exception. Successful ones go to
 * verifyArced(), which also fetches the preview from the service.
 */
#include "AcceptedKinds.h"
#include "ArcApiClient.h"
#include "ArcApiException.h"
#include "DocumentFixtures.h"
#include "FileIntake.h"
#include "PackagedDocuments.h"
#include "ReadingRules.h"
#include "ReadingSettings.h"
#include "ServiceProcess.h"

#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>

namespace {

/// What arcFile ended with: the result, or the message of what it threw.
struct Outcome {
    // Empty whenever the attempt failed; error then says why.
    std::optional<ArcResult> result;
    QString error;
};

// The parameters are taken by value so that the coroutine's frame owns them while it is suspended.
// Exceptions are turned into an Outcome here, so none of these reaches the test function.
QCoro::Task<Outcome> attempt(ArcApiClient client, QString path, ReadingSettings settings, ArcFolder arcs)
{
    try {
        co_return Outcome{co_await client.arcFile(path, settings, arcs), {}};
    } catch (const ArcApiException& refused) {
        co_return Outcome{std::nullopt, refused.message()};
    } catch (const std::exception& failed) {
        // The prefix keeps a failure of another sort from passing as a refusal, since the tests
        // compare the start or the whole of the message.
        co_return Outcome{std::nullopt, QStringLiteral("not an answer: ") + QString::fromUtf8(failed.what())};
    }
}

// Decodes the fixture's page and encodes it again in the given format. If Qt has no writer for
// that format, the bytes stay empty, which everyAcceptedKindIsArced() catches by checking their
// size.
QByteArray pictureAs(const char* format)
{
    const QImage page = QImage::fromData(DocumentFixtures::pagePicture({QStringLiteral("Bees make honey")}));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, format);
    return bytes;
}

// Reads at most size bytes from the start. A file that cannot be opened gives an empty array, so
// the comparison in verifyArced() fails.
QByteArray contentsOf(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

/// A settings record with one numeric setting set to value, the others at their defaults.
ReadingSettings withValue(const NumericSetting& setting, double value)
{
    // Settings are matched by the text of their name, because limitsAgree() passes a copy. For
    // fontSize and 10, only the second argument of copyWith() below holds a value. All four
    // arguments have the same type, so a swapped pair would still compile.
    const auto is = [&setting, value](const NumericSetting& other) -> std::optional<double> {
        if (qstrcmp(setting.name, other.name) == 0)
            return value;
        return std::nullopt;
    };
    return ReadingSettings::defaults().copyWith(is(ReadingRules::arcRadius), is(ReadingRules::fontSize),
                                                is(ReadingRules::lineSpacing), is(ReadingRules::pageWidth));
}

} // namespace

/// The app's client, as every upload goes, against the real service: every
/// kind the app lets in is arced, every kind it turns away is refused, and
/// the bounds of every setting are the same on both sides.
class TestClientMeetsService : public QObject {
    Q_OBJECT

private:
    ServiceProcess m_service;
    QTemporaryDir m_support;
    QTemporaryDir m_documents;

    // Uploads straight through the client without asking FileIntake, so names the app would turn
    // away can be tried as well. A later call with the same name overwrites the earlier document.
    Outcome arc(const QString& name, const QByteArray& bytes,
                const ReadingSettings& settings = ReadingSettings::defaults())
    {
        const QString path = QDir(m_documents.path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {std::nullopt, QStringLiteral("the document could not be written")};
        // Flushes what QFile still buffers; the client opens the file by its path and would
        // otherwise find it short.
        file.close();
        // Runs an event loop until the coroutine ends, so the test reads as a plain call.
        return QCoro::waitFor(attempt(ArcApiClient(m_service.url()), path, settings, ArcFolder(m_support.path())));
    }

    /// A 201 with a document id, a whole PDF and the arced page's preview.
    void verifyArced(const Outcome& outcome)
    {
        // On failure this returns from verifyArced() only, not from the test that called it, which
        // is why callers make it their last step. The lines below may then dereference the result.
        QVERIFY2(outcome.result, qPrintable(outcome.error));
        QVERIFY(!outcome.result->documentId().isEmpty());
        QCOMPARE(contentsOf(outcome.result->pdfFile(), 5), QByteArray("%PDF-"));
        QVERIFY(outcome.result->translatedPreviewPath());
        const auto preview = QCoro::waitFor(
            ArcApiClient(m_service.url()).fetchPreview(*outcome.result->translatedPreviewPath()));
        // The first four bytes of the PNG signature. The hex escape ends at P, which is not a hex
        // digit.
        QVERIFY(preview && preview->startsWith("\x89PNG"));
    }

private slots:
    void initTestCase()
    {
        // A skip here skips the whole test class, so a build without the service does not count as
        // a failure.
        if (!ServiceProcess::available())
            QSKIP("the conversion service larkmoor-arcd is not built in LARKMOOR_BIN_DIR");
        QVERIFY(m_service.start());
    }

    // Qt Test also calls this after a skipped or failed initTestCase(), when the service may not
    // be running.
    void cleanupTestCase() { m_service.stop(); }

    void everyAcceptedKindIsArced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray text = "Bees make honey.\n\nThey keep it for the winter.\n";
        const QByteArray markdown = "# Bees\n\nBees make *honey*.\n";
        const QByteArray html = "<!DOCTYPE html><html><body><h1>Bees</h1><p>Bees make honey.</p></body></html>";
        const QByteArray pdf = DocumentFixtures::textPdf(QStringLiteral("Bees"), {QStringLiteral("Bees make honey.")});
        const QByteArray png = DocumentFixtures::pagePicture({QStringLiteral("Bees make honey")});
        const QHash<QString, QByteArray> byExtension{
            {QStringLiteral("txt"), text},
            {QStringLiteral("text"), text},
            {QStringLiteral("md"), markdown},
            {QStringLiteral("markdown"), markdown},
            {QStringLiteral("html"), html},
            {QStringLiteral("htm"), html},
            {QStringLiteral("pdf"), pdf},
            {QStringLiteral("png"), png},
            {QStringLiteral("jpg"), pictureAs("JPEG")},
            {QStringLiteral("jpeg"), pictureAs("JPEG")},
            {QStringLiteral("tif"), pictureAs("TIFF")},
            {QStringLiteral("tiff"), pictureAs("TIFF")},
            {QStringLiteral("docx"), PackagedDocuments::docx("<w:p><w:r><w:t>Bees make honey.</w:t></w:r></w:p>")},
            {QStringLiteral("odt"), PackagedDocuments::odt("<text:p>Bees make honey.</text:p>")},
            {QStringLiteral("epub"),
             PackagedDocuments::epub({{QStringLiteral("one.xhtml"), "<h1>Bees</h1><p>Bees make honey.</p>"}})},
        };
        // Every extension of the contract has its document here.
        for (const QString& extension : AcceptedKinds::extensions()) {
            // The loop goes over the contract's list and not over the table, so an extension added
            // there without a document here fails the test.
            QVERIFY2(byExtension.contains(extension), qPrintable(extension));
            // The extension is put in capitals, as in Bees.TXT, so both sides must also ignore
            // case.
            QTest::addRow("%s", qPrintable(extension))
                << QStringLiteral("Bees.") + extension.toUpper() << byExtension.value(extension);
        }
    }
    void everyAcceptedKindIsArced()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QVERIFY(bytes.size() > 0);
        // No value means that the app lets the file in.
        QCOMPARE(FileIntake::validate(name), std::nullopt);
        verifyArced(arc(name, bytes));
    }

    void kindsTheAppRefusesTheServiceRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::addRow("old Word") << "Minutes.doc" << "A .doc file cannot be arced.";
        QTest::addRow("rich text") << "Minutes.rtf" << "A .rtf file cannot be arced.";
        QTest::addRow("webp picture") << "scan.webp" << "A .webp file cannot be arced.";
        QTest::addRow("no extension") << "README" << "This kind of file cannot be arced.";
    }
    void kindsTheAppRefusesTheServiceRefuses()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QVERIFY(FileIntake::validate(name));
        // Each row sends the same plain text, so only the name can be the reason for the refusal.
        const Outcome outcome = arc(name, "Bees make honey.\n");
        QVERIFY(!outcome.result);
        QVERIFY2(outcome.error.startsWith(refusal), qPrintable(outcome.error));
    }

    void limitsAgree_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("refusal");
        // The label and range are the words of the service's message, written out by hand:
        // fontSize gives "The font size must be between 10 and 24." A changed bound has to be
        // changed here too.
        const struct {
            NumericSetting setting;
            const char* label;
            const char* range;
        } settings[] = {
            {ReadingRules::fontSize, "font size", "10 and 24"},
            {ReadingRules::arcRadius, "arc radius", "400 and 1200"},
            {ReadingRules::lineSpacing, "line spacing", "1 and 3"},
            {ReadingRules::pageWidth, "page width", "40 and 90"},
        };
        constexpr double infinity = std::numeric_limits<double>::infinity();
        for (const auto& [setting, label, range] : settings) {
            const QString field = QLatin1String(setting.name);
            const QString refusal = QStringLiteral("The %1 must be between %2.").arg(QLatin1String(label), QLatin1String(range));
            QTest::addRow("%s at its minimum", setting.name) << field << setting.minimum << QString();
            QTest::addRow("%s at its maximum", setting.name) << field << setting.maximum << QString();
            // The nearest doubles outside: the app sends every digit, so the bounds are exact on both sides.
            QTest::addRow("%s just below", setting.name) << field << std::nextafter(setting.minimum, -infinity) << refusal;
            QTest::addRow("%s just above", setting.name) << field << std::nextafter(setting.maximum, infinity) << refusal;
        }
    }
    void limitsAgree()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QString, refusal);
        NumericSetting setting{};
        for (const NumericSetting& each : ReadingRules::numericFields) {
            if (field == QLatin1String(each.name))
                setting = each;
        }
        // The name is still null if no numeric field matched the row.
        QVERIFY(setting.name);

        // The app's side: a stored record keeps the value only when it is within the range.
        const auto stored = ReadingSettings::fromJson(QJsonObject{{field, value}});
        QVERIFY(stored);
        // Holds the value unclamped, even out of range, so that the service gets to judge it.
        const ReadingSettings sent = withValue(setting, value);
        const ReadingSettings read = withValue(setting, setting.clamped(value));
        QCOMPARE(*stored, read);
        // The app must alter a value exactly when the service refuses it. A font size of 24 is
        // kept and arced; the next double above 24 is stored as 24, differs from what was sent,
        // and is refused.
        QCOMPARE(*stored == sent, refusal.isEmpty());

        // The service's side, through the client: arced, or refused with the service's own message.
        const Outcome outcome = arc(QStringLiteral("Limits.txt"), "Bees make honey.\n", sent);
        if (refusal.isEmpty()) {
            verifyArced(outcome);
        } else {
            QVERIFY(!outcome.result);
            QCOMPARE(outcome.error, refusal);
        }
    }

    // Takes its rows from kReadingTypefaces, so a typeface added there is tested without a change
    // here.
    void everyTypefaceIsArced_data()
    {
        QTest::addColumn<ReadingFont>("font");
        for (const ReadingTypeface& typeface : kReadingTypefaces)
            QTest::addRow("%s", typeface.apiValue) << typeface.font;
    }
    void everyTypefaceIsArced()
    {
        QFETCH(ReadingFont, font);
        verifyArced(arc(QStringLiteral("Typeface.txt"), "Bees make honey.\n",
                        ReadingSettings::defaults().withReadingFont(font)));
    }
};

// Makes the application object that the event loop in QCoro::waitFor() needs.
QTEST_MAIN(TestClientMeetsService)
#include "tst_ClientMeetsService.moc"
