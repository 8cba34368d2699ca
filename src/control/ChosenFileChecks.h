#pragma once

#include <QString>

// The checks a file named on the command line passes, the ones the window makes of a chosen file before it is
// used: each returns why the file is refused, or an empty text. Only regular files are opened, without waiting
// (openRegularFile), and no file is read whole.

// A sound file: a regular file that opens, WAV or MP3 by its first bytes, and a WAV file's chunks as the sound
// library needs them (soundFileProblem). The sound library itself opens it when the window arms it.
QString chosenSoundFileProblem(const QString& path);

// A picture: one of the kinds shown, by its extension (pictureKindOf), in a regular file that opens. Its
// content is read when it is shown, as for a picture chosen in the window.
QString chosenPictureProblem(const QString& path);

// A program, or any other file to start at zero: a regular file, as the window's file dialog chooses.
QString chosenProgramProblem(const QString& path);

// The full path of a program named on the command line: a path as it is (from the working folder when
// relative); a bare name as a file in the working folder, else the command of that name on PATH; else the
// name itself, which the check then refuses.
QString programPath(const QString& named);
