#pragma once

#include "PageWord.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class ArcedDocument;

/// @brief The reading screen's arced PDF: opened, drawn and its words read
/// on workers, the pages nearest the one in view drawn first, and only a few
/// drawn pages kept.
class ReadingDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Absolute path of the arced PDF; setting it opens the document.
    Q_PROPERTY(QString pdfPath READ pdfPath WRITE setPdfPath NOTIFY pdfPathChanged)
    /// @brief The page at the top of the view: drawn first, kept longest.
    Q_PROPERTY(int visiblePage READ visiblePage WRITE setVisiblePage NOTIFY visiblePageChanged)
    /// @brief Pages of the document; 0 until it is open.
    Q_PROPERTY(int pageCount READ pageCount NOTIFY stateChanged)
    /// @brief True once the document could not be opened.
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)

public:
    /// Drawn pages kept at once: the view's few and their neighbours.
    static constexpr int kCachedPages = 6;

    explicit ReadingDocument(QObject* parent = nullptr);
    ~ReadingDocument() override;

    [[nodiscard]] QString pdfPath() const { return m_pdfPath; }
    void setPdfPath(const QString& path);
    [[nodiscard]] int visiblePage() const { return m_visiblePage; }
    void setVisiblePage(int page);
    [[nodiscard]] int pageCount() const;
    [[nodiscard]] bool failed() const { return m_failed; }

    /// @brief Height over width of a page (US Letter until the document is open).
    Q_INVOKABLE double pageAspect(int page) const;
    /// The page as last drawn (null until it is), and a request to draw it
    /// widthPx wide when it is not drawn at that width.
    [[nodiscard]] QImage image(int page, int widthPx);
    /// Pages drawn and kept now.
    [[nodiscard]] int cachedPages() const { return int(m_images.size()); }
    /// The page's words with their places; empty for a page without a text layer.
    QCoro::Task<std::vector<PageWord>> words(int page);
    /// The open document, for work done on workers; null until open.
    [[nodiscard]] std::shared_ptr<ArcedDocument> document() const { return m_document; }

signals:
    void pdfPathChanged();
    void visiblePageChanged();
    void stateChanged();
    /// A page has been drawn anew.
    void pageRendered(int page);

private:
    QCoro::Task<void> openDocument(QString path);
    QCoro::Task<void> renderQueued();
    void evict();

    QString m_pdfPath;
    std::shared_ptr<ArcedDocument> m_document;
    bool m_failed = false;
    int m_visiblePage = 0;
    std::map<int, QImage> m_images;
    std::map<int, int> m_wanted; // page -> width asked for
    std::map<int, std::vector<PageWord>> m_words;
    bool m_rendering = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
