#pragma once

#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// @brief Decides what a preview picture is loaded from: the copy kept beside
/// the document's PDF when there is one, else the service's address while it
/// is allowed (PreviewAddress), else nothing (the screen's fallback).
///
/// QML binds an Image's source to url. The stored copies are looked for on a
/// worker; pending is true until that answer is in.
class PreviewSource : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// @brief The stored PDF's path; empty when there is none (no stored copies then).
    Q_PROPERTY(QString pdfPath READ pdfPath WRITE setPdfPath NOTIFY inputChanged)
    /// @brief The arced preview's address from the service; empty for none.
    Q_PROPERTY(QString previewUrl READ previewUrl WRITE setPreviewUrl NOTIFY inputChanged)
    /// @brief The original's preview address from the service; empty for none.
    Q_PROPERTY(QString originalPreviewUrl READ originalPreviewUrl WRITE setOriginalPreviewUrl NOTIFY inputChanged)
    /// @brief Which pictures may show, in order of preference.
    Q_PROPERTY(Choice choice READ choice WRITE setChoice NOTIFY inputChanged)
    /// @brief What to load; empty for nothing.
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
    /// @brief True while the stored copies are looked for.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    enum class Choice { Arced, Original, ArcedElseOriginal };
    Q_ENUM(Choice)

    /// One picture that may show: whether its copy is stored, where, and its address.
    struct Candidate {
        QString storedPath;
        bool stored = false;
        QString address;

        bool operator==(const Candidate&) const = default;
    };

    /// @param serviceUrl the conversion service whose addresses may be loaded.
    explicit PreviewSource(QObject* parent = nullptr);
    PreviewSource(QUrl serviceUrl, QObject* parent = nullptr);

    /// The first candidate that can show: its stored copy, else its allowed address.
    [[nodiscard]] static QUrl choose(const QList<Candidate>& candidates, const QUrl& serviceUrl);

    [[nodiscard]] QString pdfPath() const { return m_pdfPath; }
    void setPdfPath(const QString& path);
    [[nodiscard]] QString previewUrl() const { return m_previewUrl; }
    void setPreviewUrl(const QString& address);
    [[nodiscard]] QString originalPreviewUrl() const { return m_originalPreviewUrl; }
    void setOriginalPreviewUrl(const QString& address);
    [[nodiscard]] Choice choice() const { return m_choice; }
    void setChoice(Choice choice);
    [[nodiscard]] QUrl url() const { return m_url; }
    [[nodiscard]] bool pending() const { return m_pending; }

    /// Built by QML: nothing is decided until every input is set.
    void classBegin() override;
    void componentComplete() override;

signals:
    void inputChanged();
    void urlChanged();
    void pendingChanged();

private:
    [[nodiscard]] QList<Candidate> candidates() const;
    void resolve();
    void settle(const QUrl& url);

    QUrl m_serviceUrl;
    QString m_pdfPath;
    QString m_previewUrl;
    QString m_originalPreviewUrl;
    Choice m_choice = Choice::Arced;
    bool m_building = false;
    QUrl m_url;
    bool m_pending = false;
    quint64 m_generation = 0;
};
