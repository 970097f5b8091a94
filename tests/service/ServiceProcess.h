#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

/// The real larkmoor-arcd on a free loopback port with a fresh data folder.
class ServiceProcess {
public:
    explicit ServiceProcess(QStringList extraArguments = {});
    ~ServiceProcess();

    /// Starts the service; true once it says it is listening.
    bool start();
    void stop();

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QUrl url(const QString& path) const;
    [[nodiscard]] QString dataDir() const { return m_data.path(); }
    /// Names of the files in the data folder's uploads/ (in-flight uploads and results).
    [[nodiscard]] QStringList uploadFiles() const;
    [[nodiscard]] QStringList previewFiles() const;
    [[nodiscard]] QProcess& process() { return m_process; }

    /// larkmoor-arcd in LARKMOOR_BIN_DIR (set by CTest), else next to the test's build tree.
    [[nodiscard]] static QString program();

private:
    QStringList m_arguments;
    QTemporaryDir m_data;
    QProcess m_process;
    int m_port = 0;
};
