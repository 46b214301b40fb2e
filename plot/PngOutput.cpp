/*
 * Rasterises a Scene into RGB pixels for EncodePng. DrawScene fills a Canvas with the background,
 * strokes the scene's strokes and then draws each label in a small built-in stroke type of digits,
 * signs, the dot and E, whose glyph lines go through the same Canvas::Stroke. For each stroke,
 * Canvas first lays antialiased coverage into a mask and then blends that mask over the pixels
 * once. PngTextMetrics gives this type's sizes, so a layout measured with them fits the labels as
 * drawn.
 */
#include "plot/PngOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "plot/PngEncoder.h"

namespace orvel::plot {

namespace {

// The stroke type: each character a few lines on a grid 5 units wide and 8
// high (0 at the top), and its advance.
struct Glyph {
  char32_t character;
  double advance;
  // Each inner span is one polyline in grid units, drawn as a stroke of its own.
  std::span<const std::span<const Point>> lines;
};

constexpr double kGridHeight = 8;
constexpr double kTypeHeight = 10;  // pixels from top to baseline

// Points of each line of each glyph, stored once.
constexpr Point k0[] = {{1, 0}, {4, 0}, {5, 1}, {5, 7}, {4, 8}, {1, 8}, {0, 7}, {0, 1}, {1, 0}};
constexpr Point k1a[] = {{1, 2}, {3, 0}, {3, 8}};
constexpr Point k1b[] = {{1, 8}, {5, 8}};
constexpr Point k2[] = {{0, 1}, {1, 0}, {4, 0}, {5, 1}, {5, 3}, {0, 8}, {5, 8}};
constexpr Point k3a[] = {{0, 1}, {1, 0}, {4, 0}, {5, 1}, {5, 3}, {4, 4}, {2, 4}};
constexpr Point k3b[] = {{4, 4}, {5, 5}, {5, 7}, {4, 8}, {1, 8}, {0, 7}};
constexpr Point k4[] = {{4, 8}, {4, 0}, {0, 6}, {5, 6}};
constexpr Point k5[] = {{5, 0}, {0, 0}, {0, 4}, {4, 4}, {5, 5}, {5, 7}, {4, 8}, {1, 8}, {0, 7}};
constexpr Point k6[] = {{4, 0}, {1, 0}, {0, 1}, {0, 7}, {1, 8}, {4, 8}, {5, 7}, {5, 5}, {4, 4}, {0, 4}};
constexpr Point k7[] = {{0, 0}, {5, 0}, {2, 8}};
constexpr Point k8a[] = {{1, 0}, {4, 0}, {5, 1}, {5, 3}, {4, 4}, {1, 4}, {0, 3}, {0, 1}, {1, 0}};
constexpr Point k8b[] = {{1, 4}, {0, 5}, {0, 7}, {1, 8}, {4, 8}, {5, 7}, {5, 5}, {4, 4}};
constexpr Point k9[] = {{5, 4}, {1, 4}, {0, 3}, {0, 1}, {1, 0}, {4, 0}, {5, 1}, {5, 7}, {4, 8}, {1, 8}};
constexpr Point kMinus[] = {{0.5, 4.5}, {4, 4.5}};
constexpr Point kPlusA[] = {{0, 4.5}, {4, 4.5}};
constexpr Point kPlusB[] = {{2, 2.5}, {2, 6.5}};
constexpr Point kDot[] = {{0.6, 7.6}, {0.6, 8}};
constexpr Point kEa[] = {{5, 0}, {0, 0}, {0, 8}, {5, 8}};
constexpr Point kEb[] = {{0, 4}, {4, 4}};

constexpr std::span<const Point> kLines0[] = {k0};
constexpr std::span<const Point> kLines1[] = {k1a, k1b};
constexpr std::span<const Point> kLines2[] = {k2};
constexpr std::span<const Point> kLines3[] = {k3a, k3b};
constexpr std::span<const Point> kLines4[] = {k4};
constexpr std::span<const Point> kLines5[] = {k5};
constexpr std::span<const Point> kLines6[] = {k6};
constexpr std::span<const Point> kLines7[] = {k7};
constexpr std::span<const Point> kLines8[] = {k8a, k8b};
constexpr std::span<const Point> kLines9[] = {k9};
constexpr std::span<const Point> kLinesMinus[] = {kMinus};
constexpr std::span<const Point> kLinesPlus[] = {kPlusA, kPlusB};
constexpr std::span<const Point> kLinesDot[] = {kDot};
constexpr std::span<const Point> kLinesE[] = {kEa, kEb};

// The characters the type draws; any other advances by kBlank units and stays blank.
constexpr Glyph kGlyphs[] = {
    {U'0', 7, kLines0}, {U'1', 7, kLines1}, {U'2', 7, kLines2}, {U'3', 7, kLines3},   {U'4', 7, kLines4},
    {U'5', 7, kLines5}, {U'6', 7, kLines6}, {U'7', 7, kLines7}, {U'8', 7, kLines8},   {U'9', 7, kLines9},
    {U'-', 6, kLinesMinus}, {U'+', 6, kLinesPlus}, {U'.', 3, kLinesDot}, {U'E', 7, kLinesE},
};

const Glyph* GlyphOf(char32_t c) {
  for (const Glyph& glyph : kGlyphs)
    if (glyph.character == c) return &glyph;
  return nullptr;
}

// 10 / 8 = 1.25 pixels, so a glyph's 8 units span 10 pixels and an advance of 7 is 8.75 pixels.
constexpr double kUnit = kTypeHeight / kGridHeight;  // pixels a grid unit
constexpr double kBlank = 5;                          // the advance of a character the type lacks

double TypeWidth(std::u32string_view text) {
  double units = 0;
  for (char32_t c : text) {
    const Glyph* glyph = GlyphOf(c);
    // E.g. "-1" adds 6 + 7 = 13 units; less the 2 of spacing that is 11 units or 13.75 pixels; an
    // empty text is 0 wide.
    units += glyph ? glyph->advance : kBlank;
  }
  // The last character's spacing does not count.
  return std::max(0.0, units - 2) * kUnit;
}

// The pixels, and a coverage mask of the stroke being drawn: a stroke is
// laid into the mask (the larger coverage wins where its lines meet) and
// then painted over the pixels once, so its joints are not painted twice.
class Canvas {
 public:
  Canvas(int width, int height, Rgb background)
      : width_(width), height_(height), mask_(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f) {
    raster_.width = width;
    raster_.height = height;
    raster_.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < raster_.rgb.size(); i += 3) {
      raster_.rgb[i] = background.r;
      raster_.rgb[i + 1] = background.g;
      raster_.rgb[i + 2] = background.b;
    }
  }

