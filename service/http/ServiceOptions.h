#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// @brief The command-line settings of larkmoor-arcd.
struct ServiceOptions {
    QString host = QStringLiteral("127.0.0.1");
    /// 0 picks a free port (printed at start).
    int port = 8787;
    QString dataDir;
    /// Base of the preview addresses handed out; empty: from the address listened on.
    QString publicUrl;
    int maxUploadMb = 50;
    QString latestVersion;
    std::optional<QString> downloadUrl;
    int retentionHours = 24;
    int requestTimeoutSeconds = 120;
    int workers = 1;
    /// Uploads taken at once, converting or waiting their turn; 0: as many as this machine holds.
    int queue = 0;
    /// Room the data folder's disk keeps free for results and previews; uploads past it are refused.
    int keepFreeMb = 256;
    /// On SIGTERM: how long conversions in hand may take to finish before they are stopped.
    int stopTimeoutSeconds = 60;

    struct Parsed;

    /// Reads arguments (the program name first). ownVersion is the default
    /// latest version; defaultDataDir the default --data-dir.
    [[nodiscard]] static Parsed parse(const QStringList& arguments, const QString& ownVersion,
                                      const QString& defaultDataDir);
};

/// @brief The options, or the text to print and the exit code when the
/// arguments ask for help or are wrong.
struct ServiceOptions::Parsed {
    std::optional<ServiceOptions> options;
    QString message;
    int exitCode = 0;
};
