#pragma once

#include <QString>

class QLineEdit;

// A chosen file as its read-only edit shows it: the file name as the text, the full path as the tooltip; no
// file (an empty path) as `noFileText` and no tooltip.
void showChosenFile(QLineEdit* edit, const QString& path, const QString& noFileText);

// A remembered file that is gone or fails its check is not used; why goes to standard error, since start-up
// shows no box.
void reportUnusedRememberedFile(const QString& path, const QString& reason);
