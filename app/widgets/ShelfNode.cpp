/*
 * Turns the shelf's list of slots into scene-graph nodes, changing as little as it can between
 * frames. show() first removes groups whose book left or looks different, then adds the missing
 * ones, and last frees textures nobody draws. A changed book is not altered in place but removed
 * and built again. Image cache keys serve both to compare looks and to find textures, so books
 * that share an image share its texture.
 */
#include "ShelfNode.h"

#include "BookArtwork.h"
#include "ShelfMarks.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGTexture>

// Cache keys are compared instead of pixels: copies of one image count as equal, while an image
// painted anew counts as changed even if it looks alike. The opacity is part of the look, so a
// fading book is rebuilt at each step.
bool ShelfSlot::sameLook(const ShelfSlot& other) const
{
    return index == other.index && at == other.at && cover.cacheKey() == other.cover.cacheKey()
        && picture.cacheKey() == other.picture.cacheKey() && pictureOpacity == other.pictureOpacity
        && caption.cacheKey() == other.caption.cacheKey() && selected == other.selected
        && check.cacheKey() == other.check.cacheKey() && ring == other.ring;
}

ShelfNode::~ShelfNode()
{
    // Image nodes do not own their textures unless told to, so they are deleted here; the child
    // nodes go with the base class.
    qDeleteAll(m_textures);
}

QSGTexture* ShelfNode::texture(QQuickWindow* window, const QImage& image)
{
    // operator[] puts in a null pointer for a new key, and the reference lets the next lines fill
    // that same place.
    QSGTexture*& texture = m_textures[image.cacheKey()];
    if (!texture)
        texture = window->createTextureFromImage(image);
    return texture;
}

void ShelfNode::show(QQuickWindow* window, const QList<ShelfSlot>& books, const ShelfMarks& marks)
{
    // Holds pointers into books, which must stay unchanged until the call ends.
    QHash<int, const ShelfSlot*> wanted;
    for (const ShelfSlot& book : books)
        wanted.insert(book.index, &book);
    for (auto it = m_books.begin(); it != m_books.end();) {
        const ShelfSlot* book = wanted.value(it->first);
        if (book && it->second.look.sameLook(*book)) {
            ++it;
            continue;
        }
        removeChildNode(it->second.node);
        // Deleting the group deletes the image nodes below it, but not their textures, which other
        // books may use.
        delete it->second.node;
        it = m_books.erase(it);
    }
    for (const ShelfSlot& book : books) {
        if (m_books.count(book.index) == 0)
            add(window, book, marks);
    }
    // Has to be last: by now no node is left that points at a texture about to be deleted.
    dropUnusedTextures(marks);
}

void ShelfNode::add(QQuickWindow* window, const ShelfSlot& book, const ShelfMarks& marks)
{
    const auto image = [&](QSGNode* parent, const QImage& picture, QPointF at) {
        QSGImageNode* node = window->createImageNode();
        node->setTexture(texture(window, picture));
        node->setRect(QRectF(at, picture.deviceIndependentSize()));
        // Drawn one to one on whole pixels: copied as they are, never filtered.
        node->setFiltering(QSGTexture::Nearest);
        parent->appendChildNode(node);
    };
    // Children are drawn in the order they are added, so the picture covers the card, and the
    // border, check and ring lie above both.
    auto* group = new QSGNode;
    image(group, book.cover, book.at + BookArtwork::coverOrigin());
    if (!book.picture.isNull()) {
        // The opacity applies only to nodes below this one; the card underneath stays solid while
        // the picture appears.
        auto* fade = new QSGOpacityNode;
        fade->setOpacity(book.pictureOpacity);
        group->appendChildNode(fade);
        image(fade, book.picture, book.at + BookArtwork::coverOrigin());
    }
    if (book.selected)
        image(group, marks.border(), book.at);
    if (!book.check.isNull())
        image(group, book.check, book.at + ShelfMarks::checkOrigin());
    if (book.ring)
        image(group, marks.ring(), book.at + ShelfMarks::ringOrigin());
    if (!book.caption.isNull())
        image(group, book.caption, book.at + QPointF(0.0, BookArtwork::kCaptionTop));
    appendChildNode(group);
    m_books.emplace(book.index, Group{group, book});
}

void ShelfNode::dropUnusedTextures(const ShelfMarks& marks)
{
    // Textures of images no longer drawn go: one comes back as a copy of its image, the cache keeps those.
    QSet<qint64> live{marks.border().cacheKey(), marks.ring().cacheKey()};
    for (const auto& [index, group] : m_books) {
        for (const QImage* drawn : {&group.look.cover, &group.look.picture, &group.look.caption, &group.look.check})
            live.insert(drawn->cacheKey());
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (live.contains(it.key())) {
            ++it;
        } else {
            delete it.value();
            it = m_textures.erase(it);
        }
    }
}