  void Stroke(std::span<const Point> points, double width, Rgb colour) {
    // A lone point is a segment of length zero: a round dot `width` across.
    if (points.size() == 1) Segment(points[0], points[0], width);
    for (size_t i = 1; i < points.size(); ++i) Segment(points[i - 1], points[i], width);
    // Painted once after all segments, so a joint two segments cover blends once, at the larger
    // coverage.
    Paint(colour);
  }

  Raster Take() { return std::move(raster_); }

 private:
  // Coverage of each pixel by the segment drawn `width` wide: its centre's
  // distance to the segment, smoothed over one pixel.
  void Segment(Point a, Point b, double width) {
    const double r = width / 2;
    // The segment's box grown by r and a pixel of smoothing, clamped to the canvas; a segment
    // wholly off the canvas leaves it empty and returns.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)));
    if (x0 > x1 || y0 > y1) return;
    dirty_ = {std::min(dirty_.x0, x0), std::max(dirty_.x1, x1), std::min(dirty_.y0, y0), std::max(dirty_.y1, y1)};
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
        // The pixel centre's projection onto the segment, clamped to its ends, so ends are round;
        // a zero-length segment measures to `a`.
        const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
        const double ex = px - t * dx, ey = py - t * dy;
        // With width 2 (r 1) a centre 1 pixel away gets 0.5 and one 1.5 away gets 0.
        const double coverage = std::clamp(r + 0.5 - std::sqrt(ex * ex + ey * ey), 0.0, 1.0);
        float& cell = mask_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        // Maximum, not sum, so segments of one stroke do not darken where they overlap.
        cell = std::max(cell, static_cast<float>(coverage));
      }
    }
  }

  void Paint(Rgb colour) {
    for (int y = dirty_.y0; y <= dirty_.y1; ++y) {
      for (int x = dirty_.x0; x <= dirty_.x1; ++x) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
        const float alpha = mask_[at];
        if (alpha <= 0) continue;
        // Cleared as it is read, so the mask is all zero again for the next stroke.
        mask_[at] = 0;
        uint8_t* pixel = &raster_.rgb[at * 3];
        auto blend = [alpha](uint8_t under, uint8_t over) {
          // Alpha 0.5 of 0 over 255 gives 127.5, rounded to 128.
          return static_cast<uint8_t>(std::lround(under + (over - under) * static_cast<double>(alpha)));
        };
        pixel[0] = blend(pixel[0], colour.r);
        pixel[1] = blend(pixel[1], colour.g);
        pixel[2] = blend(pixel[2], colour.b);
      }
    }
    dirty_ = {};
  }

  struct Box {
    // Empty: x0 above x1 and y0 above y1, so Paint's loops do nothing until a segment grows it.
    int x0 = INT32_MAX, x1 = -1, y0 = INT32_MAX, y1 = -1;
  };
  int width_, height_;
  Raster raster_;
  std::vector<float> mask_;
  Box dirty_;
};

