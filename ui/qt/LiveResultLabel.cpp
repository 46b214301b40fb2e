#include "ui/qt/LiveResultLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include "ui/LiveResult.h"
#include "ui/qt/InputBox.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {

namespace {

// The label's type beside the box's twelve points: small and plain.
constexpr double kTypeShare = 0.75;

}  // namespace

LiveResultLabel::LiveResultLabel(CalculatorState& state, InputBox* box, QWidget* parent)
    : QLabel(parent), state_(state), box_(box) {
  setObjectName(QStringLiteral("LiveResult"));
  setAccessibleDescription(QStringLiteral("入力中の式の値"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
  setAutoFillBackground(true);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  QFont type = box->font();
  type.setBold(false);
  type.setPointSizeF(type.pointSizeF() * kTypeShare);
  setFont(type);
  hide();
  box->installEventFilter(this);
  connect(box, &QPlainTextEdit::textChanged, this, &LiveResultLabel::Schedule);
}

// Once per turn of the event loop, however many changes came in it.
void LiveResultLabel::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        scheduled_ = false;
        Refresh();
      },
      Qt::QueuedConnection);
}

void LiveResultLabel::Refresh() {
  const std::optional<std::u32string> value = LiveResultText(state_, FromQString(box_->toPlainText()));
  if (!value) return;
  // The box gives up its foot only while the setting is on.
  const int foot = state_.Settings.LiveResult ? QFontMetrics(font()).height() : 0;
  if (foot != reservedFoot_) {
    reservedFoot_ = foot;
    box_->ReserveFoot(foot);
  }
  setText(ToQString(*value));
  Place();
  setVisible(!value->empty());
}

// Over the strip the box keeps free, inside its frame, in the box's colours
// with the text faded towards the background.
void LiveResultLabel::Place() {
  const QPalette boxColours = box_->palette();
  const QColor base = boxColours.color(QPalette::Base), ink = boxColours.color(QPalette::Text);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, base);
  colours.setColor(QPalette::WindowText,
                   QColor::fromRgbF(base.redF() * 0.35 + ink.redF() * 0.65, base.greenF() * 0.35 + ink.greenF() * 0.65,
                                    base.blueF() * 0.35 + ink.blueF() * 0.65));
  setPalette(colours);
  const int frame = box_->frameWidth();
  const int height = QFontMetrics(font()).height();
  const QRect box = box_->geometry();
  setGeometry(box.left() + frame, box.bottom() + 1 - frame - height, box.width() - 2 * frame, height);
  setContentsMargins(0, 0, height / 3, 0);
  raise();
}

bool LiveResultLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                          event->type() == QEvent::PaletteChange))
    Place();
  return QLabel::eventFilter(watched, event);
}

}  // namespace orvel::qt
