/*
 * Counts the files of a batch as they end and keeps the failed ones in the order they ended; only
 * a request for them sorts a copy by batch index.
 */
#include "BatchReport.h"

#include <algorithm>

BatchReport::BatchReport(int total)
    : m_total(total)
{
}

void BatchReport::fileEnded(int index, const QString& id, const QString& name, bool failed)
{
    ++m_ended;
    if (failed)
        m_failures.append({index, id, name});
}

QList<BatchReport::Failure> BatchReport::failures() const
{
    QList<Failure> sorted = m_failures;
    std::sort(sorted.begin(), sorted.end(), [](const Failure& a, const Failure& b) { return a.index < b.index; });
    return sorted;
}

QString BatchReport::message(const QStringList& failedNames, int total)
{
    const qsizetype failed = failedNames.size();
    // With 5 failures, 3 names are joined and ", and 2 more" follows; with exactly 3, nothing is
    // added.
    QString names = failedNames.mid(0, kNamesShown).join(QStringLiteral(", "));
    if (failed > kNamesShown)
        names += QStringLiteral(", and %1 more").arg(failed - kNamesShown);
    const QString documents = total == 1 ? QStringLiteral("document") : QStringLiteral("documents");
    return QStringLiteral("%1 of %2 %3 could not be arced: %4").arg(failed).arg(total).arg(documents, names);
}
