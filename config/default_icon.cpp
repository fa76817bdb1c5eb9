#include "config/default_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarnwick::config {
namespace {

// The mark is drawn in unit coordinates: (0, 0) is the top-left corner, (1, 1) the
// bottom-right, y grows downwards. Each shape is a signed distance (negative inside) that is
// turned into pixel coverage and blended over the opaque background.

struct Point {
  double x;
  double y;
};

struct Colour {
  double r;
  double g;
  double b;
};

constexpr Colour kPink = {236, 72, 153};
constexpr Colour kOrange = {249, 128, 36};
constexpr Colour kPale = {255, 232, 240};
constexpr Colour kWhite = {255, 255, 255};
constexpr double kCrescentOpacity = 0.92;

// The crescent: a disc with a slightly smaller disc cut out of its right side.
constexpr Point kCrescentOuterCentre = {0.36, 0.52};
constexpr double kCrescentOuterRadius = 0.31;
constexpr Point kCrescentInnerCentre = {0.47, 0.46};
constexpr double kCrescentInnerRadius = 0.28;

// The rising zig-zag, from the lower left up to the ring.
constexpr std::array<Point, 4> kZigZag = {{{0.15, 0.85}, {0.37, 0.60}, {0.51, 0.72}, {0.71, 0.38}}};
constexpr Point kRingCentre = {0.78, 0.24};
constexpr double kRingRadius = 0.085;

// Stroke half-width in unit coordinates; never thinner than about one pixel at small sizes.
double stroke_half_width(unsigned size) {
  return std::max(0.035, 0.55 / size);
}

double length(double x, double y) {
  return std::sqrt(x * x + y * y);
}

double circle_distance(Point p, Point centre, double radius) {
  return length(p.x - centre.x, p.y - centre.y) - radius;
}

double segment_distance(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double crescent_distance(Point p) {
  const double outer = circle_distance(p, kCrescentOuterCentre, kCrescentOuterRadius);
  const double inner = circle_distance(p, kCrescentInnerCentre, kCrescentInnerRadius);
  return std::max(outer, -inner);
}

// The zig-zag ends where it meets the ring, on the ring's side facing the last corner.
Point zig_zag_end() {
  const Point last = kZigZag.back();
  const double dx = kRingCentre.x - last.x;
  const double dy = kRingCentre.y - last.y;
  const double d = length(dx, dy);
  return {kRingCentre.x - dx / d * kRingRadius, kRingCentre.y - dy / d * kRingRadius};
}

double line_distance(Point p, double half_width) {
  double nearest = segment_distance(p, kZigZag.back(), zig_zag_end());
  for (std::size_t i = 0; i + 1 < kZigZag.size(); ++i) {
    nearest = std::min(nearest, segment_distance(p, kZigZag[i], kZigZag[i + 1]));
  }
  return nearest - half_width;
}

double ring_distance(Point p, double half_width) {
  return std::abs(circle_distance(p, kRingCentre, kRingRadius)) - half_width;
}

// Coverage of a pixel by a shape whose edge is `distance` units away: a one-pixel ramp.
double coverage(double distance, unsigned size) {
  return std::clamp(0.5 - distance * size, 0.0, 1.0);
}

Colour blend(Colour under, Colour over, double alpha) {
  return {under.r + (over.r - under.r) * alpha, under.g + (over.g - under.g) * alpha,
          under.b + (over.b - under.b) * alpha};
}

std::uint8_t to_byte(double channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 255.0)));
}

}  // namespace

std::vector<std::uint8_t> render_product_mark(unsigned size) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size * 4);
  const double half_width = size == 0 ? 0 : stroke_half_width(size);
  for (unsigned row = 0; row < size; ++row) {
    for (unsigned column = 0; column < size; ++column) {
      const Point p = {(column + 0.5) / size, (row + 0.5) / size};
      Colour colour = blend(kPink, kOrange, std::clamp((p.x + p.y - 0.1) / 1.8, 0.0, 1.0));
      colour = blend(colour, kPale, kCrescentOpacity * coverage(crescent_distance(p), size));
      const double line = std::min(line_distance(p, half_width), ring_distance(p, half_width));
      colour = blend(colour, kWhite, coverage(line, size));
      pixels.push_back(to_byte(colour.r));
      pixels.push_back(to_byte(colour.g));
      pixels.push_back(to_byte(colour.b));
      pixels.push_back(255);
    }
  }
  return pixels;
}

const std::vector<std::uint8_t>& default_window_icon() {
  static const std::vector<std::uint8_t> kIcon = render_product_mark(kDefaultIconSize);
  return kIcon;
}

}  // namespace tarnwick::config
