// A scene as an SVG document: every line a path, every label a text in the
// desktop's sans-serif type, so the picture stays sharp at any size and its
// numbers can be searched and copied.
#pragma once

#include <string>

#include "plot/PlotScene.h"

namespace orvel::plot {

// The type the document's labels are set in, measured as a sans-serif
// type of that size is on average.
TextMetrics SvgTextMetrics();

// UTF-8.
std::string SvgDocument(const Scene& scene);

}  // namespace orvel::plot
