#pragma once

#include <QString>
#include <QStringList>

// The picture kinds that can be shown, chosen by the file name's extension.
enum class PictureKind { Jpeg, Bitmap, Icon, EnhancedMetafile, Metafile };

// The extension of a path: the text after its last "." when that comes after the last "/", else "".
QString pictureExtension(const QString& path);

// The kind for the path's extension, compared without regard to letter case. Throws Exception
// "Unknown picture file extension (.<extension>)" for any other extension.
PictureKind pictureKindOf(const QString& path);

// Why the file at `path` is not a picture that can be shown, judged without reading it: an extension not
// in the table, no regular file there, or a header that does not begin as its kind's does (the text
// "Not a bitmap: its header does not match"). Empty when it may be shown.
QString pictureFileProblem(const QString& path);

// The filters of the picture dialog: every picture kind, then one per extension. Each is the shown
// description ("All (*.jpg;*.jpeg;...)", "JPEG Image File (*.jpg)", ...) followed by its patterns in
// parentheses, separated by blanks, which is the form the file dialog matches by.
QStringList pictureFileFilters();
