#pragma once

#include <QFile>

// A figure of this process's memory from /proc/self/status ("VmHWM:", "VmRSS:"), in KiB; -1 when it
// cannot be read.
inline long processMemoryKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return -1;
}

// The peak resident memory of this process, in KiB, since it started or since resetPeakMemory(); -1 when
// it cannot be read.
inline long peakMemoryKiB() { return processMemoryKiB("VmHWM:"); }

// The resident memory of this process now, in KiB; -1 when it cannot be read.
inline long residentMemoryKiB() { return processMemoryKiB("VmRSS:"); }

// Starts the peak anew from the memory in use now, so that an earlier peak does not hide a later one.
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
