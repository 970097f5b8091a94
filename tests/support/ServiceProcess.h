#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

/// The real larkmoor-arcd on a loopback port with a fresh data folder.
class ServiceProcess {
public:
    explicit ServiceProcess(QStringList extraArguments = {});
    ~ServiceProcess();

    /// Starts the service and waits, serving events, until it says it is listening.
    /// The first start takes a free port; a start after stop() takes the same port
    /// again with the same data folder, as a service that was away and came back.
    bool start();
    void stop();
    /// From the next start: the service's standard error (its log) goes to this file.
    void logTo(const QString& path) { m_errorLog = path; }

    [[nodiscard]] int port() const { return m_port; }
    /// The running service's process id, 0 when it is not running.
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }
    [[nodiscard]] QUrl url(const QString& path = {}) const;
    [[nodiscard]] QString dataDir() const { return m_data.path(); }
    /// Names of the files in the data folder's uploads/ (in-flight uploads and results).
    [[nodiscard]] QStringList uploadFiles() const;

    /// larkmoor-arcd in LARKMOOR_BIN_DIR (set by CTest), else next to the test's build tree.
    [[nodiscard]] static QString program();
    /// Whether program() is there to run; tests that only use the service skip without it.
    [[nodiscard]] static bool available();

private:
    QStringList m_arguments;
    QTemporaryDir m_data;
    QProcess m_process;
    int m_port = 0;
    QString m_errorLog;
};
