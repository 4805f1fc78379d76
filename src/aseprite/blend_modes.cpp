// Layer blend modes on straight-alpha RGBA pixels.
//
// The arithmetic is the pixel editor's, so that a frame composed here matches the one it shows:
// a * b / 255 is ((t >> 8) + t) >> 8 with t = a * b + 128, a / b scaled to 255 is
// (a * 255 + b / 2) / b, and normal's colour division truncates. The HSL modes (hue,
// saturation, colour, luminosity) use the compositing formulas of Lum, Sat, ClipColor, SetLum
// and SetSat in double precision, the result channels truncated to bytes; soft light is also
// computed in doubles and rounded.
#include "aseprite/blend_modes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamblin::aseprite {

namespace {

int DivUn8(int a, int b) { return (a * 255 + b / 2) / b; }

Rgba Normal(Rgba backdrop, Rgba source, int opacity) {
  if (backdrop.a == 0) {
    return {source.r, source.g, source.b, static_cast<std::uint8_t>(MulUn8(source.a, opacity))};
  }
  if (source.a == 0) return backdrop;
  const int sa = MulUn8(source.a, opacity);
  // ra >= backdrop.a > 0, so the divisions below are safe.
  const int ra = sa + backdrop.a - MulUn8(backdrop.a, sa);
  auto mix = [&](int b, int s) { return static_cast<std::uint8_t>(b + (s - b) * sa / ra); };
  return {mix(backdrop.r, source.r), mix(backdrop.g, source.g), mix(backdrop.b, source.b),
          static_cast<std::uint8_t>(ra)};
}

// Moves `from` towards `to` by `amount`, alpha included; a transparent end gives the other
// end's colour.
Rgba Merge(Rgba from, Rgba to, int amount) {
  int r, g, b;
  if (from.a == 0) {
    r = to.r, g = to.g, b = to.b;
  } else if (to.a == 0) {
    r = from.r, g = from.g, b = from.b;
  } else {
    r = from.r + MulUn8(to.r - from.r, amount);
    g = from.g + MulUn8(to.g - from.g, amount);
    b = from.b + MulUn8(to.b - from.b, amount);
  }
  const int a = from.a + MulUn8(to.a - from.a, amount);
  if (a == 0) r = g = b = 0;
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}

int Multiply(int b, int s) { return MulUn8(b, s); }
int Screen(int b, int s) { return b + s - MulUn8(b, s); }
int HardLight(int b, int s) { return s < 128 ? Multiply(b, s << 1) : Screen(b, (s << 1) - 255); }
int Overlay(int b, int s) { return HardLight(s, b); }
int Darken(int b, int s) { return std::min(b, s); }
int Lighten(int b, int s) { return std::max(b, s); }
int Difference(int b, int s) { return std::abs(b - s); }
int Exclusion(int b, int s) { return b + s - 2 * MulUn8(b, s); }
int Addition(int b, int s) { return std::min(b + s, 255); }
int Subtract(int b, int s) { return std::max(b - s, 0); }

int ColorDodge(int b, int s) {
  if (b == 0) return 0;
  const int rest = 255 - s;
  return b >= rest ? 255 : DivUn8(b, rest);
}

int ColorBurn(int b, int s) {
  if (b == 255) return 255;
  const int rest = 255 - b;
  return rest >= s ? 0 : 255 - DivUn8(rest, s);
}

int Divide(int b, int s) {
  if (b == 0) return 0;
  return b >= s ? 255 : DivUn8(b, s);
}

int SoftLight(int b_byte, int s_byte) {
  const double b = b_byte / 255.0;
  const double s = s_byte / 255.0;
  const double d = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
  const double r = s <= 0.5 ? b - (1.0 - 2.0 * s) * b * (1.0 - b) : b + (2.0 * s - 1.0) * (d - b);
  return static_cast<int>(r * 255 + 0.5);
}

// A separable mode: the channels mixed one by one, then drawn as normal.
template <int (*kChannel)(int, int)>
Rgba Separable(Rgba backdrop, Rgba source, int opacity) {
  const Rgba mixed{static_cast<std::uint8_t>(kChannel(backdrop.r, source.r)),
                   static_cast<std::uint8_t>(kChannel(backdrop.g, source.g)),
                   static_cast<std::uint8_t>(kChannel(backdrop.b, source.b)), source.a};
  return Normal(backdrop, mixed, opacity);
}

struct Colour {
  double r, g, b;
};

double Lum(const Colour& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }
double Sat(const Colour& c) {
  return std::max(c.r, std::max(c.g, c.b)) - std::min(c.r, std::min(c.g, c.b));
}

void ClipColour(Colour& c) {
  const double l = Lum(c);
  const double n = std::min(c.r, std::min(c.g, c.b));
  const double x = std::max(c.r, std::max(c.g, c.b));
  if (n < 0) {
    c.r = l + (((c.r - l) * l) / (l - n));
    c.g = l + (((c.g - l) * l) / (l - n));
    c.b = l + (((c.b - l) * l) / (l - n));
  }
  if (x > 1) {
    c.r = l + (((c.r - l) * (1 - l)) / (x - l));
    c.g = l + (((c.g - l) * (1 - l)) / (x - l));
    c.b = l + (((c.b - l) * (1 - l)) / (x - l));
  }
}

void SetLum(Colour& c, double l) {
  const double d = l - Lum(c);
  c.r += d;
  c.g += d;
  c.b += d;
  ClipColour(c);
}

void SetSat(Colour& c, double s) {
  const double low = std::min(std::min(c.r, c.g), c.b);
  const double high = std::max(std::max(c.r, c.g), c.b);
  const double range = high - low;
  if (range > 0.0) {
    c.r = ((c.r - low) * s) / range;
    c.g = ((c.g - low) * s) / range;
    c.b = ((c.b - low) * s) / range;
  } else {
    c.r = c.g = c.b = 0.0;
  }
}

Colour ToColour(Rgba p) { return {p.r / 255.0, p.g / 255.0, p.b / 255.0}; }

// 255 * v truncated to a byte. The formulas keep v within 0 .. 1 up to rounding, so only a
// value a hair below 0 (or a NaN from a degenerate ClipColour) needs the guard, which gives 0.
std::uint8_t ChannelByte(double v) {
  const double scaled = 255.0 * v;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<std::uint8_t>(scaled);
}

Rgba FromColour(const Colour& c, std::uint8_t alpha) {
  return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), alpha};
}

