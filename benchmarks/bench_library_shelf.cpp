// The library with 10,000 books: time from the click on "My Library" to the
// first frame that shows the shelf, and frame times while scrolling it.
// Beside the shelf, in the same window and the same run, a floor: the same
// grid of 10,000 cells of the same size, each a plain rectangle with two plain
// texts, scrolled the same way. The two take turns in blocks of frames, so
// both see the same machine load, and their ratio is what to compare.
// Run from the build directory: bin/bench_library_shelf (offscreen, software
// renderer unless QT_QPA_PLATFORM / QT_QUICK_BACKEND say otherwise).
// With OpenGL (QT_QUICK_BACKEND=rhi under xvfb-run) set QSG_RENDER_LOOP=basic:
// the scrolling steps at each frame, which the threaded loop reports from its
// render thread.
// Frame times are printed twice: on the clock, and on the GUI thread's CPU
// (lines with "GUI thread CPU"), which leaves out time the machine gave to
// other processes; with OpenGL the render thread's share is not in the latter.
// An optional argument sets the number of scrolled frames (1500 by default).
// BENCH_SCREENSHOT=<file.png> saves the window after the shelf's last scroll.
// BENCH_STEP_FRACTION=<px> adds a fraction of a pixel to each step, as a
// mouse wheel or a flick scrolls: items then land between pixels.

#include "AppEntry.h"
#include "BenchServices.h"
#include "Conversion.h"
#include "LibraryRepository.h"
#include "NativeServices.h"
#include "Navigator.h"
#include "SupportDirectory.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBooks = 10000;
/// Frames scrolled in one turn of the shelf or the floor.
constexpr int kBlockFrames = 100;

/// The floor's cell: what any grid of books must draw at least.
constexpr char kFloorQml[] = R"(
import QtQuick
import QtQuick.Controls.Basic
import Larkmoor.Zivo

GridView {
    model: 10000
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    delegate: Item {
        required property int index
        width: 140
        height: cover.height + 12 + 36 + 4 + 18
        Rectangle {
            id: cover
            width: 140
            height: 182
            color: Theme.surface
        }
        Text {
            y: cover.height + 12
            width: parent.width
            text: "Worksheet " + index + " - fractions and decimals.pdf"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.bodyFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            lineHeight: 1.1
            color: Theme.ink
        }
        Text {
            y: cover.height + 12 + 36 + 4
            width: parent.width
            text: (index % 3 == 0 ? "Text" : "PDF") + " \u00b7 " + (100 + index % 900) + " KB"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.family: Theme.bodyFamily
            font.pixelSize: 12
            color: Theme.inkMuted
        }
    }
}
)";

Conversion book(int i)
{
    Conversion c;
    c.id = QStringLiteral("doc-%1").arg(i);
    c.sourceHash = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('0'));
    c.title = QStringLiteral("Worksheet %1 - fractions and decimals.pdf").arg(i);
    c.sourceType = i % 3 == 0 ? SourceType::text : SourceType::pdf;
    c.createdAt = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(60LL * i);
    c.sizeLabel = QStringLiteral("%1 KB").arg(100 + i % 900);
    c.arcTitle = c.title;
    c.arcLines = {QStringLiteral("Add the fractions and write the answer"), QStringLiteral("in its simplest form"),
                  QStringLiteral("Show your working")};
    c.pdfPath = QStringLiteral("/nonexistent/arcs/%1.pdf").arg(c.id);
    return c;
}

