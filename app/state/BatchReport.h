#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// @brief What became of the files of one batch, counted as each ends: once
/// all have, which of them failed, in the batch's order.
class BatchReport {
public:
    /// One failed file of the batch.
    struct Failure {
        /// Its place in the batch.
        int index = 0;
        /// Its queued file's id.
        QString id;
        QString name;

        bool operator==(const Failure&) const = default;
    };

    explicit BatchReport(int total);

    /// The file at index ended, failed or not; id is its queued file's.
    void fileEnded(int index, const QString& id, const QString& name, bool failed);
    /// Whether every file of the batch has ended.
    [[nodiscard]] bool complete() const { return m_ended >= m_total; }
    [[nodiscard]] int total() const { return m_total; }
    /// The failed files, in the batch's order.
    [[nodiscard]] QList<Failure> failures() const;

    /// "2 of 22 documents could not be arced: mom-intro.odt, source2e.pdf";
    /// past kNamesShown names, the rest are counted ("…, and 4 more").
    [[nodiscard]] static QString message(const QStringList& failedNames, int total);
    static constexpr int kNamesShown = 3;

private:
    int m_total = 0;
    int m_ended = 0;
    QList<Failure> m_failures;
};
