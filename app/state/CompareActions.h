#pragma once

#include "NativeServices.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// @brief What the compare screen's buttons do with its arced PDF: open it
/// with the default application, or save a copy where the user chooses and
/// show it in the file manager.
class CompareActions : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// @brief Absolute path of the stored arced PDF.
    Q_PROPERTY(QString pdfPath READ pdfPath WRITE setPdfPath NOTIFY pdfPathChanged)
    /// @brief The service's id of the document, part of the suggested file name.
    Q_PROPERTY(QString documentId READ documentId WRITE setDocumentId NOTIFY documentIdChanged)

public:
    /// How a save ended.
    enum class SaveOutcome { Saved, Cancelled, DialogUnavailable, CopyFailed };
    Q_ENUM(SaveOutcome)

    static inline const QString kDialogUnavailableMessage = QStringLiteral(
        "Saving isn't available here. Your arc is still in the library \u2014 try Open instead.");
    static inline const QString kCopyFailedMessage =
        QStringLiteral("We couldn't save the file just now. Your arc is still here. Try Open instead.");

    /// Added to the saved message when no file manager could show the copy.
    static inline const QString kNotRevealedMessage =
        QStringLiteral("No file manager could open its folder here.");

    explicit CompareActions(QObject* parent = nullptr);

    /// "Saved to Class 4B arcs/larkmoor-arc-abc123.pdf": the folder's name and the file's.
    [[nodiscard]] static QString savedMessage(const QString& destination);

    /// "larkmoor-arc-<documentId>.pdf".
    [[nodiscard]] static QString suggestedName(const QString& documentId);
    /// The save dialog's one type: "PDF document (*.pdf)".
    [[nodiscard]] static FileFilter saveFilter();
    /// Asks where to save (starting where the last save went), copies the PDF
    /// there (replacing what is there), says where in the message bar and
    /// reveals the copy; a failure shows its message in the message bar.
    static QCoro::Task<SaveOutcome> saveCopy(QString pdfPath, QString documentId);

    /// @brief saveCopy() of this screen's PDF; resolves with the SaveOutcome.
    Q_INVOKABLE QCoro::QmlTask save();
    /// @brief Opens the PDF with the default application.
    Q_INVOKABLE QCoro::QmlTask open();

    [[nodiscard]] QString pdfPath() const { return m_pdfPath; }
    void setPdfPath(const QString& path);
    [[nodiscard]] QString documentId() const { return m_documentId; }
    void setDocumentId(const QString& id);

signals:
    void pdfPathChanged();
    void documentIdChanged();

private:
    QString m_pdfPath;
    QString m_documentId;
};