void DrawLabel(Canvas& canvas, const Label& label) {
  const double width = TypeWidth(label.text);
  double left = label.at.x, top = label.at.y;
  // Moves `at` to the text's top-left: TopCentre centres the width on at.x, RightMiddle ends the
  // text there, and both Middle anchors centre kTypeHeight on at.y.
  switch (label.anchor) {
    case Anchor::TopCentre: left -= width / 2; break;
    case Anchor::RightMiddle: left -= width; top -= kTypeHeight / 2; break;
    case Anchor::LeftMiddle: top -= kTypeHeight / 2; break;
  }
  const double strokeWidth = 1.15;
  std::vector<Point> points;
  for (char32_t c : label.text) {
    const Glyph* glyph = GlyphOf(c);
    if (!glyph) {
      // Advances by kBlank units as TypeWidth counts it, so centred and right-aligned labels still
      // line up.
      left += kBlank * kUnit;
      continue;
    }
    for (std::span<const Point> line : glyph->lines) {
      points.clear();
      for (Point p : line) points.push_back({left + p.x * kUnit, top + p.y * kUnit});
      canvas.Stroke(points, strokeWidth, label.colour);
    }
    left += glyph->advance * kUnit;
  }
}

}  // namespace

// Height and ascent are both kTypeHeight: the glyphs reach from the box's top down to the baseline
// and nothing hangs below it.
TextMetrics PngTextMetrics() { return {kTypeHeight, kTypeHeight, TypeWidth}; }

Raster DrawScene(const Scene& scene) {
  Canvas canvas(static_cast<int>(std::lround(scene.width)), static_cast<int>(std::lround(scene.height)),
                scene.background);
  // All strokes in scene order, then all labels, so later strokes cover earlier ones and labels
  // lie on top.
  for (const Stroke& stroke : scene.strokes) canvas.Stroke(stroke.points, stroke.width, stroke.colour);
  for (const Label& label : scene.labels) DrawLabel(canvas, label);
  return canvas.Take();
}

std::string PngDocument(const Scene& scene) {
  const Raster raster = DrawScene(scene);
  return EncodePng(raster.width, raster.height, raster.rgb);
}

}  // namespace orvel::plot
