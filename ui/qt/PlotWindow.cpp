/*
 * Draws formulas as curves on a canvas that hands its paint, wheel, mouse and key events to the
 * window, which keeps the view, the sampled curves and the pointer's place. Each paint asks
 * SceneFor for a scene: it samples the formulas again only when the view or the plot area's size
 * has changed since the last sampling, then has the plot library lay out the strokes and labels
 * that Paint draws with QPainter. Zooming and dragging work out a new view, pin the value under
 * the pointer in place, and pass the result through SetView, which refreshes the caption, the
 * pointer line and the canvas. The same scene also makes the clipboard picture and the PNG and SVG
 * files.
 */
#include "ui/qt/PlotWindow.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/CharacterWidth.h"
#include "engine/QuietEvaluation.h"
#include "engine/ResultFormat.h"
#include "engine/Text.h"
#include "plot/PlotSampling.h"
#include "plot/SvgOutput.h"
#include "storage/FileIo.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {

namespace {

using plot::Anchor;
using plot::PixelRect;
using plot::Range;

// The first view's X: a few turns of the angle unit either side of 0.
constexpr Range kRadiansRange{-10, 10};
constexpr Range kDegreesRange{-360, 360};
// A key moves the view by this part of the plot area, or zooms by the wheel's step.
constexpr double kKeyStep = 0.1;

QColor ColourOf(plot::Rgb c) { return QColor(c.r, c.g, c.b); }
// QColor channels run from 0 to 255, so narrowing each one to a byte keeps it whole.
plot::Rgb RgbOf(const QColor& c) {
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

// Gives the plot library the line height, the ascent and a width measure of the font Paint draws
// with, so the laid-out area and labels fit the drawn text. The lambda holds its own copy of the
// metrics, so it stays usable after this call returns.
plot::TextMetrics MetricsOf(const QFont& font) {
  const QFontMetricsF metrics(font);
  return {metrics.height(), metrics.ascent(),
          [metrics](std::u32string_view text) { return metrics.horizontalAdvance(ToQString(text)); }};
}

// Six significant digits: 0.1234567 shows as 0.123457, and 10000000 shows as 1e+07.
QString Number(double value) { return QString::number(value, 'g', 6); }

}  // namespace

// --- The canvas --------------------------------------------------------------

PlotCanvas::PlotCanvas(PlotWindow& window) : QWidget(&window), window_(window) {
  setObjectName(QStringLiteral("PlotCanvas"));
  setAccessibleName(QStringLiteral("グラフの図"));
  // Strong focus lets a click or Tab give the canvas the keys that zoom and move the view.
  setFocusPolicy(Qt::StrongFocus);
  // With tracking on, moves arrive without a button held, so the pointer line follows the mouse.
  setMouseTracking(true);
  setMinimumSize(240, 160);
}

void PlotCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  window_.Paint(painter, size());
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
  // One wheel notch reports 120, so it zooms by one kWheelNotchFactor step, and a finer wheel's
  // half notch (60) zooms by that factor's square root. A purely horizontal scroll gives 0 and is
  // accepted without zooming.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) window_.ZoomAt(event->position(), std::pow(plot::kWheelNotchFactor, notches));
  event->accept();
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
  }
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_) {
    // Each move pans only by the step since the last event, and the new position becomes the next
    // start, so the view follows the hand step by step.
    window_.Drag(*dragFrom_, event->position());
    dragFrom_ = event->position();
  }
  // The pointer line is refreshed during a drag as well.
  window_.Point(event->position());
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragFrom_.reset();
    unsetCursor();
  }
}

// With no pointer, the line shows the hint instead of values.
void PlotCanvas::leaveEvent(QEvent*) { window_.Point(std::nullopt); }

