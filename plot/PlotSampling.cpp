#include "plot/PlotSampling.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvel::plot {

namespace {

// A curve bends where its midpoint leaves the chord by more than this many
// pixels, and is steep where two neighbours lie more than `kSteep` pixels
// apart; a jump that stays wider than `kJump` pixels however close the
// samples come is no part of the curve.
constexpr double kBend = 0.35;
constexpr double kSteep = 1.5;
constexpr double kJump = 1.0;
// Halvings while a jump is chased: from a fraction of a pixel column down to
// where doubles end.
constexpr int kChaseSteps = 64;

class Refiner {
 public:
  Refiner(const SampledFunction& function, double pixelsPerUnit, double rows, const Sampling& sampling, Curve& curve)
      : function_(function), pixelsPerUnit_(pixelsPerUnit), rows_(rows), depth_(sampling.depth),
        budget_(static_cast<long>(std::max(sampling.budget, 2)) * std::max(sampling.columns, 1)), curve_(curve) {}

  Sample At(double x) {
    ++used_;
    return {x, function_(x), false};
  }

  void Emit(Sample sample) {
    if (!sample.y) ++curve_.failures;
    curve_.samples.push_back(sample);
  }

  // `a` has been emitted: emits what lies between, then `b`.
  void Interval(const Sample& a, Sample b, int depth) {
    if (depth < depth_ && used_ < budget_ && !Smooth(a, b)) {
      const double mx = a.x + (b.x - a.x) / 2;
      if (mx > a.x && mx < b.x) {
        const Sample m = At(mx);
        if (depth + 1 < depth_ && (Bent(a, m, b) || !Smooth(a, m) || !Smooth(m, b))) {
          Interval(a, m, depth + 1);
          Interval(m, b, depth + 1);
          return;
        }
        Close(a, m);
        Close(m, b);
        return;
      }
    }
    Close(a, b);
  }

 private:
  double Pixels(double dy) const { return std::fabs(dy) * pixelsPerUnit_; }

  // Nothing to look for between the two: both have values and lie close,
  // or neither has one.
  bool Smooth(const Sample& a, const Sample& b) const {
    if (a.y.has_value() != b.y.has_value()) return false;
    return !a.y || Pixels(*b.y - *a.y) <= kSteep;
  }
  bool Bent(const Sample& a, const Sample& m, const Sample& b) const {
    return a.y && m.y && b.y && Pixels(*m.y - (*a.y + *b.y) / 2) > kBend;
  }

  // Emits `b`, joined to `a` unless one of them fails or the two stand on
  // either side of a jump.
  void Close(const Sample& a, Sample b) {
    b.joined = a.y && b.y && (Pixels(*b.y - *a.y) <= kSteep || !Jumps(a, b));
    Emit(b);
  }

  // Whether the step from `a` to `b` stays a jump however close the samples
  // come: the half with the larger step is followed down to where doubles
  // end. A continuous curve's step shrinks with the interval; a pole's or a
  // step function's does not. Once the budget is spent, a step over the
  // whole plot area counts as a jump.
  bool Jumps(Sample a, Sample b) {
    if (used_ >= budget_) return Pixels(*b.y - *a.y) > rows_;
    for (int i = 0; i < kChaseSteps; ++i) {
      const double mx = a.x + (b.x - a.x) / 2;
      if (!(mx > a.x && mx < b.x)) break;
      const Sample m = At(mx);
      if (!m.y) return true;
      if (std::fabs(*m.y - *a.y) >= std::fabs(*b.y - *m.y)) b = m;
      else a = m;
      if (Pixels(*b.y - *a.y) <= kJump) return false;
    }
    return true;
  }

  const SampledFunction& function_;
  double pixelsPerUnit_;
  double rows_;
  int depth_;
  long budget_;
  long used_ = 0;
  Curve& curve_;
};

}  // namespace

Curve SampleCurve(const SampledFunction& function, Range x, const Sampling& sampling) {
  Curve base;
  const int columns = std::max(sampling.columns, 1);
  base.samples.reserve(static_cast<size_t>(columns) + 1);
  for (int i = 0; i <= columns; ++i) {
    const double at = i == columns ? x.high : x.low + x.Span() * i / columns;
    base.samples.push_back({at, function(at), false});
  }
  const Range shown = sampling.y ? *sampling.y : AutoRange({&base});
  const double rows = std::max(sampling.rows, 1.0);
  Curve curve;
  curve.samples.reserve(base.samples.size() * 2);
  Refiner refiner(function, rows / shown.Span(), rows, sampling, curve);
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
