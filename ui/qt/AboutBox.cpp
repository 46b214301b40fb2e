/*
 * Builds the About box from twip positions: a fixed-size dialog on a light background, three
 * labels made from one table, a sunken rule, the icon, and a default 了解 button that accepts the
 * dialog. Every rectangle goes through the dialog's own TwipsPerPixel, so the whole layout grows
 * with the logical dpi. The box centres itself each time it is shown.
 */
#include "ui/qt/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "engine/Version.h"
#include "ui/Layout.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/DialogPlacement.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {

namespace {

// Sizes in twips, converted for each dialog; at 15 twips per pixel (96 dpi) the box is 410 by 174
// px.
constexpr int kBoxWidth = 6150, kBoxHeight = 2610;
constexpr uint32_t kBackground = 0x0080FFFF;  // light yellow, &H00BBGGRR

// One row per label gives its object name, caption, colour, font, weight, and top and height in
// twips. All labels share kLabelLeft and kLabelWidth.
struct AboutLabel {
  const char* name;
  std::u32string_view text;
  uint32_t colour;  // &H00BBGGRR
  const char16_t* family;
  double points;
  bool bold;
  int top, height;
};

constexpr AboutLabel kLabels[] = {
    {"Lbl_NAME", U"高級関数電卓", 0x00000080, u"ＭＳ Ｐ明朝", 18, true, 120, 480},
    {"Lbl_Version", kVersionText, 0x00008000, u"ＭＳ Ｐゴシック", 14, true, 660, 390},
    {"LBL_DATE", U"Update 1996年11月03日", 0x00808000, u"ＭＳ Ｐゴシック", 9, false, 1080, 270},
};
constexpr int kLabelLeft = 120, kLabelWidth = 5910;

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("      ORVEL Version 情報"));
  RemoveSystemMenuItems(this);
  // A fixed size keeps the user from resizing the box away from its twip layout.
  setFixedSize(TwipsToPixels(kBoxWidth, TwipsPerPixel(*this)), TwipsToPixels(kBoxHeight, TwipsPerPixel(*this)));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorFromBgr(kBackground));
  setPalette(palette);
  setAutoFillBackground(true);

  for (const AboutLabel& spec : kLabels) {
    auto* label = new QLabel(ToQString(spec.text), this);
    label->setObjectName(QString::fromLatin1(spec.name));
    label->setAlignment(Qt::AlignCenter);
    QFont font(QString::fromUtf16(spec.family));
    font.setPointSizeF(spec.points);
    font.setBold(spec.bold);
    label->setFont(font);
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, ColorFromBgr(spec.colour));
    label->setPalette(text);
    label->setGeometry(PixelRectOf({kLabelLeft, spec.top, kLabelWidth, spec.height}, TwipsPerPixel(*this)));
  }

  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("lin_HorizontalLine1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(PixelRectOf({kLabelLeft, 1440, kLabelWidth, 30}, TwipsPerPixel(*this)));

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("Pic_ApplicationIcon"));
  icon->setGeometry(PixelRectOf({240, 1620, 720, 720}, TwipsPerPixel(*this)));
  // The pixmap is taken at the label's size, so the label's geometry must be set first.
  icon->setPixmap(ApplicationIcon().pixmap(icon->size()));

  auto* ok = new QPushButton(QStringLiteral("了解"), this);
  ok->setObjectName(QStringLiteral("Cmd_OK"));
  // As the default button, it lets Enter close the box through accept.
  ok->setDefault(true);
  ok->setGeometry(PixelRectOf({4560, 1860, 1320, 450}, TwipsPerPixel(*this)));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showEvent(QShowEvent* event) {
  // The base handler runs first. The box is centred again on every show, not only the first.
  QDialog::showEvent(event);
  CentreOnScreen(this);
}

}  // namespace orvel::qt
