#pragma once

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// @brief Shows a file in the desktop's file manager or opens it with its
/// default application. Both never fail towards their caller: a failure of
/// either is swallowed.
class FileActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static FileActions* create(QQmlEngine*, QJSEngine*);
    static FileActions& instance();

    /// Asks the file manager to show path selected (org.freedesktop.FileManager1
    /// ShowItems on the session bus); when no file manager answers, opens the
    /// folder that holds path instead. No shell is involved. True when either
    /// showed it, false when neither could.
    static QCoro::Task<bool> revealInFileManager(QString path);
    /// Opens path with the application the system associates with it.
    static QCoro::Task<void> openWithDefaultApp(QString path);

    /// @brief openWithDefaultApp() for QML; resolves when done.
    Q_INVOKABLE QCoro::QmlTask open(const QString& path);

    /// How long the file manager may take to answer before the folder is opened instead.
    static constexpr int kShowItemsTimeoutMs = 10000;

private:
    FileActions() = default;
};
