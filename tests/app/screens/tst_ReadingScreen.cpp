#include "AppHarness.h"
#include "ArcApiClient.h"
#include "ArcFolder.h"
#include "ArcedDocument.h"
#include "MessageBar.h"
#include "Navigator.h"
#include "ReadAloud.h"
#include "ReadingDocument.h"
#include "ReadingPage.h"
#include "ReadingSettings.h"
#include "ReducedMotion.h"
#include "ScreenArguments.h"
#include "ScreenTestSupport.h"
#include "ServiceProcess.h"
#include "SpeechSettings.h"
#include "TestAudioOutput.h"

#include <QCoroTask>
#include <QFile>
#include <QImage>
#include <QAccessible>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using screens::findIn;

namespace {
// Short sentences of plain words, each said as one word by the voice.
const QByteArray kShortText = "The small fox ran home. It was late and dark!\n\nDid the owl see it? Yes, it did.\n";

QByteArray longText()
{
    QByteArray text;
    for (int i = 0; i < 40; ++i)
        text += "Readers follow gentle arcs from one line to the next without losing their place on the page.\n\n";
    return text;
}

ReadAloud* readerOf(QQuickItem* screen)
{
    return qobject_cast<ReadAloud*>(screen->property("reader").value<QObject*>());
}

ReadingPage* pageItem(QQuickItem* screen, int page)
{
    return qobject_cast<ReadingPage*>(findIn(screen, QStringLiteral("readingPage%1").arg(page)));
}

/// The share of box that region covers.
double coverage(const QRectF& region, const QRectF& box)
{
    const QRectF both = region & box;
    return box.isEmpty() ? 0.0 : both.width() * both.height() / (box.width() * box.height());
}

/// Dark pixels in a picture of a page: its arced glyphs.
int inkIn(const QImage& picture)
{
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 110)
                ++ink;
        }
    }
    return ink;
}
} // namespace

class TestReadingScreen : public QObject {
    Q_OBJECT

    ServiceProcess m_service;
    QTemporaryDir m_arcs;
    QString m_shortPdf;
    QString m_longPdf;

    QString arced(const QString& name, const QByteArray& text)
    {
        const QString source = m_arcs.filePath(name);
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(text);
        file.close();
        const ArcApiClient client(m_service.url());
        const ArcFolder folder(m_arcs.path());
        std::optional<ArcResult> result;
        QCoro::waitFor([&]() -> QCoro::Task<void> { result = co_await client.arcFile(source, ReadingSettings{}, folder); }());
        const QString pdf = m_arcs.filePath(name + QStringLiteral(".pdf"));
        return result && QFile::rename(result->pdfFile(), pdf) ? pdf : QString();
    }

    /// The reading screen of pdf, settled, its first page drawn.
    QQuickItem* openReading(AppHarness& app, const QString& pdf)
    {
        Navigator::instance().showReading(QStringLiteral("fox.txt"), pdf, QStringLiteral("abc123"));
        if (!QTest::qWaitFor([&] { return screens::settledOn(app, QStringLiteral("ReadingScreen")); }))
            return nullptr;
        QQuickItem* screen = app.currentScreen();
        if (!QTest::qWaitFor([&] { return pageItem(screen, 0) && pageItem(screen, 0)->rendered(); }))
            return nullptr;
        return screen;
    }

    /// Plays the sink on until the voice has said everything, noting each word lit and where.
    static QList<QPair<QString, QRectF>> listen(ReadAloud* reader, ReadingPage* page)
    {
        QList<QPair<QString, QRectF>> heard;
        for (int step = 0; step < 100000 && TestAudioOutput::latest() && !TestAudioOutput::latest()->atEnd(); ++step) {
            TestAudioOutput::latest()->advance(10);
            if (!reader->wordText().isEmpty() && (heard.isEmpty() || heard.last().first != reader->wordText()
                                                  || heard.size() - 1 != reader->word()))
                heard.append({reader->wordText(), page->highlightBounds()});
        }
        return heard;
    }

private slots:
    void initTestCase()
    {
        if (!ServiceProcess::available())
            QSKIP("the conversion service larkmoor-arcd is not built in LARKMOOR_BIN_DIR");
        QVERIFY(m_service.start());
        m_shortPdf = arced(QStringLiteral("fox.txt"), kShortText);
        m_longPdf = arced(QStringLiteral("arcs.txt"), longText());
        QVERIFY(!m_shortPdf.isEmpty());
        QVERIFY(!m_longPdf.isEmpty());
        TestAudioOutput::install();
    }
    void cleanupTestCase()
    {
        TestAudioOutput::uninstall();
        m_service.stop();
    }
    void init() { ReducedMotion::instance().setEnabled(true); }

