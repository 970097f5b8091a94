#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSGTransformNode>

#include <map>

class QQuickWindow;
class QSGTexture;
class ShelfMarks;

/// @brief One book of the shelf as the next frame draws it: its images and where.
struct ShelfSlot {
    int index = -1;
    QPointF at;             ///< the cover's top left in the shelf
    QImage cover;
    QImage picture;         ///< a picture fading in over the card; null when none
    double pictureOpacity = 1.0;
    QImage caption;         ///< null while the plain card stands in
    bool selected = false;
    QImage check;           ///< null outside select mode
    bool ring = false;

    [[nodiscard]] bool sameLook(const ShelfSlot& other) const;
};

/// @brief The shelf's scene-graph nodes: one group of image nodes per book
/// in view, kept while the book looks the same, and the textures of the
/// images they copy. The scene graph owns it, and so all it holds.
///
/// A transform node, so that the software renderer knows the item's
/// transform when it meets a group added later under it.
class ShelfNode final : public QSGTransformNode {
public:
    ~ShelfNode() override;

    /// Shows these books: groups of books gone or changed go, new ones come.
    void show(QQuickWindow* window, const QList<ShelfSlot>& books, const ShelfMarks& marks);

private:
    /// A book's group of nodes and what it draws.
    struct Group {
        QSGNode* node = nullptr;
        ShelfSlot look;
    };

    QSGTexture* texture(QQuickWindow* window, const QImage& image);
    void add(QQuickWindow* window, const ShelfSlot& book, const ShelfMarks& marks);
    void dropUnusedTextures(const ShelfMarks& marks);

    std::map<int, Group> m_books; ///< by index
    QHash<qint64, QSGTexture*> m_textures;
};