// One row through the store creates the table; the rest go in one transaction.
bool fillLibrary(const QString& directory)
{
    {
        LibraryRepository seed(directory);
        QCoro::waitFor(seed.add(book(0)));
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(QDir(directory).filePath(QStringLiteral("library.db")));
        if (!db.open())
            return false;
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO conversions (id, source_hash, title, source_type, page_count, created_at, status, "
            "size_label, arc_title, arc_lines, pdf_path, preview_url, original_preview_url) "
            "VALUES (?, ?, ?, ?, 1, ?, 'ready', ?, ?, ?, ?, NULL, NULL)"));
        for (int i = 1; i < kBooks; ++i) {
            const Conversion c = book(i);
            insert.addBindValue(c.id);
            insert.addBindValue(c.sourceHash);
            insert.addBindValue(c.title);
            insert.addBindValue(sourceTypeName(c.sourceType));
            insert.addBindValue(c.createdAt.toMSecsSinceEpoch());
            insert.addBindValue(c.sizeLabel);
            insert.addBindValue(c.arcTitle);
            insert.addBindValue(QStringLiteral(R"(["Add the fractions and write the answer","in its simplest form","Show your working"])"));
            insert.addBindValue(*c.pdfPath);
            if (!insert.exec())
                return false;
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return true;
}

QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

bool shelfDrawn(QQuickView& view)
{
    QQuickItem* shelf = findItem(view.contentItem(), QStringLiteral("shelf"));
    return shelf && shelf->property("count").toInt() == kBooks && shelf->property("shownCount").toInt() > 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::min<double>(values.size() - 1, p * (values.size() - 1) + 0.5));
    return values[at];
}

bool stackIdle(QQuickView& view)
{
    QQuickItem* stack = findItem(view.contentItem(), QStringLiteral("navigationStack"));
    return stack && !stack->property("busy").toBool();
}

// Click to the first frame that shows the shelf, in milliseconds; negative on a time-out.
double openLibrary(QQuickView& view, QQuickItem* button)
{
    QElapsedTimer clock;
    double drawnAt = -1.0;
    auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        if (drawnAt < 0.0 && shelfDrawn(view))
            drawnAt = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    });
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2.0, button->height() / 2.0));
    clock.start();
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    const double builtAt = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    double loadedAt = -1.0;
    QTest::qWaitFor([&] {
        if (loadedAt < 0.0 && findItem(view.contentItem(), QStringLiteral("shelf")))
            loadedAt = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        return drawnAt >= 0.0;
    }, 20000);
    if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
        std::printf("  screen built %.1f ms, shelf made %.1f ms, first shelf frame %.1f ms\n", builtAt, loadedAt, drawnAt);
    QObject::disconnect(connection);
    QTest::qWaitFor([&] { return stackIdle(view); }, 5000);
    return drawnAt;
}

void closeLibrary(QQuickView& view)
{
    Navigator::instance().pop();
    QTest::qWaitFor([&] { return Navigator::instance().depth() == 1 && stackIdle(view); }, 5000);
    QTest::qWaitFor([&] { return !findItem(view.contentItem(), QStringLiteral("HomeScreen")); }, 5000);
}

/// Each scrolled frame's time in milliseconds: on the clock, and on the GUI
/// thread's CPU, which the software renderer draws on. The CPU time is what
/// the frame costs even while other processes share the machine.
struct Frames {
    std::vector<double> wall;
    std::vector<double> cpu;

