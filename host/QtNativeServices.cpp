#include "QtNativeServices.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>

#include <memory>

namespace {

/// "Documents (*.pdf *.png)"; empty for a filter without extensions, which
/// would otherwise show as a bare "()".
QString nameFilter(const FileFilter& filter)
{
    if (filter.extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString& ext : filter.extensions)
        patterns << QStringLiteral("*.") + ext;
    return QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(QLatin1Char(' ')));
}

/// Shows dialog over the app's window and waits until the user ends it. The
/// dialog stays alive until the caller has read its choice: deleting it on
/// close would take the choice with it before the waiting caller resumes.
QCoro::Task<bool> runDialog(QFileDialog& dialog)
{
    if (QWindow* window = QGuiApplication::focusWindow()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(window);
    }
    // An open (not exec'd) dialog keeps the event loop ours while the user chooses.
    dialog.open();
    const int result = co_await qCoro(&dialog, &QDialog::finished);
    co_return result == QDialog::Accepted;
}

} // namespace

QString QtNativeServices::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QCoro::Task<QStringList> QtNativeServices::openFiles(const QString& title, const FileFilter& filter,
                                                     bool allowMultiple)
{
    const auto dialog = std::make_unique<QFileDialog>(nullptr, title, startFolder(), nameFilter(filter));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // A dialog for files opens a folder rather than choosing it; a button of
    // its own chooses the folder selected, or else the one shown.
    QString folder;
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (allowMultiple && buttons) {
        QPushButton* whole = buttons->addButton(kChooseFolderLabel, QDialogButtonBox::ActionRole);
        whole->setObjectName(QStringLiteral("chooseFolderButton"));
        QFileDialog* shown = dialog.get();
        QObject::connect(whole, &QPushButton::clicked, shown, [shown, &folder] {
            const QStringList selected = shown->selectedFiles();
            const bool oneFolder = selected.size() == 1 && QFileInfo(selected.constFirst()).isDir();
            folder = oneFolder ? selected.constFirst() : shown->directory().absolutePath();
            // done(), not accept(): accept() would open the folder instead.
            static_cast<QDialog*>(shown)->done(QDialog::Accepted);
        });
    }
    if (!co_await runDialog(*dialog))
        co_return QStringList{};
    if (!folder.isEmpty())
        co_return QStringList{folder};
    co_return dialog->selectedFiles();
}

QCoro::Task<std::optional<QString>> QtNativeServices::saveFile(const QString& title, const QString& suggestedName,
                                                               const FileFilter& filter)
{
    return saveFileIn(QString(), title, suggestedName, filter);
}

QCoro::Task<std::optional<QString>> QtNativeServices::saveFileIn(const QString& startFolder, const QString& title,
                                                                 const QString& suggestedName, const FileFilter& filter)
{
    const QString folder = !startFolder.isEmpty() && QDir(startFolder).exists() ? startFolder : this->startFolder();
    const auto dialog = std::make_unique<QFileDialog>(nullptr, title, folder, nameFilter(filter));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without its extension still gets the kind being saved.
    if (!filter.extensions.isEmpty())
        dialog->setDefaultSuffix(filter.extensions.constFirst());
    dialog->selectFile(suggestedName);
    if (!co_await runDialog(*dialog))
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.constFirst();
}

QCoro::Task<bool> QtNativeServices::launch(const QUrl& url)
{
    co_return QDesktopServices::openUrl(url);
}

AppVersionInfo QtNativeServices::versionInfo() const
{
    return {QGuiApplication::applicationDisplayName(), QStringLiteral("com.larkmoor.zivo"),
            QCoreApplication::applicationVersion(), QCoreApplication::applicationVersion()};
}

QSqlDatabase QtNativeServices::openDatabase(const QString& path, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.open();
    return db;
}
