/*
 * Lays out a library model as a grid of books and draws only those in the viewport. Setters, model
 * signals, arriving images and input change the state and call polish(); updatePolish() then works
 * out the rows in view, fills m_slots and asks the image cache for what comes next, and
 * updatePaintNode() hands the slots to ShelfNode. Running fades and check tweens set m_animating,
 * and tick() keeps frames coming while it is set. Faces, tweens and fades are stored by entry id,
 * whereas the current, hovered and pressed books are indices into the model.
 */
#include "ShelfView.h"

#include "ArcApiClient.h"
#include "ArcFolder.h"
#include "CoverText.h"
#include "LibraryShelfModel.h"
#include "ReducedMotion.h"
#include "ShelfAccessible.h"
#include "ShelfImageCache.h"
#include "ShelfNode.h"

#include <QCursor>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {

/// Screens of books made ahead of the view, either way, and kept.
constexpr int kScreensAhead = 2;
// Makes 6 screens. wantImages() asks for at most 4 (the view, two ahead, one behind), so a wished
// book is not evicted to make room for another of the same wish.
constexpr int kScreensKept = 2 * kScreensAhead + 2;

constexpr int kFadeMs = 250;
constexpr int kCheckMs = 160;

// The two control points of a curve that runs from (0, 0) to (1, 1), as in CSS cubic-bezier().
QEasingCurve bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1.0, 1.0));
    return curve;
}

} // namespace

// Without a started clock the end value holds. Otherwise the time is turned into progress, cut at
// 1: a tween of 160 ms read after 80 ms is at 0.5, which the curve reshapes before it is scaled
// between from and to.
double ShelfView::Tween::value() const
{
    if (!clock.isValid() || duration <= 0)
        return to;
    const double progress = std::min(1.0, static_cast<double>(clock.elapsed()) / duration);
    return from + (to - from) * curve.valueForProgress(progress);
}

bool ShelfView::Tween::running() const
{
    return clock.isValid() && clock.elapsed() < duration;
}

ShelfView::ShelfView(QQuickItem* parent)
    : QQuickItem(parent)
    , m_cache(new ShelfImageCache(this))
{
    setFlag(ItemHasContents);
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    // Images for books out of view need no new layout; updatePolish() finds them in the cache once
    // they are scrolled to.
    connect(m_cache, &ShelfImageCache::arrived, this, [this](const QString& id) {
        if (m_model && std::any_of(m_shown.cbegin(), m_shown.cend(), [&](int index) {
                return m_model->entries().at(index).id == id;
            }))
            polish();
    });
    ShelfAccessible::install();
}

ShelfView::~ShelfView() = default;

void ShelfView::setModel(LibraryShelfModel* model)
{
    if (model == m_model)
        return;
    // Cuts every connection from the old model, so its later resets cannot disturb the new one's
    // layout.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::modelReset, this, &ShelfView::modelReset);
        connect(m_model, &QAbstractItemModel::dataChanged, this, &ShelfView::selectionChanged);
    }
    // Called by hand because a model that is merely swapped in emits no reset of its own.
    modelReset();
    emit modelChanged();
}

void ShelfView::setSelectMode(bool on)
{
    if (on == m_selectMode)
        return;
    m_selectMode = on;
    // The checks appear at their own look, unanimated.
    m_checks.clear();
    polish();
    emit selectModeChanged();
    // Outside select mode only books with a PDF react to a click, so the cursor over the same book
    // may have to change.
    updateCursor();
    for (int index : std::as_const(m_shown))
        ShelfAccessible::bookChanged(this, index);
}

void ShelfView::setCurrentIndex(int index)
{
    // -1 stands for no current book, and an empty shelf allows nothing else; with 5 books, 9
    // becomes 4.
    index = std::clamp(index, -1, count() - 1);
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    polish();
    emit currentIndexChanged();
    announceCurrent();
}

int ShelfView::count() const
{
    return m_model ? static_cast<int>(m_model->entries().size()) : 0;
}

