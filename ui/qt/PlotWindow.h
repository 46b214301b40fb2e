// The plot window: the formulas of the input box drawn as curves of X, one
// colour each, over axes with ticks, labels and a grid. The wheel zooms
// around the pointer, a drag moves the view, and the line at the foot tells
// the value under the pointer and each curve's value there. The picture can
// be copied or saved as PNG or SVG. It draws the scene of the Qt-free
// plotting rules (plot/), in the desktop's palette and type, and samples
// through the quiet evaluation, so looking changes nothing.
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "engine/CalculatorState.h"
#include "plot/FormulaCurve.h"
#include "plot/PlotScene.h"

class QLabel;
class QMenu;

namespace orvel::qt {

class InputBox;
class PlotWindow;

// The drawing surface, which hands its events to the window.
class PlotCanvas : public QWidget {
 public:
  explicit PlotCanvas(PlotWindow& window);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  PlotWindow& window_;
  std::optional<QPointF> dragFrom_;
};

class PlotWindow : public QWidget {
 public:
  PlotWindow(CalculatorState& state, QWidget* parent = nullptr);

  // Draws these formulas, one curve each, from their first view: X from -10
  // to 10 (-360 to 360 in degrees), Y as the curves need.
  void ShowFormulas(std::vector<std::u32string> formulas);
  const std::vector<std::u32string>& Formulas() const { return formulas_; }

  const plot::View& View() const { return view_; }
  void SetView(const plot::View& view);
  // The plot area on the canvas, in its logical pixels.
  plot::PixelRect Area() const;
  // The curves as last sampled.
  const std::vector<plot::FormulaCurve>& Curves();

  // The wheel, a drag and the pointer, in the canvas's logical pixels.
  void ZoomAt(QPointF pixel, double factor);
  void Drag(QPointF from, QPointF to);
  void Point(std::optional<QPointF> pixel);
  QString PointerText() const;

  // The picture as shown, at the screen's pixel ratio.
  QImage Picture();
  void CopyPicture();
  // Writes the picture as the file's ending says (.png or .svg); the reason
  // when it could not.
  std::optional<QString> SaveAs(const QString& path);

  // Paints the canvas.
  void Paint(QPainter& painter, QSizeF size);

 private:
  plot::Scene SceneFor(QSizeF size, const plot::TextMetrics& metrics);
  plot::PixelRect AreaOf(const plot::View& view) const;
  plot::View Pinned(plot::View view, QPointF pixel, plot::Point value) const;
  void Sample(const plot::PixelRect& area);
  void AskAndSave(const QString& ending);
  void ShowCaption();

  CalculatorState& state_;
  std::vector<std::u32string> formulas_;
  std::vector<plot::FormulaCurve> curves_;
  plot::View first_;
  plot::View view_;
  bool viewChosen_ = false;  // false until the first sampling has set Y
  // What the curves were sampled for.
  std::optional<plot::View> sampledView_;
  double sampledWidth_ = 0, sampledHeight_ = 0;
  PlotCanvas* canvas_ = nullptr;
  QLabel* pointer_ = nullptr;
  std::optional<QPointF> pointerAt_;
};

// Opens the plot window for the formulas of the box's text (made at the
// first use and kept), or does nothing for a text without one.
void OpenPlotWindow(PlotWindow*& window, CalculatorState& state, QWidget* owner, std::u32string_view boxText);

}  // namespace orvel::qt
