/*
 * Measures a font and scales template coordinates from dialog units to pixels with it.
 */
#include "form/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <cstdint>

namespace tamblin::form {
namespace {

// value * numerator / denominator, rounded half away from zero, in 64 bits so that no
// product can overflow.
int MulDiv(int value, int numerator, int denominator) {
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  // Half is added away from zero: 42 / 4 gives (42 + 2) / 4 = 11, and -42 / 4 gives -11.
  const std::int64_t half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace

DialogBaseUnits BaseUnitsFor(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Dividing by 26 yields twice the average width: 390 pixels give 15, then (15 + 1) / 2 = 8.
  return DialogBaseUnits{(letters / 26 + 1) / 2, metrics.height()};
}

int DialogXToPixels(int x, const DialogBaseUnits& units) { return MulDiv(x, units.x, 4); }

int DialogYToPixels(int y, const DialogBaseUnits& units) { return MulDiv(y, units.y, 8); }

QRect MapDialogRect(int x, int y, int width, int height, const DialogBaseUnits& units) {
  // Edges and sizes are rounded separately: with units.x = 6, x = 1 and width = 1 become 2 and 2,
  // though 2 units together are 3 pixels.
  return QRect(DialogXToPixels(x, units), DialogYToPixels(y, units), DialogXToPixels(width, units),
               DialogYToPixels(height, units));
}

}  // namespace tamblin::form
