#include "plot/PlotScene.h"

#include <algorithm>
#include <cmath>

#include "plot/PlotAxes.h"

namespace orvel::plot {

namespace {

constexpr double kTickLength = 5;
constexpr double kCurveWidth = 2;
constexpr double kSwatchLength = 22;

// Room around the plot area's frame, in text heights.
double Padding(const TextMetrics& text) { return std::max(6.0, text.height * 0.6); }
double LegendRowHeight(const TextMetrics& text) { return text.height * 1.4; }
size_t LegendRows(size_t curveCount) { return curveCount > 1 ? curveCount : 0; }

// At most this many ticks: a label every few text heights upwards, and
// room for the widest label and some more across.
int MostTicks(double length, double labelRoom) { return std::max(2, static_cast<int>(length / labelRoom)); }

double WidestLabel(const std::vector<Tick>& ticks, const TextMetrics& text) {
  double widest = 0;
  for (const Tick& tick : ticks) widest = std::max(widest, text.width(tick.label));
  return widest;
}

struct Layout {
  PixelRect area;
  std::vector<Tick> xTicks, yTicks;
};

Layout LayOut(double width, double height, const View& view, size_t curveCount, const TextMetrics& text) {
  Layout layout;
  const double pad = Padding(text);
  const double top = pad + LegendRows(curveCount) * LegendRowHeight(text);
  const double bottom = pad + text.height + kTickLength + 3;
  const double areaHeight = std::max(10.0, height - top - bottom);
  layout.yTicks = Ticks(view.y, MostTicks(areaHeight, text.height * 3));
  const double left = pad + WidestLabel(layout.yTicks, text) + kTickLength + 4;
  // The last X label may stand out on the right by half its width.
  const double edgeLabel = std::max(text.width(TickLabel(view.x.high, TickStep(view.x, 10))),
                                    text.width(TickLabel(view.x.low, TickStep(view.x, 10))));
  const double right = pad + edgeLabel / 2;
  const double areaWidth = std::max(10.0, width - left - right);
  // As many X ticks as their labels leave room for, with a gap of a text
  // height or two between them; a finer step writes longer labels.
  for (int most = MostTicks(areaWidth, text.height * 2);; --most) {
    layout.xTicks = Ticks(view.x, most);
    const double room = (WidestLabel(layout.xTicks, text) + text.height * 1.5) * static_cast<double>(layout.xTicks.size());
    if (most <= 2 || room <= areaWidth) break;
  }
  layout.area = {left, top, areaWidth, areaHeight};
  return layout;
}

// Lines one pixel wide fall on pixel centres, so they stay sharp.
double Crisp(double at) { return std::floor(at) + 0.5; }

// Where a segment from `a` to `b` crosses into the rectangle: the part
// inside, or false when none is (Liang and Barsky's clipping).
bool ClipSegment(const PixelRect& r, Point& a, Point& b) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.left, r.Right() - a.x, a.y - r.top, r.Bottom() - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const Point from = a;
  a = {from.x + t0 * dx, from.y + t0 * dy};
  b = {from.x + t1 * dx, from.y + t1 * dy};
  return true;
}

// The curve's joined samples as lines inside the area, broken where the
// curve fails, jumps or leaves the area.
void AddCurve(Scene& scene, const View& view, const Curve& curve, Rgb colour) {
  const PixelRect& area = scene.area;
  // Far beyond the area a point is pulled in, so that a value near the
  // largest double stays a finite pixel; the part of the line inside moves
  // by far less than a pixel.
  const double reach = 1e5 + area.height * 100;
  auto pixel = [&](const Sample& s) {
    Point p = PixelOf(view, area, {s.x, *s.y});
    p.y = std::clamp(p.y, area.top - reach, area.Bottom() + reach);
    return p;
  };
  Stroke* open = nullptr;
  Point end{};
  for (size_t i = 1; i < curve.samples.size(); ++i) {
    const Sample& s = curve.samples[i];
    if (!s.joined) {
      open = nullptr;
      continue;
    }
    Point a = pixel(curve.samples[i - 1]), b = pixel(s);
    const Point wholeB = b;
    if (!ClipSegment(area, a, b)) {
      open = nullptr;
      continue;
    }
    if (!open || a.x != end.x || a.y != end.y) {
      scene.strokes.push_back({{a}, colour, kCurveWidth});
      open = &scene.strokes.back();
    }
    open->points.push_back(b);
    end = b;
    if (b.x != wholeB.x || b.y != wholeB.y) open = nullptr;
  }
}

}  // namespace