    // The words come back in the order they were written, line after line,
    // though the extractor gives arced lines out of order.
    void wordsFollowTheSource_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("short sentences") << kShortText;
        QTest::newRow("short lines under a crest")
            << QByteArray("The small fox ran home through the tall grass. It was late and the sky was dark!\n\n"
                          "Did the old owl see it from the oak? Yes, it did, and it hooted twice.\n");
        QTest::newRow("a full page") << longText();
    }
    void wordsFollowTheSource()
    {
        QFETCH(QByteArray, text);
        const QString pdf = arced(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".txt"), text);
        QVERIFY(!pdf.isEmpty());
        const std::shared_ptr<ArcedDocument> document = ArcedDocument::open(pdf);
        QVERIFY(document);
        const QStringList source = QString::fromUtf8(text).simplified().split(u' ');
        QStringList read;
        for (int page = 0; page < document->pageCount(); ++page) {
            for (const PageWord& word : document->words(page))
                read << word.text;
        }
        QCOMPARE(read, source);
    }

    // Each word's outline lies on its own glyphs along the arc: nearly all the
    // ink of the page is in some word's outline, every outline holds ink, and
    // neighbours on a line barely overlap. A text layer of whole lines spreads
    // each line's text evenly over the level of its crest, far from the glyphs.
    void wordsStandOnTheirGlyphs_data()
    {
        QTest::addColumn<QString>("pdf");
        QTest::newRow("short sentences") << m_shortPdf;
        QTest::newRow("a full page") << m_longPdf;
    }
    void wordsStandOnTheirGlyphs()
    {
        QFETCH(QString, pdf);
        const std::shared_ptr<ArcedDocument> document = ArcedDocument::open(pdf);
        QVERIFY(document);
        const std::vector<PageWord> words = document->words(0);
        QVERIFY(!words.empty());
        const QImage page = document->render(0, 1224);
        const double scale = page.width() / document->pageSize(0).width();
        std::vector<QPolygonF> outlines;
        for (const PageWord& word : words)
            outlines.push_back(QTransform::fromScale(scale, scale).map(word.outline()));
        int ink = 0;
        int covered = 0;
        std::vector<int> inkOf(words.size(), 0);
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (qGray(page.pixel(x, y)) >= 110)
                    continue;
                ++ink;
                const QPointF at(x + 0.5, y + 0.5);
                bool inSome = false;
                for (size_t i = 0; i < outlines.size(); ++i) {
                    if (outlines[i].boundingRect().contains(at) && outlines[i].containsPoint(at, Qt::OddEvenFill)) {
                        ++inkOf[i];
                        inSome = true;
                    }
                }
                covered += inSome ? 1 : 0;
            }
        }
        QVERIFY2(covered > ink * 0.95, qPrintable(QStringLiteral("%1 of %2 ink pixels").arg(covered).arg(ink)));
        for (size_t i = 0; i < words.size(); ++i) {
            QVERIFY2(inkOf[i] > 0, qPrintable(words[i].text));
            if (i + 1 < words.size() && words[i + 1].line == words[i].line) {
                const QPolygonF both = outlines[i].intersected(outlines[i + 1]);
                const double overlap = both.boundingRect().width() * both.boundingRect().height();
                const QRectF smaller = outlines[i].boundingRect().width() < outlines[i + 1].boundingRect().width()
                                           ? outlines[i].boundingRect()
                                           : outlines[i + 1].boundingRect();
                QVERIFY2(overlap < smaller.width() * smaller.height() * 0.2, qPrintable(words[i].text));
            }
        }
    }

    // The compare screen's "Read" opens the pages of the real arc, drawn in
    // the app, with page keys and the indicator; nothing plays by itself.
    void readFromTheCompareScreenShowsTheArcedPages()
    {
        AppHarness app;
        QVERIFY(app.start());
        Navigator::instance().showCompare(screenArguments::compareEntry(QStringLiteral("arcs.txt"), m_longPdf,
                                                                        QStringLiteral("abc123")));
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("CompareScreen")));
        QQuickItem* read = findIn(app.currentScreen(), QStringLiteral("readButton"));
        QVERIFY(read && read->isVisible());
        QCOMPARE(read->property("text").toString(), QStringLiteral("Read"));
        app.click(read);
        QTRY_VERIFY(screens::settledOn(app, QStringLiteral("ReadingScreen")));
        QQuickItem* screen = app.currentScreen();
        QTRY_VERIFY(pageItem(screen, 0) && pageItem(screen, 0)->rendered());

        ReadingPage* first = pageItem(screen, 0);
        QVERIFY(first->width() > screen->width() * 0.9);
        const QImage window = app.view().grabWindow();
        const QRectF onWindow = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
        const QImage page = window.copy(onWindow.toAlignedRect() & window.rect());
        app.screenshot(QStringLiteral("reading-screen"));
        // Arced lines of text, not a blank page: a few percent of the visible page is ink.
        QVERIFY2(inkIn(page) > page.width() * page.height() / 200, "the page shows no text");

        QQuickItem* indicator = findIn(screen, QStringLiteral("pageIndicator"));
        auto* document = screen->findChild<ReadingDocument*>();
        QVERIFY(document);
        const int pages = document->pageCount();
        QVERIFY2(pages >= 2, "the long text should fill more than one page");
        QQuickItem* list = findIn(screen, QStringLiteral("readingPages"));
        QVERIFY2(indicator->property("text").toString() == QStringLiteral("Page 1 of %1").arg(pages),
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(list->property("contentY").toDouble()).arg(list->property("originY").toDouble()).arg(list->property("pageStep").toDouble()).arg(list->height())));
        QTest::keyClick(&app.view(), Qt::Key_PageDown);
        QTRY_COMPARE(indicator->property("text").toString(), QStringLiteral("Page 2 of %1").arg(pages));
        QTRY_VERIFY(pageItem(screen, 1) && pageItem(screen, 1)->rendered());
        QTest::keyClick(&app.view(), Qt::Key_End);
        QTRY_COMPARE(indicator->property("text").toString(), QStringLiteral("Page %1 of %1").arg(pages));
        QTest::keyClick(&app.view(), Qt::Key_Home);
        QTRY_COMPARE(indicator->property("text").toString(), QStringLiteral("Page 1 of %1").arg(pages));
        QVERIFY(document->cachedPages() <= ReadingDocument::kCachedPages);

        // No autoplay: the voice waits to be asked.
        QVERIFY(!readerOf(screen)->playing());
        QCOMPARE(readerOf(screen)->word(), -1);
    }

    // Read aloud through the test sink: each word of the page is lit in turn,
    // on its own glyphs, and the voice stops at the end.
    void readAloudLightsEachWordOnItsGlyphsInOrder()
    {
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = openReading(app, m_shortPdf);
        QVERIFY(screen);
        ReadAloud* reader = readerOf(screen);
        ReadingPage* page = pageItem(screen, 0);
        const std::vector<PageWord> words = ArcedDocument::open(m_shortPdf)->words(0);
        QCOMPARE(int(words.size()), 18);

        QTest::keyClick(&app.view(), Qt::Key_Space);
        QTRY_VERIFY(reader->playing());
        QVERIFY(TestAudioOutput::latest());
        QCOMPARE(TestAudioOutput::latest()->format().sampleFormat(), QAudioFormat::Int16);
        const QList<QPair<QString, QRectF>> heard = listen(reader, page);
        QTRY_VERIFY(!reader->playing());

        // The order of the source, not of the extractor, which reads arced lines out of order.
        const QStringList source = QString::fromUtf8(kShortText).simplified().split(u' ');
        QCOMPARE(int(words.size()), source.size());
        QCOMPARE(heard.size(), source.size());
        const double scale = page->width() / ArcedDocument::open(m_shortPdf)->pageSize(0).width();
        for (int i = 0; i < heard.size(); ++i) {
            QCOMPARE(heard[i].first, source[i]);
            QCOMPARE(words[size_t(i)].text, source[i]);
            // The extractor's box spans the word's run across the page at the
            // height of its first glyph; the light, turned along the arc, spans the same run.
            const QRectF glyphs = QTransform::fromScale(scale, scale).mapRect(words[size_t(i)].box);
            const QRectF& lit = heard[i].second;
            const double across = std::min(lit.right(), glyphs.right()) - std::max(lit.left(), glyphs.left());
            QVERIFY2(across > glyphs.width() * 0.8, qPrintable(heard[i].first));
            QVERIFY2(std::abs(lit.center().y() - glyphs.center().y()) < glyphs.height(), qPrintable(heard[i].first));
            QVERIFY2(lit.width() < glyphs.width() * 2 + 12, qPrintable(heard[i].first));
        }
    }

    // Space pauses and resumes; the arrows move by sentences; a click reads from its word.
    void keysAndClicksSteerTheVoice()
    {
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = openReading(app, m_shortPdf);
        QVERIFY(screen);
        ReadAloud* reader = readerOf(screen);
        const std::vector<PageWord> words = ArcedDocument::open(m_shortPdf)->words(0);
        const std::vector<int> sentences = ReadAloud::sentenceStarts(words);
        QCOMPARE(sentences, (std::vector<int>{0, 5, 10, 15}));

        QTest::keyClick(&app.view(), Qt::Key_Space);
        QTRY_VERIFY(reader->playing());
        TestAudioOutput* sink = TestAudioOutput::latest();
        for (int i = 0; i < 200 && reader->word() < 2; ++i)
            sink->advance(10);
        QCOMPARE(reader->word(), 2);
        QTest::keyClick(&app.view(), Qt::Key_Space);
        QVERIFY(!reader->playing());
        QVERIFY(sink->paused());
        const qint64 heldAt = sink->playedBytes();
        sink->advance(500);
        QCOMPARE(sink->playedBytes(), heldAt);
        QTest::keyClick(&app.view(), Qt::Key_Space);
        QVERIFY(reader->playing());
        QVERIFY(!sink->paused());

        const int plays = sink->plays();
        QTest::keyClick(&app.view(), Qt::Key_Right);
        QTRY_VERIFY(reader->playing() && sink->plays() == plays + 1);
        QCOMPARE(reader->word(), 5);
        QCOMPARE(reader->wordText(), QStringLiteral("It"));
        QTest::keyClick(&app.view(), Qt::Key_Right);
        QTRY_VERIFY(reader->playing() && reader->word() == 10);
        for (int i = 0; i < 300 && reader->word() < 12; ++i)
            sink->advance(10);
        QCOMPARE(reader->word(), 12);
        QTest::keyClick(&app.view(), Qt::Key_Left);
        QTRY_VERIFY(reader->playing() && reader->word() == 10);
        QTest::keyClick(&app.view(), Qt::Key_Left);
        QTRY_VERIFY(reader->playing() && reader->word() == 5);

        // A click on "owl" reads from it, once the page list stands still.
        QQuickItem* list = findIn(screen, QStringLiteral("readingPages"));
        QTRY_VERIFY(!list->property("moving").toBool());
        ReadingPage* page = pageItem(screen, 0);
        const double scale = page->width() / ArcedDocument::open(m_shortPdf)->pageSize(0).width();
        const QPointF owl = words[12].box.center() * scale;
        QTest::mouseClick(&app.view(), Qt::LeftButton, {}, page->mapToScene(owl).toPoint());
        QTRY_VERIFY2(reader->playing() && reader->word() == 12,
                     qPrintable(QStringLiteral("%1 %2 %3").arg(reader->word()).arg(reader->playing()).arg(reader->preparing())));
        QCOMPARE(reader->wordText(), QStringLiteral("owl"));
    }

    // The highlight glides to the next word unless motion is reduced; the
    // reading ruler veils the other lines; both settings live in speech.json.
    void speedRulerAndMotion()
    {
        ReducedMotion::instance().setEnabled(false);
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = openReading(app, m_shortPdf);
        QVERIFY(screen);
        ReadAloud* reader = readerOf(screen);
        ReadingPage* page = pageItem(screen, 0);
        QCOMPARE(reader->wordsPerMinute(), SpeechSettings::kDefaultWordsPerMinute);
        app.click(findIn(screen, QStringLiteral("fasterButton")));
        app.click(findIn(screen, QStringLiteral("fasterButton")));
        QCOMPARE(reader->wordsPerMinute(), SpeechSettings::kDefaultWordsPerMinute + 2 * SpeechSettings::kStep);
        // A screen reader hears the speed, on the text and on the buttons that change it.
        const QString speed = QStringLiteral("%1 words a minute").arg(reader->wordsPerMinute());
        QCOMPARE(QAccessible::queryAccessibleInterface(findIn(screen, QStringLiteral("speedLabel")))->text(QAccessible::Name),
                 speed);
        QCOMPARE(QAccessible::queryAccessibleInterface(findIn(screen, QStringLiteral("fasterButton")))
                     ->text(QAccessible::Description),
                 speed);
        app.click(findIn(screen, QStringLiteral("rulerButton")));
        QVERIFY(reader->readingRuler());

        QTest::keyClick(&app.view(), Qt::Key_Space);
        QTRY_VERIFY(reader->playing());
        TestAudioOutput* sink = TestAudioOutput::latest();
        while (reader->word() < 1)
            sink->advance(10);
        // Gliding from the first word to the second: in between at first, on the second at the end.
        const QRectF from = page->highlightBounds();
        QTRY_VERIFY(page->highlightBounds().center().x() > from.center().x() + 1);
        const std::vector<PageWord> words = ArcedDocument::open(m_shortPdf)->words(0);
        const double scale = page->width() / ArcedDocument::open(m_shortPdf)->pageSize(0).width();
        const QRectF second = QTransform::fromScale(scale, scale).mapRect(words[1].box);
        QTRY_VERIFY(second.contains(page->highlightBounds().center()));
        // The ruler veils lines other than the spoken one, and leaves the spoken word clear.
        const QImage window = app.view().grabWindow();
        app.screenshot(QStringLiteral("reading-lit-word"));
        const QRectF onWindow = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
        const QImage shown = window.copy(onWindow.toAlignedRect());
        // "Did" starts the next line; the arcs' boxes overlap, so its lower half is looked at.
        QCOMPARE(words[10].text, QStringLiteral("Did"));
        QVERIFY(words[10].line != words[1].line);
        QRectF other = QTransform::fromScale(scale, scale).mapRect(words[10].box);
        other.setTop(other.center().y());
        QRectF spoken = QTransform::fromScale(scale, scale).mapRect(words[3].box); // "ran", not lit
        QCOMPARE(inkIn(shown.copy(other.toAlignedRect())), 0);
        QVERIFY(inkIn(shown.copy(spoken.toAlignedRect())) > 0);

        const QString speech = app.supportDir() + QStringLiteral("/speech.json");
        QTRY_VERIFY(QFile::exists(speech));
        QFile file(speech);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SpeechSettings saved = SpeechSettings::fromJson(file.readAll());
        QCOMPARE(saved.wordsPerMinute, SpeechSettings::kDefaultWordsPerMinute + 2 * SpeechSettings::kStep);
        QVERIFY(saved.readingRuler);
        QFile settings(app.supportDir() + QStringLiteral("/settings.json"));
        if (settings.open(QIODevice::ReadOnly))
            QVERIFY(!settings.readAll().contains("words_per_minute"));
    }

    // Save as audio writes a WAV as long as the words take to say, with a voice in it.
    // Without a sound device the voice stops where it was and says so,
    // instead of running through the pages unheard. This is the app's own
    // output, as on a school laptop with no sound.
    void aMachineWithoutSoundSaysSoAndStaysOnItsPage()
    {
        if (!QMediaDevices::audioOutputs().isEmpty())
            QSKIP("this machine has a sound device");
        TestAudioOutput::uninstall();
        const auto restore = qScopeGuard([] { TestAudioOutput::install(); });
        AppHarness app;
        QVERIFY(app.start());
        QQuickItem* screen = openReading(app, m_longPdf);
        QVERIFY(screen);
        ReadAloud* reader = readerOf(screen);
        QTest::keyClick(&app.view(), Qt::Key_Space);
        QTRY_COMPARE(MessageBar::instance().message(), ReadAloud::kNoSoundMessage);
        QVERIFY(!reader->playing());
        QCOMPARE(reader->page(), 0);
    }

    void saveAsAudioWritesTheSpokenDocument()
    {
        AppHarness app;
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("fox.wav"));
        app.services->saveTarget = target;
        QVERIFY(app.start());
        QQuickItem* screen = openReading(app, m_shortPdf);
        QVERIFY(screen);
        ReadAloud* reader = readerOf(screen);
        QList<double> progress;
        connect(reader, &ReadAloud::stateChanged, this, [&] {
            if (progress.isEmpty() || progress.last() != reader->savingProgress())
                progress.append(reader->savingProgress());
        });
        app.click(findIn(screen, QStringLiteral("saveAudioButton")));
        QCOMPARE(app.services->lastSuggestedName, QStringLiteral("larkmoor-arc-abc123.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last() < 0, 60000);
        QVERIFY(progress.contains(1.0));

        QFile wav(target);
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray bytes = wav.readAll();
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        const int rate = qFromLittleEndian<qint32>(bytes.constData() + 24);
        const qint64 data = qFromLittleEndian<quint32>(bytes.constData() + 40);
        QCOMPARE(data, bytes.size() - 44);
        const double seconds = double(data) / (2.0 * rate);
        // 18 words at 170 a minute take about 6 seconds; the voice's pauses add some.
        const double expected = 18.0 * 60.0 / SpeechSettings::kDefaultWordsPerMinute;
        QVERIFY2(seconds > expected * 0.5 && seconds < expected * 2.0, qPrintable(QString::number(seconds)));
        double energy = 0;
        const auto* samples = reinterpret_cast<const qint16*>(bytes.constData() + 44);
        for (qint64 i = 0; i < data / 2; ++i)
            energy += double(samples[i]) * samples[i];
        QVERIFY2(std::sqrt(energy / double(data / 2)) > 500, "the audio is silent");
    }
};

QTEST_MAIN(TestReadingScreen)
#include "tst_ReadingScreen.moc"
