#include "QueuedFile.h"

#include <cmath>

namespace {
// value rounded to `tenths ? 1 : 0` decimals, halves away from zero. Sizes
// divided by 1024 are exact binary fractions, so value * 10 is exact too and
// std::llround sees true halves.
QString rounded(double value, bool tenths)
{
    if (!tenths)
        return QString::number(std::llround(value));
    const long long scaled = std::llround(value * 10.0);
    return QStringLiteral("%1.%2").arg(scaled / 10).arg(scaled % 10);
}
} // namespace

QString statusName(QueuedFileStatus status)
{
    switch (status) {
    case QueuedFileStatus::processing:
        return QStringLiteral("processing");
    case QueuedFileStatus::done:
        return QStringLiteral("done");
    case QueuedFileStatus::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString QueuedFile::sizeLabelFor(qint64 sizeBytes)
{
    if (sizeBytes < 1024)
        return QString::number(sizeBytes) + QStringLiteral(" B");
    const double kilobytes = static_cast<double>(sizeBytes) / 1024.0;
    if (kilobytes >= 1024.0)
        return rounded(kilobytes / 1024.0, true) + QStringLiteral(" MB");
    if (kilobytes < 10.0)
        return rounded(kilobytes, true) + QStringLiteral(" KB");
    return rounded(kilobytes, false) + QStringLiteral(" KB");
}

QString QueuedFile::typeLabel() const
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("FILE");
    return name.mid(dot + 1).toUpper();
}
