#pragma once

#include <QByteArray>

class QNetworkReply;

/// @brief Collects a reply's body in memory as it arrives, up to a limit.
///
/// Answers that are read whole (error texts, the update notice, preview
/// pictures) are small; one that grows past its limit is cut off at once by
/// aborting the reply, so a faulty service cannot fill the memory.
class LimitedBody {
public:
    explicit LimitedBody(qint64 limit);

    /// Starts collecting reply's body; keep this object until the reply has finished.
    void collect(QNetworkReply* reply);

    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }
    /// True when the body grew past the limit and the reply was aborted.
    [[nodiscard]] bool exceeded() const { return m_exceeded; }
    [[nodiscard]] qint64 limit() const { return m_limit; }

    /// How much of an answer that is read whole may arrive: a few hundred KB.
    static constexpr qint64 kAnswerLimit = 256 * 1024;

private:
    void take(QNetworkReply* reply);

    qint64 m_limit;
    QByteArray m_bytes;
    bool m_exceeded = false;
};