int ShelfView::columns() const
{
    // n books need n widths but only n - 1 gaps, so one gap is added before dividing: a width of
    // exactly 3 books and 2 gaps gives 3. The result is at least 1, which the divisions elsewhere
    // rely on.
    return std::max(1, static_cast<int>(std::floor((width() + kGap) / (BookArtwork::kWidth + kGap))));
}

int ShelfView::cellWidth() const
{
    // Spreads the spare width over the columns, in whole pixels, so the books' positions stay
    // whole too.
    return static_cast<int>(std::floor(width() / columns()));
}

void ShelfView::setViewportTop(double top)
{
    if (top == m_viewportTop)
        return;
    // The previous top is kept so that wantImages() can tell which way the shelf is moving.
    m_lastTop = m_viewportTop;
    m_viewportTop = top;
    polish();
    emit viewportChanged();
}

void ShelfView::setViewportHeight(double height)
{
    if (height == m_viewportHeight)
        return;
    m_viewportHeight = height;
    polish();
    emit viewportChanged();
}

void ShelfView::setFlickable(QQuickItem* flickable)
{
    if (flickable == m_flickable)
        return;
    m_flickable = flickable;
    emit flickableChanged();
}

int ShelfView::indexOfEntry(const QString& id) const
{
    if (!m_model)
        return -1;
    const auto& entries = m_model->entries();
    const auto found = std::find_if(entries.cbegin(), entries.cend(), [&id](const Conversion& c) { return c.id == id; });
    return found == entries.cend() ? -1 : static_cast<int>(found - entries.cbegin());
}

// The rectangle covers the book without the space around it. With 3 columns, book 7 lies in column
// 1 of row 2, both counted from 0.
QRectF ShelfView::bookRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const int cols = columns();
    return {static_cast<double>((index % cols) * cellWidth()), static_cast<double>((index / cols) * kCellHeight),
            static_cast<double>(BookArtwork::kWidth), static_cast<double>(kBookHeight)};
}

QVariantMap ShelfView::bookState(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const QString id = m_model->entries().at(index).id;
    const BookArtwork* art = artworkOf(index);
    // What the last layout drew, not what the next one will: a picture that
    // arrived since then has yet to start its fade, and a fade whose time is
    // up is drawn at its last step until the next frame.
    const auto drawn = m_shownAs.constFind(id);
    // Anything but the placeholder needs art to be non-null, which is why art can be read below
    // when a picture is showing.
    const auto showing = art && drawn != m_shownAs.constEnd() ? *drawn : BookArtwork::Showing::placeholder;
    const auto slot =
        std::find_if(m_slots.cbegin(), m_slots.cend(), [index](const ShelfSlot& s) { return s.index == index; });
    // A slot has a separate picture only during a fade; without one, the picture is drawn as the
    // cover at full strength.
    const double opacity = slot != m_slots.cend() && !slot->picture.isNull() ? slot->pictureOpacity : 1.0;
    // Indexed by the enum's value, so the names have to keep the order of BookArtwork::Showing.
    static const char* const kShowing[] = {"placeholder", "text", "picture"};
    return {
        {QStringLiteral("showing"), QString::fromLatin1(kShowing[static_cast<int>(showing)])},
        {QStringLiteral("pictureUrl"), showing == BookArtwork::Showing::picture ? art->pictureUrl : QUrl()},
        {QStringLiteral("pictureOpacity"), showing == BookArtwork::Showing::picture ? opacity : 0.0},
        {QStringLiteral("selected"), isSelected(index)},
        {QStringLiteral("check"), m_selectMode ? checkAmount(index) : -1.0},
        {QStringLiteral("ring"), hasActiveFocus() && index == m_currentIndex},
    };
}

void ShelfView::activateBook(int index)
{
    if (index < 0 || index >= count())
        return;
    // The book becomes current first, so handlers of activated() already see the new index.
    setCurrentIndex(index);
    emit activated(index);
}

QString ShelfView::titleOf(int index) const
{
    return index >= 0 && index < count() ? m_model->entries().at(index).title : QString();
}

QString ShelfView::metaOf(int index) const
{
    return index >= 0 && index < count() ? LibraryShelfModel::metaLine(m_model->entries().at(index)) : QString();
}

