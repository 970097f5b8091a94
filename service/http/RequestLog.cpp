#include "RequestLog.h"

#include "DataDirectory.h"
#include "ServiceLog.h"


RequestLog& RequestLog::current()
{
    thread_local RequestLog record;
    return record;
}

void RequestLog::begin(const std::string& proxyId)
{
    m_start = Clock::now();
    m_id = acceptableId(proxyId).value_or(QString());
    if (m_id.isEmpty())
        m_id = DataDirectory::newId().left(16);
}

const QString& RequestLog::id()
{
    if (m_id.isEmpty())
        m_id = DataDirectory::newId().left(16);
    return m_id;
}

void RequestLog::setDocument(const QString& kind, qint64 bytes)
{
    // "Word document" becomes word_document: one word in the log and in metric labels.
    m_kind = kind.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    m_bytes = bytes;
}

QString RequestLog::result(int status) const
{
    if (!m_result.isEmpty())
        return m_result;
    if (status >= 200 && status < 300)
        return QStringLiteral("created");
    if (status >= 400 && status < 500)
        return QStringLiteral("refused");
    return QStringLiteral("failed");
}

double RequestLog::seconds() const
{
    return m_start ? std::chrono::duration<double>(Clock::now() - *m_start).count() : 0.0;
}

QString RequestLog::line(const std::string& method, const std::string& path, int status) const
{
    // A request refused while its first line was read has neither method nor path.
    const auto field = [](const std::string& value) {
        return value.empty() ? QStringLiteral("-") : ServiceLog::quoted(QString::fromStdString(value));
    };
    QString text = QStringLiteral("id=%1 %2 %3 status=%4").arg(m_id, field(method), field(path)).arg(status);
    if (!m_kind.isEmpty())
        text += QStringLiteral(" kind=") + ServiceLog::quoted(m_kind);
    if (m_bytes >= 0)
        text += QStringLiteral(" bytes=%1").arg(m_bytes);
    if (m_pages > 0)
        text += QStringLiteral(" pages=%1").arg(m_pages);
    if (m_start)
        text += QStringLiteral(" ms=%1").arg(qint64(seconds() * 1000.0));
    if (!m_result.isEmpty())
        text += QStringLiteral(" result=") + m_result;
    if (status >= 400 && !m_cause.isEmpty()) {
        QString cause = m_cause;
        // Messages may name the file; the administrator needs the cause, not
        // the pupil's file. Only the whole name is taken out: its bare stem may
        // be a word of the message itself ("long.pdf" is "too long").
        if (m_fileName.size() > 1)
            cause.replace(m_fileName, QStringLiteral("<file>"));
        text += QStringLiteral(" cause=") + ServiceLog::quoted(cause);
    }
    return text;
}

std::optional<QString> RequestLog::acceptableId(const std::string& proxyId)
{
    if (proxyId.empty() || proxyId.size() > 64)
        return std::nullopt;
    for (const char c : proxyId) {
        const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!fits)
            return std::nullopt;
    }
    return QString::fromStdString(proxyId);
}