    void append(const Frames& more)
    {
        wall.insert(wall.end(), more.wall.cbegin(), more.wall.cend());
        cpu.insert(cpu.end(), more.cpu.cbegin(), more.cpu.cend());
    }
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Scrolls by step pixels a frame for frames frames.
// The frames run in an event loop of their own, so a frame's time is the time
// between two swaps and nothing else: no polling sleep between checks.
Frames scroll(QQuickView& view, QQuickItem* shelf, double step, int frames)
{
    Frames times;
    times.wall.reserve(frames);
    times.cpu.reserve(frames);
    QElapsedTimer clock;
    double cpuAt = 0.0;
    QEventLoop loop;
    // Now and then no frame follows a scroll step: ask for one, untimed, and go on from it.
    QTimer stalled;
    stalled.setInterval(500);
    QObject::connect(&stalled, &QTimer::timeout, &view, [&] {
        clock.invalidate();
        view.update();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    double y = shelf->property("contentY").toDouble();
    auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        const double cpuNow = threadCpuMs();
        if (clock.isValid()) {
            times.wall.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            times.cpu.push_back(cpuNow - cpuAt);
        }
        clock.restart();
        cpuAt = cpuNow;
        stalled.start();
        if (static_cast<int>(times.wall.size()) >= frames) {
            loop.quit();
            return;
        }
        // Read each time: a grid just shown measures its content at its first frame.
        const double end = shelf->property("contentHeight").toDouble() - shelf->height();
        y = std::min(end, y + step);
        shelf->setProperty("contentY", y);
    });
    stalled.start();
    giveUp.start(600000);
    // The first step's frame can come no sooner than the loop runs.
    y += step;
    shelf->setProperty("contentY", y);
    view.update();
    loop.exec();
    QObject::disconnect(connection);
    return times;
}

/// The floor, laid exactly over the shelf's scroller (which it replaces while it scrolls).
QQuickItem* makeFloor(QQuickView& view, QQuickItem* scroller, QQuickItem* shelf)
{
    QQmlComponent component(view.engine());
    component.setData(kFloorQml, QUrl(QStringLiteral("floor.qml")));
    auto* floor = qobject_cast<QQuickItem*>(component.create());
    if (!floor) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    floor->setParent(scroller->parentItem());
    floor->setParentItem(scroller->parentItem());
    floor->setVisible(false);
    for (const char* name : {"x", "y", "width", "height", "topMargin", "bottomMargin", "leftMargin", "rightMargin"})
        floor->setProperty(name, scroller->property(name));
    for (const char* name : {"cellWidth", "cellHeight"})
        floor->setProperty(name, shelf->property(name));
    return floor;
}

struct Turns {
    Frames shelf;
    Frames floor;
};

/// Scrolls the shelf and the floor in turns of kBlockFrames until each has
/// scrolled frames frames; each turn starts timing at its second frame, so
/// the frame that swaps one for the other counts for neither.
Turns scrollInTurns(QQuickView& view, QQuickItem* shelf, QQuickItem* floor, double step, int frames)
{
    Turns turns;
    while (static_cast<int>(turns.shelf.wall.size()) < frames) {
        const int block = std::min(kBlockFrames, frames - static_cast<int>(turns.shelf.wall.size()));
        for (QQuickItem* grid : {shelf, floor}) {
            shelf->setVisible(grid == shelf);
            floor->setVisible(grid == floor);
            (grid == shelf ? turns.shelf : turns.floor).append(scroll(view, grid, step, block));
        }
    }
    shelf->setVisible(true);
    floor->setVisible(false);
    return turns;
}

void printScrolling(const char* prefix, double step, const std::vector<double>& times)
{
    std::printf("%sscrolling %g px a frame (%zu frames): p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", prefix, step,
                times.size(), percentile(times, 0.5), percentile(times, 0.99), percentile(times, 1.0));
}

void printRatio(const char* prefix, double step, const std::vector<double>& shelf, const std::vector<double>& floor)
{
    std::printf("%sscrolling %g px a frame: p50 %.2f, p99 %.2f\n", prefix, step,
                percentile(shelf, 0.5) / percentile(floor, 0.5), percentile(shelf, 0.99) / percentile(floor, 0.99));
}

/// The shelf's, the floor's and their ratios, at the steady and at the fast step, of one kind of frame time.
void printFigures(const std::string& label, const Turns& steady, const Turns& fast, std::vector<double> Frames::*kind,
                  double steadyStep, double fastStep)
{
    const std::string floor = "floor, " + label;
    const std::string ratio = "shelf/floor, " + label;
    printScrolling(label.c_str(), steadyStep, steady.shelf.*kind);
    printScrolling(label.c_str(), fastStep, fast.shelf.*kind);
    printScrolling(floor.c_str(), steadyStep, steady.floor.*kind);
    printScrolling(floor.c_str(), fastStep, fast.floor.*kind);
    printRatio(ratio.c_str(), steadyStep, steady.shelf.*kind, steady.floor.*kind);
    printRatio(ratio.c_str(), fastStep, fast.shelf.*kind, fast.floor.*kind);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // A window asked to update waits 5 ms for other events first; a display's
    // frame budget has no such pause, so the frame times leave it out.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    AppEntry::configureApplication();
    NativeServices::install(std::make_shared<BenchServices>());

    const QString directory = SupportDirectory::path();
    // Set up and toured already, so the upload screen opens plain.
    for (const auto& [name, contents] : {std::pair{"setup.json", R"({"complete":true})"},
                                         std::pair{"feature_tour.json", R"({"seen":true})"}}) {
        QFile file(QDir(directory).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) < 0)
            return 1;
    }
    if (!fillLibrary(directory)) {
        std::fprintf(stderr, "could not fill library.db\n");
        return 1;
    }