bool ShelfView::isSelected(int index) const
{
    // count() is 0 without a model, so the range test also guards the use of m_model.
    return index >= 0 && index < count() && m_model->isSelected(m_model->entries().at(index).id);
}

bool ShelfView::isActionable(int index) const
{
    return index >= 0 && index < count() && (m_selectMode || m_model->entries().at(index).pdfPath.has_value());
}

const BookArtwork* ShelfView::artworkOf(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // Looking up counts as a use in the cache, so books being laid out stay longest.
    return m_cache->find(m_model->entries().at(index).id, faceOf(index));
}

QStringList ShelfView::coverTextsOf(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const BookFace& face = faceOf(index);
    return QStringList{face.coverTitle} + face.coverLines;
}

// Builds what the cover is made from once per entry and keeps it until the model resets or the
// pixel ratio changes. The index must be in range. The reference leads into m_faces, and a later
// call that inserts another face may invalidate it.
const BookFace& ShelfView::faceOf(int index) const
{
    const Conversion& entry = m_model->entries().at(index);
    auto found = m_faces.find(entry.id);
    if (found != m_faces.end())
        return *found;
    BookFace face;
    face.title = entry.title;
    face.meta = LibraryShelfModel::metaLine(entry);
    face.coverTitle = CoverText::coverTitle(entry.title);
    face.coverLines = CoverText::coverLines(entry.arcLines);
    // The kept arced preview, else the kept original's, else their allowed addresses.
    const QString pdf = entry.pdfPath.value_or(QString());
    const auto candidate = [&pdf](ArcFolder::Preview which, const std::optional<QString>& address) {
        return PreviewSource::Candidate{pdf.isEmpty() ? QString() : ArcFolder::previewPathFor(pdf, which), false,
                                        address.value_or(QString())};
    };
    face.candidates = {candidate(ArcFolder::Preview::arced, entry.previewUrl),
                       candidate(ArcFolder::Preview::original, entry.originalPreviewUrl)};
    face.serviceUrl = ArcApiClient::defaultBaseUrl();
    // Before the first layout the marks have no ratio yet, so 1.0 is used; updatePolish() throws
    // such faces away when it sets the real one.
    face.devicePixelRatio = m_marks.devicePixelRatio() > 0.0 ? m_marks.devicePixelRatio() : 1.0;
    return *m_faces.insert(entry.id, face);
}

// A finished tween may stay in m_checks, where it simply gives its end value; without one the
// selection itself decides between 0 and 1.
double ShelfView::checkAmount(int index) const
{
    const QString id = m_model->entries().at(index).id;
    const auto tween = m_checks.constFind(id);
    return tween != m_checks.constEnd() ? tween->value() : (isSelected(index) ? 1.0 : 0.0);
}

void ShelfView::modelReset()
{
    // Entries may have new content under the same id, so their faces are built again when next
    // asked for.
    m_faces.clear();
    m_checks.clear();
    const int last = count() - 1;
    // The index is only cut to the new end: when 10 books become 4, 7 turns into 3, while 2 stays
    // as it is.
    if (m_currentIndex > last) {
        m_currentIndex = last;
        emit currentIndexChanged();
    }
    updateImplicitHeight();
    // The old index may now mean another book; the next mouse move finds the right one.
    m_hovered = -1;
    updateCursor();
    polish();
    emit countChanged();
}

void ShelfView::selectionChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles)
{
    // In Qt an empty role list means that anything may have changed, so it is treated as a
    // selection change.
    if (!roles.isEmpty() && !roles.contains(LibraryShelfModel::SelectedRole))
        return;
    for (int row = from.row(); row <= to.row(); ++row) {
        ShelfAccessible::bookChanged(this, row);
        if (!m_selectMode || ReducedMotion::instance().enabled())
            continue;
        const double target = isSelected(row) ? 1.0 : 0.0;
        Tween tween{1.0 - target, target, kCheckMs, bezier({0.0, 0.0}, {0.58, 1.0}), {}};
        const QString id = m_model->entries().at(row).id;
        // A check turned back halfway starts from where it is: one that has reached 0.4 on its way
        // to 1 goes from 0.4 to 0 without a jump.
        if (const auto old = m_checks.constFind(id); old != m_checks.constEnd())
            tween.from = old->value();
        tween.clock.start();
        m_checks.insert(id, tween);
    }
    // The layout this asks for sees the running tweens and sets m_animating, which starts the
    // chain of frames.
    polish();
}

