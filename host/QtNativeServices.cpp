#include "QtNativeServices.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

namespace {

QString nameFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (const QString& ext : filter.extensions)
        patterns << QStringLiteral("*.") + ext;
    return QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(QLatin1Char(' ')));
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

QCoro::Task<QStringList> QtNativeServices::openFiles(const QString& title, const FileFilter& filter,
                                                     bool allowMultiple)
{
    // An open (not exec'd) dialog keeps the event loop ours while the user chooses.
    auto* dialog = new QFileDialog(nullptr, title, documentsFolder(), nameFilter(filter));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard || result != QDialog::Accepted)
        co_return QStringList{};
    co_return guard->selectedFiles();
}

QCoro::Task<std::optional<QString>> QtNativeServices::saveFile(const QString& title, const QString& suggestedName,
                                                               const FileFilter& filter)
{
    auto* dialog = new QFileDialog(nullptr, title, documentsFolder() + QLatin1Char('/') + suggestedName,
                                   nameFilter(filter));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard || result != QDialog::Accepted || guard->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return guard->selectedFiles().constFirst();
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