    // The store alone, on its own connection: the first read of library.db and a later fetch.
    double readMs = 0.0;
    double fetchMs = 0.0;
    {
        LibraryRepository store(directory);
        QElapsedTimer clock;
        clock.start();
        const qsizetype count = QCoro::waitFor(store.fetchAll()).size();
        readMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        QCoro::waitFor(store.fetchAll());
        fetchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (count != kBooks)
            return 1;
    }

    QQuickView view;
    view.resize(1280, 800);
    auto start = AppEntry::start(view, directory);
    QTest::qWaitFor([&] { return view.status() == QQuickView::Ready; }, 10000);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 1;
    // As the host does once the window has drawn.
    AppEntry::afterFirstFrame();

    QQuickItem* const button = findItem(view.rootObject(), QStringLiteral("myLibraryButton"));
    if (!button) {
        std::fprintf(stderr, "the upload screen shows no library button\n");
        return 1;
    }
    QTest::qWait(300);

    const double cold = openLibrary(view, button);
    closeLibrary(view);
    std::vector<double> warm;
    for (int i = 0; i < 5; ++i) {
        warm.push_back(openLibrary(view, button));
        if (i < 4)
            closeLibrary(view);
    }

    // The books are one item in a Flickable, which scrolls them.
    QQuickItem* books = findItem(view.contentItem(), QStringLiteral("shelf"));
    QQuickItem* shelf = findItem(view.contentItem(), QStringLiteral("shelfScroller"));
    if (!shelf || !books)
        return 1;
    // An optional argument scales the scrolling down for profiling runs.
    const int frames = app.arguments().size() > 1 ? std::max(10, app.arguments().at(1).toInt()) : 1500;
    QQuickItem* floor = makeFloor(view, shelf, books);
    if (!floor)
        return 1;
    const double fraction = qEnvironmentVariable("BENCH_STEP_FRACTION").toDouble();
    const double steadyStep = 30.0 + fraction;
    const double fastStep = 300.0 + fraction;
    const Turns steady = scrollInTurns(view, shelf, floor, steadyStep, frames);
    const Turns fast = scrollInTurns(view, shelf, floor, fastStep, std::max(10, frames / 5));
    if (const QString shot = qEnvironmentVariable("BENCH_SCREENSHOT"); !shot.isEmpty()) {
        QTest::qWait(50);
        view.grabWindow().save(shot);
    }

    std::printf("library of %d books, window 1280x800, %s / %s\n", kBooks, qgetenv("QT_QPA_PLATFORM").constData(),
                qgetenv("QT_QUICK_BACKEND").constData());
    std::printf("store alone: first fetchAll (reads library.db) %.1f ms, later fetchAll %.1f ms\n", readMs, fetchMs);
    std::printf("click to first shelf frame, first open (library read ahead after the first frame): %.1f ms\n", cold);
    std::printf("click to first shelf frame, later opens: median %.1f ms, max %.1f ms\n", percentile(warm, 0.5),
                percentile(warm, 1.0));
    printFigures("", steady, fast, &Frames::wall, steadyStep, fastStep);
    printFigures("GUI thread CPU, ", steady, fast, &Frames::cpu, steadyStep, fastStep);
    return 0;
}
