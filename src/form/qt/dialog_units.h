#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>

namespace tamblin::form {

// Pixels per dialog base unit in one font: across, the average width of the 52 letters A-Z and
// a-z, rounded as (width of the 52 letters / 26 + 1) / 2; down, the font's line height. A dialog
// unit is a quarter of the first and an eighth of the second, so a table laid out in one font
// keeps its proportions in any other.
struct DialogBaseUnits {
  int x;
  int y;
};

DialogBaseUnits BaseUnitsFor(const QFont& font);

// Dialog units to pixels, each value rounded to the nearest pixel.
int DialogXToPixels(int x, const DialogBaseUnits& units);
int DialogYToPixels(int y, const DialogBaseUnits& units);
QRect MapDialogRect(int x, int y, int width, int height, const DialogBaseUnits& units);

}  // namespace tamblin::form