// The keyboard does what the mouse does: + and - zoom at the centre, the
// arrows move the view, Home shows the first view again.
void PlotCanvas::keyPressEvent(QKeyEvent* event) {
  const QPointF centre(width() / 2.0, height() / 2.0);
  const QPointF step(width() * kKeyStep, height() * kKeyStep);
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: window_.ZoomAt(centre, plot::kWheelNotchFactor); break;
    case Qt::Key_Minus: window_.ZoomAt(centre, 1 / plot::kWheelNotchFactor); break;
    // Moving the content right by a tenth of the width shows X further left. The other arrows work
    // the same way, and Up moves the content down to show higher Y.
    case Qt::Key_Left: window_.Drag(centre, centre + QPointF(step.x(), 0)); break;
    case Qt::Key_Right: window_.Drag(centre, centre - QPointF(step.x(), 0)); break;
    case Qt::Key_Up: window_.Drag(centre, centre + QPointF(0, step.y())); break;
    case Qt::Key_Down: window_.Drag(centre, centre - QPointF(0, step.y())); break;
    // Other keys go on to QWidget unaccepted, so they can reach the parent.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// --- The window --------------------------------------------------------------

PlotWindow::PlotWindow(CalculatorState& state, QWidget* parent) : QWidget(parent, Qt::Window), state_(state) {
  setObjectName(QStringLiteral("PlotWindow"));
  setAccessibleName(QStringLiteral("グラフ"));
  resize(720, 500);
  canvas_ = new PlotCanvas(*this);
  pointer_ = new QLabel(this);
  pointer_->setObjectName(QStringLiteral("PlotPointer"));
  // Plain text keeps a formula containing "<" from being read as markup.
  pointer_->setTextFormat(Qt::PlainText);
  pointer_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  struct ButtonRow {
    const char* name;
    QString caption;
    QString spoken;
    std::function<void()> action;
  };
  const ButtonRow rows[] = {
      {"PlotCopy", QStringLiteral("コピー(&C)"), QStringLiteral("図をコピー"), [this] { CopyPicture(); }},
      {"PlotSavePng", QStringLiteral("PNG で保存(&P)"), QStringLiteral("PNG で保存"),
       [this] { AskAndSave(QStringLiteral(".png")); }},
      {"PlotSaveSvg", QStringLiteral("SVG で保存(&S)"), QStringLiteral("SVG で保存"),
       [this] { AskAndSave(QStringLiteral(".svg")); }},
      {"PlotReset", QStringLiteral("元の範囲(&R)"), QStringLiteral("元の範囲に戻す"), [this] { SetView(first_); }},
  };
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(pointer_, 1);
  for (const ButtonRow& row : rows) {
    auto* button = new QPushButton(row.caption, this);
    button->setObjectName(QString::fromLatin1(row.name));
    button->setAccessibleName(row.spoken);
    button->setAutoDefault(false);
    // With the window as context, the lambdas that hold this are disconnected when the window is
    // destroyed.
    connect(button, &QPushButton::clicked, this, row.action);
    buttons->addWidget(button);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(canvas_, 1);
  layout->addLayout(buttons);
  // Focusing the window passes the keys on to the canvas.
  setFocusProxy(canvas_);
}

void PlotWindow::ShowFormulas(std::vector<std::u32string> formulas) {
  formulas_ = std::move(formulas);
  curves_.clear();
  const Range x = state_.Settings.AngleMode == AngleMode::Degrees ? kDegreesRange : kRadiansRange;
  // Y from -1 to 1 only holds the place until the first sampling chooses Y from the curves.
  view_ = first_ = {x, {-1, 1}};
  // Clearing these two makes the next paint sample again and choose the first view.
  viewChosen_ = false;
  sampledView_.reset();
  ShowCaption();
  pointer_->setText(PointerText());
  canvas_->update();
}

void PlotWindow::SetView(const plot::View& view) {
  view_ = view;
  ShowCaption();
  pointer_->setText(PointerText());
  canvas_->update();
}

PixelRect PlotWindow::Area() const { return AreaOf(view_); }

// Goes through SceneFor at the canvas's size, so the curves returned are sampled for what is
// shown. The scene itself is dropped.
const std::vector<plot::FormulaCurve>& PlotWindow::Curves() {
  SceneFor(canvas_->size(), MetricsOf(canvas_->font()));
  return curves_;
}

// Samples every curve for the view and the area. A command of the main
// window under way (a message box open) keeps the curves as they were, to
// be sampled at the next paint.
void PlotWindow::Sample(const PixelRect& area) {
  plot::Sampling sampling;
  // Gives one column per started pixel, and at least one: a width of 300.4 gives 301 columns, and
  // a width of 0 gives 1.
  sampling.columns = std::max(1, static_cast<int>(std::ceil(area.width)));
  sampling.rows = area.height;
  // Before the first view is chosen, the sampling's Y is left as it was built, since Y is still to
  // come from the curves.
  if (viewChosen_) sampling.y = view_.y;
  std::vector<plot::FormulaCurve> fresh;
  for (const std::u32string& formula : formulas_) {
    fresh.push_back(plot::SampleFormula(state_, formula, view_.x, sampling));
    // Leaves curves_ and sampledView_ as they were, so the mismatch stays and the next SceneFor
    // samples again.
    if (fresh.back().busy) return;
  }
  curves_ = std::move(fresh);
  if (!viewChosen_) {
    std::vector<const plot::Curve*> all;
    for (const plot::FormulaCurve& curve : curves_) all.push_back(&curve.curve);
    // FirstView chooses Y from all the curves over the same X. Both view_ and first_ take it, so
    // the reset button comes back here.
    view_ = first_ = plot::FirstView(view_.x, all);
    viewChosen_ = true;
    ShowCaption();
  }
  // Recorded after the view may have been replaced, so choosing Y alone does not cause another
  // sampling at the next paint.
  sampledView_ = view_;
  sampledWidth_ = area.width;
  sampledHeight_ = area.height;
}

plot::Scene PlotWindow::SceneFor(QSizeF size, const plot::TextMetrics& metrics) {
  // The area depends on the view and the number of formulas as well as on the size, so it is
  // worked out again each time.
  const PixelRect area = plot::PlotArea(size.width(), size.height(), view_, formulas_.size(), metrics);
  // Half a pixel of slack keeps rounding from forcing a sampling: a width of 500.3 against 500
  // reuses the curves, while 501 does not.
  if (!sampledView_ || *sampledView_ != view_ || std::fabs(area.width - sampledWidth_) > 0.5 ||
      std::fabs(area.height - sampledHeight_) > 0.5)
    Sample(area);
  std::vector<plot::CurveShown> shown;
  // curves_ can be shorter than formulas_, because ShowFormulas cleared it and a busy sampling did
  // not refill it, so only the pairs present on both sides are drawn.
  for (size_t i = 0; i < curves_.size() && i < formulas_.size(); ++i) shown.push_back({&curves_[i].curve, formulas_[i]});
  // Base and Text from the canvas's palette make the plot follow the desktop's colours.
  const QPalette& colours = canvas_->palette();
  return plot::BuildScene(size.width(), size.height(), view_, shown,
                          plot::ColoursOn(RgbOf(colours.color(QPalette::Base)), RgbOf(colours.color(QPalette::Text))),
                          metrics);
}

void PlotWindow::Paint(QPainter& painter, QSizeF size) {
  const QFont font = canvas_->font();
  const plot::Scene scene = SceneFor(size, MetricsOf(font));
  painter.fillRect(QRectF(QPointF(0, 0), size), ColourOf(scene.background));
  painter.setRenderHint(QPainter::Antialiasing);
  for (const plot::Stroke& stroke : scene.strokes) {
    QPen pen(ColourOf(stroke.colour), stroke.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPolygonF line;
    for (const plot::Point& p : stroke.points) line << QPointF(p.x, p.y);
    painter.drawPolyline(line);
  }
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  for (const plot::Label& label : scene.labels) {
    const QString text = ToQString(label.text);
    // Measured with the same font that MetricsOf described, so these sizes agree with the scene's
    // layout.
    const double width = metrics.horizontalAdvance(text), height = metrics.height();
    QPointF topLeft(label.at.x, label.at.y);
    // For a label 40 wide and 16 high at (100, 50): TopCentre puts its corner at (80, 50),
    // RightMiddle at (60, 42), and any other anchor at (100, 42).
    if (label.anchor == Anchor::TopCentre) topLeft.rx() -= width / 2;
    if (label.anchor == Anchor::RightMiddle) topLeft.rx() -= width;
    if (label.anchor != Anchor::TopCentre) topLeft.ry() -= height / 2;
    painter.setPen(ColourOf(label.colour));
    painter.drawText(QRectF(topLeft, QSizeF(width + 1, height)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
}

// Uses the canvas's current size and font, as Paint does, so a view maps to the same pixels here
// as on screen.
PixelRect PlotWindow::AreaOf(const plot::View& view) const {
  return plot::PlotArea(canvas_->width(), canvas_->height(), view, formulas_.size(), MetricsOf(canvas_->font()));
}

// The view moved so that `value` lies under `pixel` on the area this view
// lays out: the labels of other ticks move the area's edge a little.
plot::View PlotWindow::Pinned(plot::View view, QPointF pixel, plot::Point value) const {
  // Each round shifts the view by what is still off at the pixel, then measures again on the area
  // the shifted view lays out. For example, if 2 is wanted and the pixel reads 1.8, the view moves
  // by 0.2. It stops early once the value matches exactly, and makes at most three rounds.
  for (int i = 0; i < 3; ++i) {
    const plot::Point now = plot::ValueOf(view, AreaOf(view), {pixel.x(), pixel.y()});
    const double dx = value.x - now.x, dy = value.y - now.y;
    if (dx == 0 && dy == 0) break;
    view = {{view.x.low + dx, view.x.high + dx}, {view.y.low + dy, view.y.high + dy}};
  }
  return view;
}

void PlotWindow::ZoomAt(QPointF pixel, double factor) {
  const PixelRect area = Area();
  // The value is read before zooming, so that it can be kept under the pointer afterwards.
  const plot::Point under = plot::ValueOf(view_, area, {pixel.x(), pixel.y()});
  const plot::View zoomed = plot::Zoom(view_, area, {pixel.x(), pixel.y()}, factor);
  // When Zoom returns the view unchanged, nothing is refreshed.
  if (zoomed != view_) SetView(Pinned(zoomed, pixel, under));
}

void PlotWindow::Drag(QPointF from, QPointF to) {
  const PixelRect area = Area();
  const plot::Point held = plot::ValueOf(view_, area, {from.x(), from.y()});
  const plot::View moved = plot::Pan(view_, area, {from.x(), from.y()}, {to.x(), to.y()});
  // Pinned at `to`, so the value grabbed at `from` ends up under the pointer.
  if (moved != view_) SetView(Pinned(moved, to, held));
}

void PlotWindow::Point(std::optional<QPointF> pixel) {
  pointerAt_ = pixel;
  pointer_->setText(PointerText());
}

// Where the pointer is, and each curve's value at its X in the display mode
// of the results ("－" where the formula fails there).
QString PlotWindow::PointerText() const {
  // A zero-width area has no pixel-to-value mapping, so the hint is shown instead.
  if (!pointerAt_ || !Area().width) return QStringLiteral("ホイールで拡大・縮小、ドラッグで移動");
  const plot::Point at = plot::ValueOf(view_, Area(), {pointerAt_->x(), pointerAt_->y()});
  QString text = QStringLiteral("X = %1　Y = %2").arg(Number(at.x), Number(at.y));
  for (const std::u32string& formula : formulas_) {
    const QuietResult value =
        EvaluateQuietly(state_, formula, QuietReading::Formula, PlotVariable{plot::kPlotVariable, at.x});
    std::u32string shown = U"－";
    if (value.HasValue()) {
      // Formats the value as the results are shown, with their display mode, digit count and
      // width, with the spaces trimmed.
      BuildResultText(value.value, state_.Settings.DisplayMode, state_.Settings.DigitCount, shown);
      if (state_.Settings.ResultWidth == ResultWidth::Full) ToFullWidthInPlace(shown);
      shown = std::u32string(TrimView(shown));
    }
    text += QStringLiteral("　%1 = %2").arg(ToQString(formula), ToQString(shown));
  }
  return text;
}

void PlotWindow::ShowCaption() {
  QStringList formulas;
  for (const std::u32string& formula : formulas_) formulas << ToQString(formula);
  const QString joined = formulas.join(QStringLiteral("、"));
  setWindowTitle(QStringLiteral("グラフ: %1").arg(joined));
  canvas_->setAccessibleDescription(QStringLiteral("X %1 から %2、Y %3 から %4: %5")
                                        .arg(Number(view_.x.low), Number(view_.x.high), Number(view_.y.low),
                                             Number(view_.y.high), joined));
}

QImage PlotWindow::Picture() {
  const qreal ratio = canvas_->devicePixelRatioF();
  // The image is in device pixels: a 400×300 canvas at ratio 1.5 gives 600×450. Setting the ratio
  // lets Paint keep working in logical pixels.
  QImage picture((QSizeF(canvas_->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&picture);
  Paint(painter, canvas_->size());
  return picture;
}

void PlotWindow::CopyPicture() { QGuiApplication::clipboard()->setImage(Picture()); }

std::optional<QString> PlotWindow::SaveAs(const QString& path) {
  // Lower-casing lets "a.PNG" and "a.png" choose the same kind of file.
  const QString ending = QFileInfo(path).suffix().toLower();
  std::string bytes;
  if (ending == QStringLiteral("svg")) {
    // Laid out with the SVG's own text metrics rather than the screen font, so the labels fit the
    // text as the SVG measures it.
    bytes = plot::SvgDocument(SceneFor(canvas_->size(), plot::SvgTextMetrics()));
  } else if (ending == QStringLiteral("png")) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!Picture().save(&buffer, "PNG")) return QStringLiteral("PNG にできませんでした");
    bytes.assign(encoded.constData(), static_cast<size_t>(encoded.size()));
  } else {
    return QStringLiteral("ファイルの種類が分かりません (.png か .svg)");
  }
  std::error_code error;
  if (!ReplaceFileContents(std::filesystem::path(QFile::encodeName(path).toStdString()), bytes, error))
    return QString::fromLocal8Bit(error.message().c_str());
  // No value means the file was written.
  return std::nullopt;
}

void PlotWindow::AskAndSave(const QString& ending) {
  const QString filter = ending == QStringLiteral(".svg") ? QStringLiteral("SVG 画像 (*.svg)") : QStringLiteral("PNG 画像 (*.png)");
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("グラフを保存"), QStringLiteral("グラフ") + ending, filter);
  if (path.isEmpty()) return;
  // Adds the button's ending to a name that lacks it: "plot" becomes "plot.png", and "a.png" saved
  // as SVG becomes "a.png.svg". So SaveAs always chooses the kind the button asked for.
  if (!path.endsWith(ending, Qt::CaseInsensitive)) path += ending;
  if (std::optional<QString> problem = SaveAs(path))
    QMessageBox::warning(this, QStringLiteral("ORVEL"), QStringLiteral("グラフを保存できませんでした: %1\n%2").arg(path, *problem));
}

void OpenPlotWindow(PlotWindow*& window, CalculatorState& state, QWidget* owner, std::u32string_view boxText) {
  std::vector<std::u32string> formulas = plot::FormulasOfText(boxText);
  // A text without formulas neither creates nor shows the window.
  if (formulas.empty()) return;
  // Made once and kept through the caller's pointer. As a child of the owner with its own frame,
  // it is deleted along with the owner.
  if (!window) window = new PlotWindow(state, owner);
  window->ShowFormulas(std::move(formulas));
  window->show();
  // Raising and activating bring a window that is already open to the front.
  window->raise();
  window->activateWindow();
}

}  // namespace orvel::qt
