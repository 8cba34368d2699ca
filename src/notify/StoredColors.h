#pragma once

#include "settings/StoredColor.h"

#include <QColor>
#include <QPalette>

// The colour a stored colour stands for: a plain colour as it is, a system colour as the palette's
// colour of the same role (window text, button face, highlight, ...); an unknown system colour is black.
QColor colorOf(StoredColor stored, const QPalette& palette);

// The stored form of a colour chosen by the user: `kept` when `chosen` is the colour it stands for (so a
// system colour stays one), else the plain colour.
StoredColor storedColorOf(const QColor& chosen, StoredColor kept, const QPalette& palette);