Rgba HueMix(Rgba backdrop, Rgba source) {
  const Colour b = ToColour(backdrop);
  Colour c = ToColour(source);
  SetSat(c, Sat(b));
  SetLum(c, Lum(b));
  return FromColour(c, source.a);
}

Rgba SaturationMix(Rgba backdrop, Rgba source) {
  Colour c = ToColour(backdrop);
  const double l = Lum(c);
  SetSat(c, Sat(ToColour(source)));
  SetLum(c, l);
  return FromColour(c, source.a);
}

Rgba ColourMix(Rgba backdrop, Rgba source) {
  Colour c = ToColour(source);
  SetLum(c, Lum(ToColour(backdrop)));
  return FromColour(c, source.a);
}

Rgba LuminosityMix(Rgba backdrop, Rgba source) {
  Colour c = ToColour(backdrop);
  SetLum(c, Lum(ToColour(source)));
  return FromColour(c, source.a);
}

template <Rgba (*kMix)(Rgba, Rgba)>
Rgba NonSeparable(Rgba backdrop, Rgba source, int opacity) {
  return Normal(backdrop, kMix(backdrop, source), opacity);
}

// The default blending: over a transparent backdrop plain normal; otherwise normal and the
// mode's own result mixed by the backdrop's alpha, then moved the rest of the way towards the
// mode's result by the alpha the source and backdrop cover together.
template <BlendFunction kMode>
Rgba Blended(Rgba backdrop, Rgba source, int opacity) {
  if (backdrop.a == 0) return Normal(backdrop, source, opacity);
  const Rgba normal = Normal(backdrop, source, opacity);
  const Rgba mode = kMode(backdrop, source, opacity);
  const Rgba towards_mode = Merge(normal, mode, backdrop.a);
  const int covered = MulUn8(backdrop.a, MulUn8(source.a, opacity));
  return Merge(towards_mode, mode, covered);
}

constexpr BlendFunction kFunctions[kBlendModeCount] = {
    Normal,
    Blended<Separable<Multiply>>,
    Blended<Separable<Screen>>,
    Blended<Separable<Overlay>>,
    Blended<Separable<Darken>>,
    Blended<Separable<Lighten>>,
    Blended<Separable<ColorDodge>>,
    Blended<Separable<ColorBurn>>,
    Blended<Separable<HardLight>>,
    Blended<Separable<SoftLight>>,
    Blended<Separable<Difference>>,
    Blended<Separable<Exclusion>>,
    Blended<NonSeparable<HueMix>>,
    Blended<NonSeparable<SaturationMix>>,
    Blended<NonSeparable<ColourMix>>,
    Blended<NonSeparable<LuminosityMix>>,
    Blended<Separable<Addition>>,
    Blended<Separable<Subtract>>,
    Blended<Separable<Divide>>,
};

constexpr const char* kNames[kBlendModeCount] = {
    "normal",     "multiply",   "screen",     "overlay",    "darken",    "lighten", "color dodge",
    "color burn", "hard light", "soft light", "difference", "exclusion", "hue",     "saturation",
    "color",      "luminosity", "addition",   "subtract",   "divide",
};

int Slot(BlendMode mode) {
  const int slot = static_cast<int>(mode);
  return slot < kBlendModeCount ? slot : 0;
}

}  // namespace

const char* BlendModeName(BlendMode mode) { return kNames[Slot(mode)]; }

BlendFunction BlendFunctionFor(BlendMode mode) { return kFunctions[Slot(mode)]; }

Rgba BlendPixel(BlendMode mode, Rgba backdrop, Rgba source, int opacity) {
  return kFunctions[Slot(mode)](backdrop, source, opacity);
}

}  // namespace tamblin::aseprite
