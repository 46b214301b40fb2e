#include "plot/PlotSampling.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvel::plot {

namespace {

// A curve bends where its midpoint leaves the chord by more than `kBend`
// pixels. Between neighbours further apart than `kRiser` pixels the curve is
// asked whether it jumps; a smaller step is drawn as a line.
constexpr double kBend = 0.35;
constexpr double kRiser = 8;
constexpr double kSettled = 1.0;
// Halvings while a jump is chased: from a fraction of a pixel column down to
// where doubles end.
constexpr int kChaseSteps = 64;

class Refiner {
 public:
  Refiner(const SampledFunction& function, Range shown, double rows, const Sampling& sampling, Curve& curve)
      : function_(function), shown_(shown), pixelsPerUnit_(rows / shown.Span()), depth_(sampling.depth),
        budget_(static_cast<long>(std::max(sampling.budget, 2)) * std::max(sampling.columns, 1)), rows_(rows),
        curve_(curve) {}

  Sample At(double x) {
    ++used_;
    return {x, function_(x), false};
  }

  void Emit(Sample sample) {
    if (!sample.y) ++curve_.failures;
    curve_.samples.push_back(sample);
  }

  // `a` has been emitted: emits what lies between, then `b`. The midpoint
  // tells whether the curve bends between (a peak between two equal values
  // too); the halves of a bent interval, or of one whose ends fail and do
  // not (to find the gap's edge), are looked at in turn. An interval in a
  // gap throughout is taken as it is.
  void Interval(const Sample& a, const Sample& b, int depth) {
    const bool edge = a.y.has_value() != b.y.has_value();
    const double mx = a.x + (b.x - a.x) / 2;
    if ((!a.y && !b.y) || depth >= depth_ || used_ >= budget_ || !(mx > a.x && mx < b.x)) {
      Close(a, b);
      return;
    }
    const Sample m = At(mx);
    if (edge || !m.y || Bent(a, m, b)) {
      Interval(a, m, depth + 1);
      Interval(m, b, depth + 1);
      return;
    }
    Close(a, m);
    Close(m, b);
  }

 private:
  double Pixels(double dy) const { return std::fabs(dy) * pixelsPerUnit_; }
  bool Shown(double y) const { return y >= shown_.low && y <= shown_.high; }

  bool Bent(const Sample& a, const Sample& m, const Sample& b) const {
    return Pixels(*m.y - (*a.y + *b.y) / 2) > kBend;
  }

  // Emits `b`, joined to `a` unless one of them fails or the two stand on
  // either side of a jump.
  void Close(const Sample& a, Sample b) {
    b.joined = a.y && b.y && (Pixels(*b.y - *a.y) <= kRiser || !Jumps(a, b));
    Emit(b);
  }

  // Whether the curve jumps between `a` and `b` rather than climbing: once
  // the budget is spent, a step over the whole plot area counts as a jump.
  bool Jumps(const Sample& a, const Sample& b) {
    if (used_ >= budget_) return Pixels(*b.y - *a.y) > rows_;
    if (StepStays(a, b)) return true;
    // A pole throws the values far out of the picture.
    return !(Shown(*a.y) && Shown(*b.y)) && ValuesGrow(a, b);
  }

  // Follows the half with the larger step: a continuous curve's step
  // shrinks with the interval, a jump's stays (and a pole's grows).
  bool StepStays(Sample a, Sample b) {
    const double first = std::fabs(*b.y - *a.y);
    for (int i = 0; i < kChaseSteps; ++i) {
      const double mx = a.x + (b.x - a.x) / 2;
      if (!(mx > a.x && mx < b.x)) break;
      const Sample m = At(mx);
      if (!m.y) return true;
      if (std::fabs(*m.y - *a.y) >= std::fabs(*b.y - *m.y)) b = m;
      else a = m;
      if (std::fabs(*b.y - *a.y) <= first * 0.75) return false;
    }
    return true;
  }

  // Follows the end with the larger value, towards a pole if there is one:
  // where the curve has none the values settle, at a pole they do not.
  // (A pole of even order, such as 1/X^2, has the same sign on both sides,
  // so its step may be the smaller one.)
  bool ValuesGrow(Sample a, Sample b) {
    for (int i = 0; i < kChaseSteps; ++i) {
      const double mx = a.x + (b.x - a.x) / 2;
      if (!(mx > a.x && mx < b.x)) break;
      const Sample m = At(mx);
      if (!m.y) return true;
      if (std::fabs(*a.y) >= std::fabs(*b.y)) b = m;
      else a = m;
      if (Pixels(*b.y - *a.y) <= kSettled) return false;
    }
    return true;
  }

  const SampledFunction& function_;
  Range shown_;
  double pixelsPerUnit_;
  int depth_;
  long budget_;
  double rows_;
  long used_ = 0;
  Curve& curve_;
};

}  // namespace

Curve SampleCurve(const SampledFunction& function, Range x, const Sampling& sampling) {
  Curve base;
  const int columns = std::max(sampling.columns, 1);
  base.samples.reserve(static_cast<size_t>(columns) + 1);
  for (int i = 0; i <= columns; ++i) {
    const double at = std::lerp(x.low, x.high, static_cast<double>(i) / columns);
    base.samples.push_back({at, function(at), false});
  }
  const Range shown = sampling.y ? *sampling.y : AutoRange({&base});
  const double rows = std::max(sampling.rows, 1.0);
  Curve curve;
  curve.samples.reserve(base.samples.size() * 2);
  Refiner refiner(function, shown, rows, sampling, curve);
  refiner.Emit(base.samples.front());
  for (size_t i = 1; i < base.samples.size(); ++i) refiner.Interval(base.samples[i - 1], base.samples[i], 0);
  return curve;
}

Range AutoRange(const std::vector<const Curve*>& curves) {
  // Each value weighs as much of the X range as it stands for, so that the
  // samples crowded near a pole do not count as a large part of the curve.
  std::vector<std::pair<double, double>> values;  // value, weight
  double total = 0;
  for (const Curve* curve : curves) {
    const std::vector<Sample>& s = curve->samples;
    for (size_t i = 0; i < s.size(); ++i) {
      if (!s[i].y) continue;
      const double left = s[i].x - s[i > 0 ? i - 1 : i].x;
      const double right = s[i + 1 < s.size() ? i + 1 : i].x - s[i].x;
      const double weight = s.size() == 1 ? 1.0 : (left + right) / 2;
      values.emplace_back(*s[i].y, weight);
      total += weight;
    }
  }
  if (values.empty()) return {-1.0, 1.0};
  std::sort(values.begin(), values.end());
  auto quantile = [&](double q) {
    double sum = 0;
    for (const auto& [value, weight] : values) {
      sum += weight;
      if (sum >= q * total) return value;
    }
    return values.back().first;
  };
  double low = values.front().first, high = values.back().first;
  const double inner = quantile(0.98) - quantile(0.02);
  if (inner > 0) {
    // Values far beyond the bulk of the curve stay outside.
    if (high - quantile(0.98) > 2 * inner) high = quantile(0.98) + inner / 4;
    if (quantile(0.02) - low > 2 * inner) low = quantile(0.02) - inner / 4;
  }
  if (!(high > low)) return {low - 1, high + 1};
  const double margin = (high - low) * 0.05;
  return {low - margin, high + margin};
}

}  // namespace orvel::plot
