// A scene drawn into pixels without any toolkit, for the terminal's PNG
// files: lines with smoothed edges, and the tick labels in a small stroke
// type of our own (digits, sign, point and exponent; the legend's formulas
// are only drawn by the window, which has real fonts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plot/PlotScene.h"

namespace orvel::plot {

// The stroke type at the size the files use.
TextMetrics PngTextMetrics();

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top first, three bytes a pixel
};

// The scene at one pixel a scene unit.
Raster DrawScene(const Scene& scene);

// The PNG file of the scene.
std::string PngDocument(const Scene& scene);

}  // namespace orvel::plot
