/*
 * Formats the process's Qt messages as single lines on standard error and quotes outside values
 * for use in them. install() sets the journal flag and the buffering before it installs
 * writeLine(), which then runs on whichever thread logs. writeLine() turns only newlines into
 * spaces; callers pass outside text through quoted() to have the rest escaped.
 */
#include "ServiceLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcArcdService, "larkmoor.arcd.service")
Q_LOGGING_CATEGORY(lcArcdRequest, "larkmoor.arcd.request")
Q_LOGGING_CATEGORY(lcArcdStorage, "larkmoor.arcd.storage")
Q_LOGGING_CATEGORY(lcArcdConversion, "larkmoor.arcd.conversion")

namespace {

// Written once by install() before the handler is in place and only read afterwards, so it has no
// lock.
bool s_journal = false;

// The numbers are syslog levels, where a lower one is more severe.
const char* priorityOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "<7>";
    case QtInfoMsg:
        return "<6>";
    case QtWarningMsg:
        return "<4>";
    case QtCriticalMsg:
        return "<3>";
    case QtFatalMsg:
        return "<2>";
    }
    return "";
}

void writeLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QByteArray line;
    if (s_journal)
        line += priorityOf(type);
    line += context.category ? context.category : "default";
    line += ": ";
    // A library's message of several lines stays one line of the log.
    line += QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8();
    line += '\n';
    // One write per line: lines of several threads never interleave.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void ServiceLog::install()
{
    // systemd sets JOURNAL_STREAM when standard error is the journal.
    s_journal = qEnvironmentVariableIsSet("JOURNAL_STREAM");
    // Line buffering lets a whole line collect before it goes out.
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    qInstallMessageHandler(writeLine);
}

QString ServiceLog::quoted(const QString& value)
{
    // An empty value is not plain: it is written as "" so that it stays visible in the line.
    const bool plain = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
        return c.isLetterOrNumber() || QStringLiteral("._-/:+,").contains(c);
    });
    if (plain)
        return value;
    QString out = QStringLiteral("\"");
    // Backslashes are escaped along with quotes, so a value ending in one cannot swallow the
    // closing quote: a"b becomes "a\"b".
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out + QLatin1Char('"');
}
