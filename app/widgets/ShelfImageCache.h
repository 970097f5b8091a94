#pragma once

#include "BookArtwork.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

class QNetworkAccessManager;

/// @brief The shelf's books as images, made on workers as soon as the shelf
/// knows it will show them, kept for as many books as a few windows hold.
///
/// The shelf says which books it wants, nearest first (want()); the cache
/// makes their images on a pool of its own, a few at a time so that a new
/// wish is served before old ones, fetches a preview picture that is not kept
/// on disk through the network access it is given, and drops the books
/// longest unused beyond its capacity.
class ShelfImageCache : public QObject {
    Q_OBJECT

public:
    explicit ShelfImageCache(QObject* parent = nullptr);
    ~ShelfImageCache() override;

    /// The images of the book id when they are made for face; nullptr otherwise.
    [[nodiscard]] const BookArtwork* find(const QString& id, const BookFace& face) const;
    /// Whether the book's images were asked for and are not in yet.
    [[nodiscard]] bool waiting(const QString& id) const;

    /// These books, nearest first, are the ones to make now; a wish replaces the last.
    void want(const QList<QPair<QString, BookFace>>& books);
    /// Keeps the images of at most capacity books.
    void setCapacity(int capacity);
    /// Where pictures kept by the service are fetched from; nullptr fetches none (the text cover shows).
    void setNetwork(QNetworkAccessManager* network);

signals:
    /// The book id's images are made (or made anew).
    void arrived(const QString& id);

private:
    struct Entry {
        BookFace face;
        std::optional<BookArtwork> art;
        mutable quint64 used = 0; ///< when it was last asked for
    };

    void pump();
    void evict();
    QCoro::Task<> make(QString id, BookFace face);
    QCoro::Task<> fetch(QString id, BookFace face, QUrl url);
    void store(const QString& id, const BookFace& face, BookArtwork art);

    QThreadPool m_pool;
    QHash<QString, Entry> m_entries;
    QList<QPair<QString, BookFace>> m_queue;
    QSet<QString> m_running;
    QPointer<QNetworkAccessManager> m_network;
    mutable quint64 m_clock = 0;
    int m_capacity = 256;
};