PlotColours LightColours() {
  return {{255, 255, 255},
          {32, 32, 32},
          {224, 224, 224},
          {96, 96, 96},
          {{{31, 95, 191}, {200, 48, 44}, {42, 138, 58}, {208, 122, 0}, {122, 63, 176}, {0, 131, 143}}}};
}

PlotColours ColoursOn(Rgb background, Rgb text) {
  auto lightness = [](Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
  auto mix = [](Rgb a, Rgb b, double share) {
    auto one = [share](uint8_t x, uint8_t y) {
      return static_cast<uint8_t>(std::lround(x + (static_cast<double>(y) - x) * share));
    };
    return Rgb{one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
  };
  PlotColours colours = LightColours();
  colours.background = background;
  colours.text = text;
  colours.grid = mix(background, text, 0.15);
  colours.frame = mix(background, text, 0.6);
  if (lightness(background) < 128)
    colours.curves = {{{110, 168, 255}, {255, 112, 102}, {108, 214, 120}, {255, 184, 77}, {196, 146, 255}, {77, 208, 225}}};
  return colours;
}

PixelRect PlotArea(double width, double height, const View& view, size_t curveCount, const TextMetrics& text) {
  return LayOut(width, height, view, curveCount, text).area;
}

Scene BuildScene(double width, double height, const View& view, const std::vector<CurveShown>& curves,
                 const PlotColours& colours, const TextMetrics& text) {
  Scene scene;
  scene.width = width;
  scene.height = height;
  scene.background = colours.background;
  scene.textHeight = text.height;
  scene.textAscent = text.ascent;
  const Layout layout = LayOut(width, height, view, curves.size(), text);
  const PixelRect& area = scene.area = layout.area;
  const double left = Crisp(area.left), right = Crisp(area.Right()), top = Crisp(area.top),
               bottom = Crisp(area.Bottom());

  auto line = [&](Point a, Point b, Rgb colour) { scene.strokes.push_back({{a, b}, colour, 1}); };
  std::vector<double> xs, ys;
  for (const Tick& tick : layout.xTicks) xs.push_back(Crisp(PixelOf(view, area, {tick.value, 0}).x));
  for (const Tick& tick : layout.yTicks) ys.push_back(Crisp(PixelOf(view, area, {0, tick.value}).y));
  for (double x : xs) line({x, top}, {x, bottom}, colours.grid);
  for (double y : ys) line({left, y}, {right, y}, colours.grid);
  // The axes where they are in view.
  if (view.x.low < 0 && view.x.high > 0) {
    const double x = Crisp(PixelOf(view, area, {0, 0}).x);
    line({x, top}, {x, bottom}, colours.frame);
  }
  if (view.y.low < 0 && view.y.high > 0) {
    const double y = Crisp(PixelOf(view, area, {0, 0}).y);
    line({left, y}, {right, y}, colours.frame);
  }
  scene.strokes.push_back({{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}, colours.frame, 1});
  for (size_t i = 0; i < xs.size(); ++i) {
    line({xs[i], bottom}, {xs[i], bottom + kTickLength}, colours.frame);
    scene.labels.push_back({layout.xTicks[i].label, {xs[i], bottom + kTickLength + 2}, Anchor::TopCentre, colours.text});
  }
  for (size_t i = 0; i < ys.size(); ++i) {
    line({left - kTickLength, ys[i]}, {left, ys[i]}, colours.frame);
    scene.labels.push_back(
        {layout.yTicks[i].label, {left - kTickLength - 3, ys[i]}, Anchor::RightMiddle, colours.text});
  }

  for (size_t i = 0; i < curves.size(); ++i)
    AddCurve(scene, view, *curves[i].curve, colours.curves[i % colours.curves.size()]);

  const double pad = Padding(text);
  for (size_t i = 0; i < LegendRows(curves.size()); ++i) {
    const Rgb colour = colours.curves[i % colours.curves.size()];
    const double y = pad + (i + 0.5) * LegendRowHeight(text);
    scene.strokes.push_back({{{left, y}, {left + kSwatchLength, y}}, colour, kCurveWidth});
    scene.labels.push_back({curves[i].legend, {left + kSwatchLength + 6, y}, Anchor::LeftMiddle, colours.text});
  }
  return scene;
}

View FirstView(Range x, const std::vector<const Curve*>& curves) { return {x, AutoRange(curves)}; }

}  // namespace orvel::plot