void ShelfView::updateImplicitHeight()
{
    // Rounds up, so a last row that is not full counts: 7 books in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (count() + columns() - 1) / columns();
    setImplicitHeight(static_cast<double>(rows) * kCellHeight);
}

void ShelfView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width decides the number of columns; reacting to the height as well would answer
    // the very change that the implicit height causes.
    if (newGeometry.width() != oldGeometry.width()) {
        updateImplicitHeight();
        emit layoutChanged();
    }
    polish();
}

void ShelfView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // The window is null when the item leaves its scene. The unique connection keeps tick() from
    // running twice per frame after a return to the same window.
    if (change == ItemSceneChange && value.window) {
        connect(value.window, &QQuickWindow::afterAnimating, this, &ShelfView::tick, Qt::UniqueConnection);
        polish();
    }
}

void ShelfView::componentComplete()
{
    QQuickItem::componentComplete();
    // Pictures come through the engine's network access, which lets only the service's addresses through.
    if (QQmlEngine* engine = qmlEngine(this))
        m_cache->setNetwork(engine->networkAccessManager());
}

// Each frame asks for the next one while something moves. updatePolish() clears m_animating and
// sets it again only if it meets a running fade or check, so the frames stop by themselves.
void ShelfView::tick()
{
    if (!m_animating)
        return;
    polish();
    update();
}

// Rebuilds the whole list of slots for the rows in view, starting and ending picture fades on the
// way. It compares with the previous layout through before and m_shownAs, so both have to hold the
// old state until the loop is done.
void ShelfView::updatePolish()
{
    // A face carries the pixel ratio, so after a change all are built anew; the cache then sees
    // different faces and makes sharper or smaller images.
    if (m_marks.setDevicePixelRatio(window() ? window()->effectiveDevicePixelRatio() : 1.0))
        m_faces.clear();
    const int total = count();
    const int cols = columns();
    const int rows = (total + cols - 1) / cols;
    // The last row is taken from the last visible pixel, hence the 1.0: a viewport exactly two
    // cells high from the top ends in row 1, not in row 2, which only begins at its edge.
    const int firstRow = std::max(0, static_cast<int>(std::floor(m_viewportTop / kCellHeight)));
    const int lastRow =
        std::min(rows - 1, static_cast<int>(std::floor((m_viewportTop + m_viewportHeight - 1.0) / kCellHeight)));

    const QList<int> before = m_shown;
    QHash<QString, BookArtwork::Showing> shownAs;
    m_shown.clear();
    m_slots.clear();
    m_animating = false;
    for (int row = firstRow; row <= lastRow && m_viewportHeight > 0.0; ++row) {
        for (int index = row * cols; index < std::min(total, (row + 1) * cols); ++index) {
            m_shown.append(index);
            const QString& id = m_model->entries().at(index).id;
            const BookArtwork* art = artworkOf(index);
            ShelfSlot slot;
            slot.index = index;
            slot.at = bookRect(index).topLeft();
            slot.cover = art ? art->cover : m_marks.plainCover();
            slot.caption = art ? art->caption : QImage();
            if (art) {
                shownAs.insert(id, art->showing);
                // A picture that comes while its book is in view fades in; one ready at once shows at once.
                const auto was = m_shownAs.constFind(id);
                // True if the book was already in view without a finished cover, either with no
                // images at all or as a placeholder. A book scrolled in with its picture ready
                // fails the first test and does not fade.
                const bool waited = before.contains(index)
                    && (was == m_shownAs.constEnd() || *was == BookArtwork::Showing::placeholder);
                if (art->showing == BookArtwork::Showing::picture && waited && !ReducedMotion::instance().enabled()) {
                    Tween fade{0.0, 1.0, kFadeMs, bezier({0.165, 0.84}, {0.44, 1.0}), {}};
                    fade.clock.start();
                    m_fades.insert(id, fade);
                }
                if (const auto fade = m_fades.constFind(id); fade != m_fades.constEnd()) {
                    // During a fade the picture lies over the plain card with growing opacity.
                    // Once the time is up the fade is dropped, and the cover set above shows the
                    // picture directly.
                    if (fade->running() && art->showing == BookArtwork::Showing::picture) {
                        slot.picture = art->cover;
                        slot.pictureOpacity = fade->value();
                        slot.cover = m_marks.plainCover();
                        m_animating = true;
                    } else {
                        m_fades.remove(id);
                    }
                }
            }
            slot.selected = isSelected(index);
            if (m_selectMode) {
                const double amount = checkAmount(index);
                slot.check = m_marks.check(amount);
                if (const auto tween = m_checks.constFind(id); tween != m_checks.constEnd() && tween->running())
                    m_animating = true;
            }
            slot.ring = hasActiveFocus() && index == m_currentIndex;
            m_slots.append(slot);
        }
    }
    // Replaced only now, because the loop compared each book with what the last layout drew.
    m_shownAs = shownAs;

    // May evict entries, which would leave the artwork pointers above dangling; the slots are
    // unaffected because they hold image copies of their own.
    wantImages(firstRow, lastRow);
    // Told only when the set of books differs, not at every scrolled pixel or animation step;
    // m_shown is already the new list, which the listeners read.
    if (m_shown != before) {
        emit shownChanged();
        ShelfAccessible::shownChanged(this);
    }
    update();
}

