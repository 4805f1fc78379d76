#pragma once

// The blend arithmetic written out again, apart from the product code, from its published
// definitions: the 8-bit rounding a * b / 255 ~ ((t >> 8) + t) >> 8 with t = a * b + 128, the
// rounded quotient, the separable formulas per channel, the compositing formulas of the HSL
// modes in doubles, straight-alpha "over", and the default blending that mixes normal and the
// mode by the backdrop's alpha. The tests compare the product's pixels with these.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tamblin::test {

struct RefPixel {
  int r, g, b, a;
};

inline int RefMul(int a, int b) {
  const int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// 255 * a / b rounded half up (b > 0).
inline int RefScaledQuotient(int a, int b) { return (2 * 255 * a + b) / (2 * b); }

// One channel of a separable mode: backdrop b, source s, both 0 .. 255. Mode numbers as stored.
inline int RefChannel(int mode, int b, int s) {
  switch (mode) {
    case 1:
      return RefMul(b, s);
    case 2:
      return b + s - RefMul(b, s);
    case 3:  // overlay: hard light with the layers swapped
      return b < 128 ? RefMul(s, 2 * b) : s + (2 * b - 255) - RefMul(s, 2 * b - 255);
    case 4:
      return b < s ? b : s;
    case 5:
      return b > s ? b : s;
    case 6:
      if (b == 0) return 0;
      if (s == 255 || b >= 255 - s) return 255;
      return RefScaledQuotient(b, 255 - s);
    case 7:
      if (b == 255) return 255;
      if (255 - b >= s) return 0;
      return 255 - RefScaledQuotient(255 - b, s);
    case 8:
      return s < 128 ? RefMul(b, 2 * s) : b + (2 * s - 255) - RefMul(b, 2 * s - 255);
    case 9: {
      const double bb = b / 255.0, ss = s / 255.0;
      double result;
      if (ss <= 0.5) {
        result = bb - (1.0 - 2.0 * ss) * bb * (1.0 - bb);
      } else {
        const double d = bb <= 0.25 ? ((16 * bb - 12) * bb + 4) * bb : std::sqrt(bb);
        result = bb + (2.0 * ss - 1.0) * (d - bb);
      }
      return static_cast<int>(result * 255 + 0.5);
    }
    case 10:
      return b > s ? b - s : s - b;
    case 11:
      return b + s - 2 * RefMul(b, s);
    case 16:
      return std::min(255, b + s);
    case 17:
      return std::max(0, b - s);
    case 18:
      if (b == 0) return 0;
      if (b >= s) return 255;
      return RefScaledQuotient(b, s);
    default:
      return s;
  }
}

struct RefColour {
  double c[3];
};

inline double RefLum(const RefColour& x) { return 0.3 * x.c[0] + 0.59 * x.c[1] + 0.11 * x.c[2]; }
inline double RefSat(const RefColour& x) {
  return std::max({x.c[0], x.c[1], x.c[2]}) - std::min({x.c[0], x.c[1], x.c[2]});
}

inline RefColour RefClip(RefColour x) {
  const double l = RefLum(x);
  const double low = std::min({x.c[0], x.c[1], x.c[2]});
  const double high = std::max({x.c[0], x.c[1], x.c[2]});
  if (low < 0) {
    for (double& v : x.c) v = l + (((v - l) * l) / (l - low));
  }
  if (high > 1) {
    for (double& v : x.c) v = l + (((v - l) * (1 - l)) / (high - l));
  }
  return x;
}

inline RefColour RefSetLum(RefColour x, double l) {
  const double d = l - RefLum(x);
  for (double& v : x.c) v += d;
  return RefClip(x);
}

inline RefColour RefSetSat(RefColour x, double s) {
  const double low = std::min({x.c[0], x.c[1], x.c[2]});
  const double range = std::max({x.c[0], x.c[1], x.c[2]}) - low;
  for (double& v : x.c) v = range > 0.0 ? ((v - low) * s) / range : 0.0;
  return x;
}

inline RefColour RefToColour(const RefPixel& p) {
  return {{p.r / 255.0, p.g / 255.0, p.b / 255.0}};
}

// Truncated to a byte; the guard covers a value a rounding error below zero.
inline int RefByte(double v) {
  const double scaled = 255.0 * v;
  return scaled > 0.0 ? static_cast<int>(std::min(scaled, 255.0)) : 0;
}

// The mixed colour of a mode before it is drawn over the backdrop (alpha: the source's).
inline RefPixel RefMix(int mode, const RefPixel& b, const RefPixel& s) {
  RefColour out;
  switch (mode) {
    case 12:  // hue: the source's hue with the backdrop's saturation and luminosity
      out = RefSetLum(RefSetSat(RefToColour(s), RefSat(RefToColour(b))), RefLum(RefToColour(b)));
      break;
    case 13:  // saturation: the source's saturation
      out = RefSetLum(RefSetSat(RefToColour(b), RefSat(RefToColour(s))), RefLum(RefToColour(b)));
      break;
    case 14:  // colour: the source's hue and saturation with the backdrop's luminosity
      out = RefSetLum(RefToColour(s), RefLum(RefToColour(b)));
      break;
    case 15:  // luminosity: the source's luminosity
      out = RefSetLum(RefToColour(b), RefLum(RefToColour(s)));
      break;
    default:
      return {RefChannel(mode, b.r, s.r), RefChannel(mode, b.g, s.g), RefChannel(mode, b.b, s.b),
              s.a};
  }
  return {RefByte(out.c[0]), RefByte(out.c[1]), RefByte(out.c[2]), s.a};
}

// Straight-alpha over: the source's alpha scaled by opacity; colours weighted by the share of
// the result's alpha the source brings, the quotient truncated.
inline RefPixel RefOver(const RefPixel& b, const RefPixel& s, int opacity) {
  const int sa = RefMul(s.a, opacity);
  if (b.a == 0) return {s.r, s.g, s.b, sa};
  if (s.a == 0) return b;
  const int ra = sa + b.a - RefMul(b.a, sa);
  return {b.r + (s.r - b.r) * sa / ra, b.g + (s.g - b.g) * sa / ra, b.b + (s.b - b.b) * sa / ra,
          ra};
}

// x moved towards y by t / 255, alpha too; a transparent end lends the other end's colour.
inline RefPixel RefTowards(const RefPixel& x, const RefPixel& y, int t) {
  RefPixel out = x.a == 0   ? y
                 : y.a == 0 ? x
                            : RefPixel{x.r + RefMul(y.r - x.r, t), x.g + RefMul(y.g - x.g, t),
                                       x.b + RefMul(y.b - x.b, t), 0};
  out.a = x.a + RefMul(y.a - x.a, t);
  if (out.a == 0) out.r = out.g = out.b = 0;
  return out;
}

// The whole blend of one pixel, as a frame is composed.
inline RefPixel RefBlend(int mode, const RefPixel& b, const RefPixel& s, int opacity) {
  const RefPixel normal = RefOver(b, s, opacity);
  if (mode == 0 || b.a == 0) return normal;
  const RefPixel moded = RefOver(b, RefMix(mode, b, s), opacity);
  const RefPixel first = RefTowards(normal, moded, b.a);
  return RefTowards(first, moded, RefMul(b.a, RefMul(s.a, opacity)));
}

}  // namespace tamblin::test
