#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

/// For the benchmarks: a memory figure of a running process as /proc
/// reports it, in MB; field "VmRSS" (resident now) or "VmHWM" (peak resident).
inline double processMemoryMb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QRegularExpression line(QStringLiteral(R"(%1:\s+(\d+) kB)").arg(QLatin1String(field)));
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
}
