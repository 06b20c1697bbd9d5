#pragma once

#include <algorithm>

namespace artgen {

// A colour of the drawing, components 0..255 (values beyond are clipped when
// the picture is reduced to its palette).
struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;

  friend Rgb operator+(Rgb p, Rgb q) { return {p.r + q.r, p.g + q.g, p.b + q.b}; }
  friend Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// From a to b as t goes from 0 to 1.
inline Rgb mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a * (1 - t) + b * t;
}

}  // namespace artgen