// Builds the wish for the cache in order of urgency, and sizes the cache to fit the window.
void ShelfView::wantImages(int firstRow, int lastRow)
{
    const int total = count();
    if (!m_model || total == 0)
        return;
    const int cols = columns();
    const int rows = (total + cols - 1) / cols;
    // One row more than fits, since a scrolled view can cut a row at both edges: a height of 2.5
    // cells gives 3 + 1 = 4. With 5 columns the capacity is then 4 * 5 * 6 = 120 books.
    const int screenRows = std::max(1, static_cast<int>(std::ceil(m_viewportHeight / kCellHeight)) + 1);
    m_cache->setCapacity(std::max(64, screenRows * cols * kScreensKept));
    // With no row in view the earlier wish is left as it is.
    if (lastRow < firstRow)
        return;
    // The rows in view, then those the scrolling goes towards, then the others.
    const bool upwards = m_viewportTop < m_lastTop;
    QList<int> order;
    for (int row = firstRow; row <= lastRow; ++row)
        order.append(row);
    // Two screens ahead but only one behind. With rows 4 to 6 in view, 4 rows per screen and
    // scrolling down, rows 7 to 14 follow, then 3 to 0; rows outside the shelf are skipped.
    for (int step = 1; step <= kScreensAhead * screenRows; ++step) {
        const int ahead = upwards ? firstRow - step : lastRow + step;
        if (ahead >= 0 && ahead < rows)
            order.append(ahead);
    }
    for (int step = 1; step <= screenRows; ++step) {
        const int behind = upwards ? lastRow + step : firstRow - step;
        if (behind >= 0 && behind < rows)
            order.append(behind);
    }
    QList<QPair<QString, BookFace>> books;
    books.reserve(order.size() * cols);
    for (int row : std::as_const(order)) {
        for (int index = row * cols; index < std::min(total, (row + 1) * cols); ++index)
            books.append({m_model->entries().at(index).id, faceOf(index)});
    }
    m_cache->want(books);
}

// With the threaded render loop this runs on the render thread while the GUI thread is blocked, so
// the slots can be read without a lock. The old node is null the first time and whenever the scene
// graph has been released; the scene graph owns what is returned.
QSGNode* ShelfView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* root = static_cast<ShelfNode*>(oldNode);
    if (!root)
        root = new ShelfNode;
    root->show(window(), m_slots, m_marks);
    return root;
}

