#pragma once

#include "BookArtwork.h"
#include "ShelfMarks.h"
#include "ShelfNode.h"

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class LibraryShelfModel;
class ShelfImageCache;

/// @brief The library's books in rows that wrap, newest first, drawn as one
/// item: it lays out the books in view itself and shows each as images made
/// once, on workers (ShelfImageCache), a plain card standing in until they
/// are ready. Sits in a Flickable's content, as tall as all its rows; the
/// Flickable says which part is in view.
///
/// Clicks, Enter and Space activate a book (activated()); the arrow keys move
/// the current book as a grid's do; each book is one accessible element with
/// its cover's texts under it (ShelfAccessible).
class ShelfView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    /// @brief The books, with their selection.
    Q_PROPERTY(LibraryShelfModel* model READ model WRITE setModel NOTIFY modelChanged)
    /// @brief Whether select mode is on: each book shows its check and a click selects it.
    Q_PROPERTY(bool selectMode READ selectMode WRITE setSelectMode NOTIFY selectModeChanged)
    /// @brief The book the keyboard is on; -1 for none.
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    /// @brief How many books there are.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// @brief Books to a row: as many as the width allows.
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    /// @brief A book's share of a row: the spare room goes between books.
    Q_PROPERTY(int cellWidth READ cellWidth NOTIFY layoutChanged)
    /// @brief A row's height.
    Q_PROPERTY(int cellHeight READ cellHeight CONSTANT)
    /// @brief The top of the part in view, in the item.
    Q_PROPERTY(double viewportTop READ viewportTop WRITE setViewportTop NOTIFY viewportChanged)
    /// @brief The height of the part in view.
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    /// @brief The Flickable that scrolls the shelf, moved to keep the current book in view.
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    /// @brief How many books are laid out in view now.
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownChanged)

public:
    /// Least room between two books side by side.
    static constexpr int kGap = 24;
    /// A row: the cover, the caption's room and the room to the next row.
    static constexpr int kCellHeight = 182 + 12 + 36 + 4 + 18 + 28;
    /// A book's height where it takes clicks: the cover and the caption's room.
    static constexpr int kBookHeight = 182 + 12 + 36 + 4 + 18;

    explicit ShelfView(QQuickItem* parent = nullptr);
    ~ShelfView() override;

    [[nodiscard]] LibraryShelfModel* model() const { return m_model; }
    void setModel(LibraryShelfModel* model);
    [[nodiscard]] bool selectMode() const { return m_selectMode; }
    void setSelectMode(bool on);
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    [[nodiscard]] int count() const;
    [[nodiscard]] int columns() const;
    [[nodiscard]] int cellWidth() const;
    [[nodiscard]] static int cellHeight() { return kCellHeight; }
    [[nodiscard]] double viewportTop() const { return m_viewportTop; }
    void setViewportTop(double top);
    [[nodiscard]] double viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(double height);
    [[nodiscard]] QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable);
    [[nodiscard]] int shownCount() const { return static_cast<int>(m_shown.size()); }

    /// @brief The row of the book with this entry id; -1 for none.
    int indexOfEntry(const QString& id) const;
    /// @brief Where the book lies in the item: its cover and the room of its caption.
    QRectF bookRect(int index) const;
    /// @brief What the book shows: "showing" ("placeholder", "text" or "picture"),
    /// "pictureUrl", "pictureOpacity", "selected", "check" (the check's amount,
    /// -1 outside select mode) and "ring" (the keyboard's ring).
    QVariantMap bookState(int index) const;
    /// @brief Makes the book current and activates it, as a click does.
    void activateBook(int index);

    /// The books laid out in view, in order.
    [[nodiscard]] const QList<int>& shownBooks() const { return m_shown; }
    /// The book's file name, meta line, selection and whether a click does something.
    [[nodiscard]] QString titleOf(int index) const;
    [[nodiscard]] QString metaOf(int index) const;
    [[nodiscard]] bool isSelected(int index) const;
    [[nodiscard]] bool isActionable(int index) const;
    /// The book's images when they are made; nullptr while the plain card stands in.
    [[nodiscard]] const BookArtwork* artworkOf(int index) const;
    /// The text cover's title and lines of the book.
    [[nodiscard]] QStringList coverTextsOf(int index) const;

signals:
    void modelChanged();
    void selectModeChanged();
    void currentIndexChanged();
    void countChanged();
    void layoutChanged();
    void viewportChanged();
    void flickableChanged();
    void shownChanged();
    /// A click, Enter or Space on the book at index.
    void activated(int index);

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    /// A value moving from one end to another over a while.
    struct Tween {
        double from = 0.0;
        double to = 0.0;
        int duration = 0;
        QEasingCurve curve;
        QElapsedTimer clock;
        [[nodiscard]] double value() const;
        [[nodiscard]] bool running() const;
    };

    [[nodiscard]] int indexAt(QPointF point) const;
    [[nodiscard]] const BookFace& faceOf(int index) const;
    [[nodiscard]] double checkAmount(int index) const;
    void modelReset();
    void selectionChanged(const QModelIndex& from, const QModelIndex& to, const QList<int>& roles);
    void updateImplicitHeight();
    void wantImages(int firstRow, int lastRow);
    void scrollIntoView(int index);
    void updateCursor();
    void tick();
    void announceCurrent();

    QPointer<LibraryShelfModel> m_model;
    QPointer<QQuickItem> m_flickable;
    ShelfImageCache* m_cache;
    bool m_selectMode = false;
    int m_currentIndex = -1;
    double m_viewportTop = 0.0;
    double m_viewportHeight = 0.0;
    double m_lastTop = 0.0;
    int m_pressed = -1;
    int m_hovered = -1;

    mutable QHash<QString, BookFace> m_faces;
    QHash<QString, Tween> m_checks;
    QHash<QString, Tween> m_fades;
    QHash<QString, BookArtwork::Showing> m_shownAs; ///< how each book in view showed last; absent: not ready
    QList<int> m_shown;
    QList<ShelfSlot> m_slots;

    ShelfMarks m_marks;
    bool m_animating = false;
};
