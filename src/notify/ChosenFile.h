#pragma once

#include <QString>

class QLineEdit;

// A chosen file as its read-only edit shows it: the file name as the text, the full path as the tooltip.
// An empty path leaves the text as it is (the edit's "no file" text) and clears the tooltip.
void showChosenFile(QLineEdit* edit, const QString& path);
