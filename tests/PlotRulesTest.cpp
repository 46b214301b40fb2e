// The plotting rules without a screen: ticks and their labels, the samples
// of steep, oscillating, failing and jumping functions, the view's zoom and
// pan, the scene's clipping, and the SVG and PNG files made from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PngDecode.h"
#include "plot/PlotAxes.h"
#include "plot/PlotSampling.h"
#include "plot/PlotScene.h"
#include "plot/PngEncoder.h"
#include "plot/PngOutput.h"
#include "plot/SvgOutput.h"
#include "engine/Text.h"

namespace orvel::plot {
namespace {

// Puts a single space before every label except the first, so the result can be compared whole
// with the expected strings below.
std::string Labels(const std::vector<Tick>& ticks) {
  std::string out;
  for (const Tick& tick : ticks) out += (out.empty() ? "" : " ") + ToUtf8(tick.label);
  return out;
}

TEST(PlotAxes, TicksAreRoundStepsWithTheirPlaces) {
  struct Case {
    Range range;
    // The tick count passed to Ticks. The expected strings do not all keep under it: 0..1E7 with 5
    // expects six labels.
    int most;
    const char* labels;
  };
  // The expected strings fix how the labels are written: zero is always plain "0", other labels
  // within a case share one number of decimals (-1.0, -0.5, 0.5), and very large or very small
  // steps are written with an E exponent.
  const Case cases[] = {
      {{-1, 1}, 5, "-1.0 -0.5 0 0.5 1.0"},
      {{-7.3, 12.1}, 10, "-6 -4 -2 0 2 4 6 8 10 12"},
      {{0, 1e7}, 5, "0 2E6 4E6 6E6 8E6 1E7"},
      {{0, 1e-4}, 2, "0 5E-5 1E-4"},
      {{0.1, 0.35}, 5, "0.10 0.15 0.20 0.25 0.30 0.35"},
      {{-360, 360}, 8, "-300 -200 -100 0 100 200 300"},
      {{999.5, 1000.5}, 4, "999.5 1000.0 1000.5"},
      {{-2.5e6, 2.5e6}, 5, "-2E6 -1E6 0 1E6 2E6"},
  };
  // The range goes into the failure message, because Case has no name of its own.
  for (const Case& c : cases) EXPECT_EQ(Labels(Ticks(c.range, c.most)), c.labels) << c.range.low << ".." << c.range.high;
}

// How far the straight line between two joined samples strays from the
// function, in pixels, at points between them.
double WorstStray(const Curve& curve, const SampledFunction& f, double pixelsPerUnit) {
  // Example: samples (0,0) and (1,1) of x² give a chord value of 0.5 at t=0.5, where the function
  // is 0.25, so the stray there is 0.25 units times pixelsPerUnit.
  double worst = 0;
  for (size_t i = 1; i < curve.samples.size(); ++i) {
    const Sample &a = curve.samples[i - 1], &b = curve.samples[i];
    // Samples that are not joined start a new piece, so there is no chord to them to measure.
    if (!b.joined) continue;
    for (double t : {0.25, 0.5, 0.75}) {
      const double x = a.x + (b.x - a.x) * t;
      const double chord = *a.y + (*b.y - *a.y) * t;
      worst = std::max(worst, std::fabs(*f(x) - chord) * pixelsPerUnit);
    }
  }
  return worst;
}

// Neighbours must strictly increase; an equal x, or a NaN, makes the comparison fail and the curve
// count as not ascending.
bool Ascending(const Curve& curve) {
  for (size_t i = 1; i < curve.samples.size(); ++i)
    if (!(curve.samples[i].x > curve.samples[i - 1].x)) return false;
  return true;
}

TEST(PlotSampling, FollowsSteepAndOscillatingCurves) {
  Sampling sampling;  // 800 columns, 440 rows
  struct Case {
    const char* name;
    SampledFunction f;
    Range x;
  };
  const Case cases[] = {
      {"sin(50x)", [](double x) { return std::sin(50 * x); }, {0, 10}},
      {"atan(1e4 x)", [](double x) { return std::atan(1e4 * x); }, {-1, 1}},
      {"x^9", [](double x) { return std::pow(x, 9); }, {-2, 2}},
      {"sin(x)", [](double x) { return std::sin(x); }, {-10, 10}},
  };
  for (const Case& c : cases) {
    const Curve curve = SampleCurve(c.f, c.x, sampling);
    ASSERT_TRUE(Ascending(curve)) << c.name;
    // The ends must be the range's own limits exactly, not merely close to them.
    EXPECT_EQ(curve.samples.front().x, c.x.low);
    EXPECT_EQ(curve.samples.back().x, c.x.high);
    // Eight hundred columns need at least 801 samples, one for each column edge.
    EXPECT_GE(curve.samples.size(), 801u) << c.name;
    // All four functions are continuous over their ranges, so any break here would be a false gap.
    for (size_t i = 1; i < curve.samples.size(); ++i) EXPECT_TRUE(curve.samples[i].joined) << c.name << " at " << i;
    const Range y = AutoRange({&curve});
    // rows / y.Span() converts y units to vertical pixels. If the span were 2.2, 440 / 2.2 = 200
    // pixels a unit, so 1.5 pixels would allow a stray of 0.0075 units.
    EXPECT_LT(WorstStray(curve, c.f, sampling.rows / y.Span()), 1.5) << c.name;
  }
  // A smooth curve costs two or three samples a column.
  EXPECT_LT(SampleCurve(cases[3].f, cases[3].x, sampling).samples.size(), 2400u);
}

TEST(PlotSampling, NoLineCrossesAPoleOrAJump) {
  Sampling sampling;
  struct Case {
    const char* name;
    SampledFunction f;
    Range x;
    double at;  // where the pole or jump is
  };
  const Case cases[] = {
      {"1/(x-0.3001)", [](double x) { return 1 / (x - 0.3001); }, {-1, 1}, 0.3001},
      {"tan(x)", [](double x) { return std::tan(x); }, {0, 3}, M_PI / 2},
      {"1/x^2", [](double x) { return 1 / ((x - 0.123) * (x - 0.123)); }, {-1, 1}, 0.123},
      {"floor(x)", [](double x) { return std::floor(x); }, {0.5, 1.5}, 1},
  };
  for (const Case& c : cases) {
    const Curve curve = SampleCurve(c.f, c.x, sampling);
    // A crossing is a joined pair whose two samples lie on either side of the pole or jump.
    int crossings = 0;
    for (size_t i = 1; i < curve.samples.size(); ++i)
      if (curve.samples[i].joined && curve.samples[i - 1].x < c.at && curve.samples[i].x > c.at) ++crossings;
    EXPECT_EQ(crossings, 0) << c.name;
    // Broken only there.
    int breaks = 0;
    // Exactly one unjoined sample means exactly two pieces. For 1/x², both sides rise toward the
    // same infinity, so the break cannot come from a change of sign alone.
    for (size_t i = 1; i < curve.samples.size(); ++i) breaks += !curve.samples[i].joined;
    EXPECT_EQ(breaks, 1) << c.name;
  }
}

TEST(PlotSampling, AFailureLeavesAGapWithItsEdgeFound) {
  // A logarithm: no value at and below 0.
  const SampledFunction log = [](double x) -> std::optional<double> {
    if (x <= 0) return std::nullopt;
    return std::log(x);
  };
  const Curve curve = SampleCurve(log, {-1, 1}, Sampling{});
  // Starts above every x in -1..1, so the minimum ends at the smallest x that has a value.
  double firstValue = 2;
  for (const Sample& s : curve.samples) {
    EXPECT_EQ(s.y.has_value(), s.x > 0) << s.x;
    if (s.y) firstValue = std::min(firstValue, s.x);
    // A failed sample is never joined, so no line reaches into the gap.
    if (s.x <= 0) {
      EXPECT_FALSE(s.joined);
    }
  }
  // About half of the 800 columns over -1..1 lie at or below zero, and each failed call is counted
  // here.
  EXPECT_GT(curve.failures, 390);
  // The gap's edge is found to a small part of a column (2/800).
  EXPECT_LT(firstValue, 2.0 / 800 / 16);
}

TEST(PlotSampling, AFunctionWildEverywhereCostsABoundedTime) {
  int calls = 0;
  // Counts every evaluation, including those made while refining near the wildly oscillating part
  // around zero.
  const SampledFunction wild = [&calls](double x) -> std::optional<double> {
    ++calls;
    if (x == 0) return std::nullopt;
    return std::sin(1 / x);
  };
  Sampling sampling;
  // Fewer columns keep the bound, and the test, small.
  sampling.columns = 400;
  const Curve curve = SampleCurve(wild, {-1, 1}, sampling);
  EXPECT_TRUE(Ascending(curve));
  // If budget were 8, this would allow 9 × 400 + 64 = 3664 calls, however fast sin(1/x) oscillates
  // near zero.
  EXPECT_LE(calls, (sampling.budget + 1) * sampling.columns + 64);
}

TEST(PlotSampling, AutoRangeLeavesThePolesOutside) {
  Sampling sampling;
  // Over -10..10, tan has six poles, at ±π/2, ±3π/2 and ±5π/2, each giving huge samples on its
  // sides.
  const Curve tan = SampleCurve([](double x) { return std::tan(x); }, {-10, 10}, sampling);
  const Range y = AutoRange({&tan});
  // Those huge values must stay outside the range, yet the range must still reach past 5.
  EXPECT_LT(y.high, 200);
  EXPECT_GT(y.low, -200);
  EXPECT_GT(y.high, 5);
  const Curve constant = SampleCurve([](double) { return 3.0; }, {0, 1}, sampling);
  // A flat curve gets one unit above and one unit below its value.
  EXPECT_EQ(AutoRange({&constant}), (Range{2, 4}));
  const Curve none = SampleCurve([](double) { return std::optional<double>(); }, {0, 1}, sampling);
  // With no values at all, the range falls back to -1..1.
  EXPECT_EQ(AutoRange({&none}), (Range{-1, 1}));
  const Curve line = SampleCurve([](double x) { return x; }, {0, 10}, sampling);
  // The expected range is 0..10 widened by 0.5 on each side, a twentieth of its span. The constant
  // 3 already lies inside it and widens nothing.
  EXPECT_EQ(AutoRange({&line, &constant}), (Range{-0.5, 10.5}));
}

TEST(PlotView, ZoomKeepsThePointUnderThePointerAndPanFollowsIt) {
  const View view{{-10, 10}, {-1, 1}};
  const PixelRect area{50, 10, 400, 200};
  const Point pointer{150, 60};
  // The value under the pointer before zooming, which both the zoom and the pan must keep under
  // the pointer.
  const Point under = ValueOf(view, area, pointer);
  // A factor of 0.5 halves both spans: 20 becomes 10, and 2 becomes 1.
  const View zoomed = Zoom(view, area, pointer, 0.5);
  EXPECT_DOUBLE_EQ(zoomed.x.Span(), 10);
  EXPECT_DOUBLE_EQ(zoomed.y.Span(), 1);
  const Point still = ValueOf(zoomed, area, pointer);
  EXPECT_NEAR(still.x, under.x, 1e-12);
  EXPECT_NEAR(still.y, under.y, 1e-12);

  // Dragging from the pointer to a point 40 pixels right and 20 up should move the grabbed value
  // along with it.
  const View moved = Pan(view, area, pointer, {pointer.x + 40, pointer.y - 20});
  const Point after = ValueOf(moved, area, {pointer.x + 40, pointer.y - 20});
  EXPECT_NEAR(after.x, under.x, 1e-12);
  EXPECT_NEAR(after.y, under.y, 1e-12);

  // Beyond what doubles resolve, the view stays.
  View tiny{{1, 1 + 1e-11}, {0, 1}};
  // Both extreme cases expect the same view back, compared with View's equality, rather than a
  // changed one.
  EXPECT_EQ(Zoom(tiny, area, pointer, 0.01), tiny);
  View huge{{-1e299, 1e299}, {0, 1}};
  EXPECT_EQ(Zoom(huge, area, pointer, 100), huge);
}

// Scene tests measure text with the SVG metrics, so the label layout matches what the SVG writer
// places.
TextMetrics TestMetrics() { return SvgTextMetrics(); }

bool Inside(const PixelRect& r, Point p) {
  // A 1e-6 slack lets points that rounding puts exactly on the border still count as inside.
  return p.x >= r.left - 1e-6 && p.x <= r.Right() + 1e-6 && p.y >= r.top - 1e-6 && p.y <= r.Bottom() + 1e-6;
}

TEST(PlotScene, CurvesStayInsideTheAreaAndALegendComesWithSeveral) {
  Sampling sampling;
  const Curve pole = SampleCurve([](double x) { return 1 / (x - 0.3001); }, {-2, 2}, sampling);
  // Values of ±1e300 lie far outside the view's -5..5, so the scene must clip them rather than
  // draw with them.
  const Curve huge = SampleCurve([](double x) { return x > 0 ? 1e300 : -1e300; }, {-2, 2}, sampling);
  const View view{{-2, 2}, {-5, 5}};
  const Rgb first = LightColours().curves[0], second = LightColours().curves[1];
  const Scene one = BuildScene(800, 500, view, {{&pole, U"1/X"}}, LightColours(), TestMetrics());
  const Scene two = BuildScene(800, 500, view, {{&pole, U"1/X"}, {&huge, U"A<B"}}, LightColours(), TestMetrics());
  int curveStrokes = 0;
  // Only strokes in the first curve's colour are counted, which leaves the axes and grid out of
  // the count.
  for (const Stroke& stroke : one.strokes) {
    if (!(stroke.colour == first)) continue;
    ++curveStrokes;
    for (Point p : stroke.points) EXPECT_TRUE(Inside(one.area, p)) << p.x << "," << p.y;
  }
  // Left and right of the pole.
  EXPECT_EQ(curveStrokes, 2);
  for (const Stroke& stroke : two.strokes)
    if (stroke.colour == second) {
      // Even the ±1e300 curve must arrive as finite pixel coordinates.
      for (Point p : stroke.points) EXPECT_TRUE(std::isfinite(p.y));
    }
  auto legend = [](const Scene& scene) {
    int count = 0;
    // Legend entries are the labels anchored LeftMiddle. The test expects none with one curve and
    // one per curve with two.
    for (const Label& label : scene.labels) count += label.anchor == Anchor::LeftMiddle;
    return count;
  };
  EXPECT_EQ(legend(one), 0);
  EXPECT_EQ(legend(two), 2);
  // The legend takes room above the plot, so the plot area starts lower.
  EXPECT_GT(two.area.top, one.area.top);
}

TEST(PlotFiles, SvgDrawsPathsAndEscapedTexts) {
  const Curve line = SampleCurve([](double x) { return x; }, {0, 1}, Sampling{});
  const Curve other = SampleCurve([](double x) { return 1 - x; }, {0, 1}, Sampling{});
  const Scene scene =
      BuildScene(640, 400, {{0, 1}, {0, 1}}, {{&line, U"X"}, {&other, U"1-X<&>"}}, LightColours(), SvgTextMetrics());
  const std::string svg = SvgDocument(scene);
  // An rfind starting at position 0 can only match at the start, so this checks the document's
  // prefix.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"640\" height=\"400\""), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#1f5fbf\""), std::string::npos);
  // The label's "<", "&" and ">" must appear as XML entities in the output.
  EXPECT_NE(svg.find("1-X&lt;&amp;&gt;"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  // The 0.5 tick label must be a text element, not pixels.
  EXPECT_NE(svg.find(">0.5</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(PlotFiles, TheEncoderWritesWhatZlibReads) {
  // Both checksums are compared against fixed reference values before the stream itself is tested.
  EXPECT_EQ(Crc32("IEND"), 0xAE426082u);
  EXPECT_EQ(Adler32("Wikipedia"), 0x11E60398u);
  // Runs, repeats far back, and bytes without pattern.
  std::string data(70000, 'a');
  // Every seventh byte, and every byte past 60000, is replaced by a value computed from its index;
  // the rest stay runs of 'a'.
  for (size_t i = 0; i < data.size(); ++i)
    if (i % 7 == 0 || i > 60000) data[i] = static_cast<char>((i * 2654435761u) >> 13);
  data += data.substr(100, 5000);
  // The stream is read back with zlib's uncompress, which shares no code with ZlibStream.
  const std::string stream = ZlibStream(data);
  std::string back(data.size(), '\0');
  // Holds the buffer's capacity going in and the number of bytes inflated coming out.
  uLongf size = back.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &size, reinterpret_cast<const Bytef*>(stream.data()),
                       stream.size()),
            Z_OK);
  EXPECT_EQ(size, data.size());
  EXPECT_TRUE(back == data);
  // The runs and the repeated tail must compress the data to less than half its size.
  EXPECT_LT(stream.size(), data.size() / 2);
}

TEST(PlotFiles, ThePngHoldsTheScenesPixels) {
  const Curve line = SampleCurve([](double x) { return std::sin(x); }, {-5, 5}, Sampling{});
  const Scene scene = BuildScene(300, 200, FirstView({-5, 5}, {&line}), {{&line, U"SIN(X)"}}, LightColours(),
                                 PngTextMetrics());
  // The raster is drawn directly, to compare against the decoded file.
  const Raster raster = DrawScene(scene);
  const std::optional<testing::DecodedPng> png = testing::DecodePng(PngDocument(scene));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 300);
  EXPECT_EQ(png->height, 200);
  // Any loss in filtering or compression would show up as a mismatch in this byte-for-byte
  // comparison.
  EXPECT_TRUE(png->rgb == raster.rgb);
}

}  // namespace
}  // namespace orvel::plot
