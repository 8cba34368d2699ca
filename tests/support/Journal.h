#pragma once

#include <QStringList>

// One list that several fakes write to, so that a test sees in which order the program used them.
struct Journal {
    QStringList entries;
    static void note(Journal* journal, const QString& entry)
    {
        if (journal)
            journal->entries.append(entry);
    }
};
