/*
 * Saves a copy of a stored PDF where the user chooses, or opens it. saveCopy() is one coroutine:
 * it fetches the last folder, shows the dialog, copies in the background, then remembers the
 * folder and reveals the file. It is static and takes its strings by value, so it depends on no
 * object that could go away while it waits.
 */
#include "CompareActions.h"

#include "Background.h"
#include "FileActions.h"
#include "MessageBar.h"
#include "NativeServices.h"
#include "SaveFolderRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {
// Copies through a temporary file that replaces the target only once the
// copy is complete, so a failed copy leaves an earlier file there untouched.
bool copyReplacing(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        // read() gives an empty array at the end of the file as well as on an error, so error()
        // has to tell the two apart.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return false;
        // Returning before commit() makes QSaveFile discard its temporary file.
        if (target.write(chunk) != chunk.size())
            return false;
    }
    return target.commit();
}
} // namespace

CompareActions::CompareActions(QObject* parent)
    : QObject(parent)
{
}

void CompareActions::setPdfPath(const QString& path)
{
    if (path == m_pdfPath)
        return;
    m_pdfPath = path;
    emit pdfPathChanged();
}

void CompareActions::setDocumentId(const QString& id)
{
    if (id == m_documentId)
        return;
    m_documentId = id;
    emit documentIdChanged();
}

QString CompareActions::suggestedName(const QString& documentId)
{
    return QStringLiteral("larkmoor-arc-") + documentId + QStringLiteral(".pdf");
}

FileFilter CompareActions::saveFilter()
{
    return {QStringLiteral("PDF document"), {QStringLiteral("pdf")}};
}

QCoro::Task<CompareActions::SaveOutcome> CompareActions::saveCopy(QString pdfPath, QString documentId)
{
    std::optional<QString> target;
    // The dialog starts where the user saved last.
    const QString folder = co_await SaveFolderRepository::instance().lastFolder();
    // Missing native services and a dialog that throws both end with this flag false, so they
    // share one message and outcome below. The catch block only records the failure.
    bool dialogShown = NativeServices::isInstalled();
    if (dialogShown) {
        try {
            target = co_await NativeServices::instance().saveFileIn(folder, QStringLiteral("Save your arc"),
                                                                    suggestedName(documentId), saveFilter());
        } catch (const std::exception& e) {
            qCWarning(lcPlatform) << "the save dialog could not be shown -" << e.what();
            dialogShown = false;
        }
    }
    if (!dialogShown) {
        MessageBar::instance().show(kDialogUnavailableMessage);
        co_return SaveOutcome::DialogUnavailable;
    }
    // Cancelling shows no message and leaves the remembered folder as it was.
    if (!target || target->isEmpty())
        co_return SaveOutcome::Cancelled;

    const QString destination = *target;
    // The job holds its own copies of both paths, since it runs while this coroutine is suspended.
    auto job = [pdfPath, destination] { return copyReplacing(pdfPath, destination); };
    if (!co_await runInBackground(std::move(job))) {
        MessageBar::instance().show(kCopyFailedMessage);
        co_return SaveOutcome::CopyFailed;
    }
    const QString saved = savedMessage(destination);
    MessageBar::instance().show(saved);
    // Reached only after a successful copy, so a folder where the copy failed is not remembered.
    co_await SaveFolderRepository::instance().remember(QFileInfo(destination).absolutePath());
    // The file is in place by now, so a failed reveal only lengthens the message; the outcome
    // stays Saved.
    if (!co_await FileActions::revealInFileManager(destination))
        MessageBar::instance().show(saved + QStringLiteral(". ") + kNotRevealedMessage);
    co_return SaveOutcome::Saved;
}

QString CompareActions::savedMessage(const QString& destination)
{
    const QFileInfo saved(destination);
    return QStringLiteral("Saved to %1/%2").arg(saved.absoluteDir().dirName(), saved.fileName());
}

QCoro::QmlTask CompareActions::save()
{
    // The strings are passed as parameters, which live in the coroutine's frame. Captures would
    // live in the lambda object, which is gone once save() returns.
    auto task = [](QString path, QString id) -> QCoro::Task<int> {
        co_return static_cast<int>(co_await saveCopy(std::move(path), std::move(id)));
    };
    return task(m_pdfPath, m_documentId);
}

QCoro::QmlTask CompareActions::open()
{
    return FileActions::openWithDefaultApp(m_pdfPath);
}
