#pragma once

#include <QLoggingCategory>

// One category per area, so that an administrator can quieten one with
// QT_LOGGING_RULES (for example "larkmoor.arcd.request.info=false").
Q_DECLARE_LOGGING_CATEGORY(lcArcdService)
Q_DECLARE_LOGGING_CATEGORY(lcArcdRequest)
Q_DECLARE_LOGGING_CATEGORY(lcArcdStorage)
Q_DECLARE_LOGGING_CATEGORY(lcArcdConversion)

/// @brief Where the service's log goes: one line per message on standard
/// error, which systemd hands to the journal. Under the journal each line
/// starts with its syslog priority, so warnings show as warnings there.
class ServiceLog {
public:
    /// Makes every qDebug/qInfo/qWarning of the process such a line.
    static void install();
    /// A value for a log line: as it is when it is one plain word, else in
    /// double quotes with quotes, backslashes and line breaks escaped, so that
    /// outside text can never start a line of its own.
    [[nodiscard]] static QString quoted(const QString& value);
};