int ShelfView::indexAt(QPointF point) const
{
    if (point.x() < 0.0 || point.y() < 0.0 || count() == 0)
        return -1;
    const int cols = columns();
    const int column = static_cast<int>(point.x() / cellWidth());
    const int row = static_cast<int>(point.y() / kCellHeight);
    const int index = row * cols + column;
    // Rounding the cell width down leaves a strip at the right: a width of 1000 in 3 columns gives
    // cells of 333, and x = 999 falls in column 3, which does not exist.
    if (column >= cols || index >= count())
        return -1;
    // A point in the space between books belongs to a cell but to no book.
    return bookRect(index).contains(point) ? index : -1;
}

void ShelfView::keyPressEvent(QKeyEvent* event)
{
    const int total = count();
    const int cols = columns();
    const int current = m_currentIndex;
    // -2 means that the key moves nothing. The event is then ignored, so an arrow pressed at the
    // shelf's edge can be handled by a parent item.
    int next = -2;
    switch (event->key()) {
    case Qt::Key_Left:
        if (current > 0)
            next = current - 1;
        break;
    case Qt::Key_Right:
        if (current < total - 1)
            next = current + 1;
        break;
    case Qt::Key_Up:
        if (current >= cols)
            next = current - cols;
        break;
    case Qt::Key_Down:
        // Down needs a book straight below: with 7 books in 3 columns, 3 moves to 6, but 4 and 5
        // stay although a further row exists.
        if (current < total - cols)
            next = current + cols;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit activated(current);
        return;
    default:
        break;
    }
    if (next < -1) {
        event->ignore();
        return;
    }
    event->accept();
    setCurrentIndex(next);
    scrollIntoView(next);
}

// Scrolls by the least that shows the whole cell, and not at all if it is in view. With cells 300
// high and a viewport from 0 to 700, a book at 600 ends at 900, so contentY becomes 200. The
// shelf's own coordinates are used as contentY, so it has to begin at the top of the flickable's
// content.
void ShelfView::scrollIntoView(int index)
{
    if (!m_flickable)
        return;
    const QRectF book = bookRect(index);
    const double top = book.top();
    const double bottom = top + kCellHeight;
    if (top < m_viewportTop)
        m_flickable->setProperty("contentY", top);
    else if (bottom > m_viewportTop + m_viewportHeight)
        m_flickable->setProperty("contentY", bottom - m_viewportHeight);
}

void ShelfView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = indexAt(event->position());
    // An ignored press goes on to the items beneath, and this item gets no release for it.
    if (m_pressed < 0)
        event->ignore();
}

void ShelfView::mouseReleaseEvent(QMouseEvent* event)
{
    const int index = indexAt(event->position());
    // A click counts only if press and release hit the same book; the press is forgotten in either
    // case.
    const int pressed = std::exchange(m_pressed, -1);
    if (index >= 0 && index == pressed)
        activateBook(index);
}

void ShelfView::mouseUngrabEvent()
{
    // Another item took the mouse over, such as a flickable starting a drag, so the press must not
    // end as a click.
    m_pressed = -1;
}

void ShelfView::hoverMoveEvent(QHoverEvent* event)
{
    m_hovered = indexAt(event->position());
    updateCursor();
}

void ShelfView::hoverLeaveEvent(QHoverEvent*)
{
    m_hovered = -1;
    updateCursor();
}

void ShelfView::updateCursor()
{
    // The hand over a book a click does something to; the ordinary arrow elsewhere.
    const Qt::CursorShape shape = isActionable(m_hovered) ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Hover events come with every mouse move; the cursor is set only when its shape really
    // changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void ShelfView::focusInEvent(QFocusEvent* event)
{
    QQuickItem::focusInEvent(event);
    // Arriving by keyboard with no current book picks the first, so there is something for the
    // ring and the arrow keys to start from.
    if (m_currentIndex < 0 && count() > 0)
        setCurrentIndex(0);
    polish();
    announceCurrent();
}

void ShelfView::focusOutEvent(QFocusEvent* event)
{
    QQuickItem::focusOutEvent(event);
    // The ring is drawn only with active focus, so the layout has to run again to take it away.
    polish();
}

void ShelfView::announceCurrent()
{
    // Index changes made while the focus is elsewhere stay silent; focusInEvent() announces the
    // book when the shelf gets the keyboard.
    if (hasActiveFocus() && m_currentIndex >= 0)
        ShelfAccessible::focusMoved(this, m_currentIndex);
}
