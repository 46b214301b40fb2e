/*
 * Writes a Scene as SVG text: a header sized to the scene, a full-size background rectangle, one
 * path for each stroke with at least two points, then one text element for each label. Helpers
 * write numbers to two decimals with trailing zeros trimmed, colours as hex, and label text
 * escaped for XML in UTF-8. SvgTextMetrics gives layout estimated text sizes.
 */
#include "plot/SvgOutput.h"

#include <cmath>
#include <cstdio>

#include "engine/Text.h"

namespace orvel::plot {

namespace {

constexpr double kFontSize = 12;

// Coordinates to a hundredth of a pixel, without trailing zeros.
void AppendNumber(std::string& out, double value) {
  char text[32];
  // Magnitudes under 0.005 print as plain 0, so -0.001 gives "0" rather than "-0.00".
  std::snprintf(text, sizeof text, "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
  std::string_view shown(text);
  // Zeros are trimmed only after a point: "1.50" becomes "1.5" and "2.00" becomes "2".
  if (shown.find('.') != std::string_view::npos) {
    while (shown.back() == '0') shown.remove_suffix(1);
    if (shown.back() == '.') shown.remove_suffix(1);
  }
  out += shown;
}

void AppendColour(std::string& out, Rgb c) {
  char text[8];
  // Eight bytes hold the '#', six hex digits and the terminator.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  out += text;
}

void AppendEscaped(std::string& out, std::u32string_view text) {
  std::u32string kept;
  for (char32_t c : text) {
    switch (c) {
      case U'&': kept += U"&amp;"; continue;
      case U'<': kept += U"&lt;"; continue;
      case U'>': kept += U"&gt;"; continue;
      case U'"': kept += U"&quot;"; continue;
      default: break;
    }
    // Characters XML does not allow are left out.
    if ((c < 0x20 && c != U'\t') || (c >= 0xD800 && c < 0xE000) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF)
      continue;
    kept.push_back(c);
  }
  out += ToUtf8(kept);
}

}  // namespace

TextMetrics SvgTextMetrics() {
  // Each character is estimated at 0.6 of the size, so 10 characters measure 72 units; the ascent
  // is 0.8 of the size.
  return {kFontSize, kFontSize * 0.8,
          [](std::u32string_view text) { return static_cast<double>(text.size()) * kFontSize * 0.6; }};
}

std::string SvgDocument(const Scene& scene) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  AppendNumber(out, scene.width);
  out += "\" height=\"";
  AppendNumber(out, scene.height);
  out += "\" viewBox=\"0 0 ";
  AppendNumber(out, scene.width);
  out += ' ';
  AppendNumber(out, scene.height);
  out += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"";
  AppendColour(out, scene.background);
  out += "\"/>\n";
  for (const Stroke& stroke : scene.strokes) {
    // A path needs two points, so strokes with fewer are skipped.
    if (stroke.points.size() < 2) continue;
    out += "<path fill=\"none\" stroke-linejoin=\"round\" stroke-linecap=\"round\" stroke=\"";
    AppendColour(out, stroke.colour);
    out += "\" stroke-width=\"";
    AppendNumber(out, stroke.width);
    out += "\" d=\"M";
    for (size_t i = 0; i < stroke.points.size(); ++i) {
      // The first point follows M and the rest follow one L, so points (0,0),(10,5) give "M 0 0 L
      // 10 5".
      if (i == 1) out += " L";
      out += ' ';
      AppendNumber(out, stroke.points[i].x);
      out += ' ';
      AppendNumber(out, stroke.points[i].y);
    }
    out += "\"/>\n";
  }
  for (const Label& label : scene.labels) {
    const char* anchor = label.anchor == Anchor::TopCentre ? "middle" : label.anchor == Anchor::RightMiddle ? "end" : "start";
    const double top = label.anchor == Anchor::TopCentre ? label.at.y : label.at.y - scene.textHeight / 2;
    out += "<text font-family=\"sans-serif\" font-size=\"";
    AppendNumber(out, scene.textHeight);
    out += "\" text-anchor=\"";
    out += anchor;
    out += "\" fill=\"";
    AppendColour(out, label.colour);
    out += "\" x=\"";
    AppendNumber(out, label.at.x);
    out += "\" y=\"";
    AppendNumber(out, top + scene.textAscent);
    out += "\">";
    AppendEscaped(out, label.text);
    out += "</text>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace orvel::plot
