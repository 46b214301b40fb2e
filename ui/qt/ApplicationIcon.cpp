#include "ui/qt/ApplicationIcon.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QXmlStreamReader>

#include "storage/FunctionCatalogue.h"

namespace orvel::qt {

namespace {

constexpr int kPaintedSizes[] = {16, 24, 32, 48, 64, 128, 256};

QColor PaintOf(const QXmlStreamAttributes& attributes, const QString& name) {
  QString value = attributes.value(name).toString();
  return value.isEmpty() || value == QStringLiteral("none") ? QColor(Qt::transparent) : QColor(value);
}

double NumberOf(const QXmlStreamAttributes& attributes, const QString& name) {
  return attributes.value(name).toDouble();
}

}  // namespace

QPixmap PaintSimpleSvg(const QString& file, int size) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QXmlStreamReader xml(&in);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == QStringLiteral("svg")) {
      // The view box is the drawing's own square of units.
      QStringList box = a.value(QStringLiteral("viewBox")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      double units = box.size() == 4 ? box[2].toDouble() : NumberOf(a, QStringLiteral("width"));
      if (units > 0) painter.scale(size / units, size / units);
      continue;
    }
    QPen pen(Qt::NoPen);
    QColor stroke = PaintOf(a, QStringLiteral("stroke"));
    if (stroke.alpha() > 0) pen = QPen(stroke, NumberOf(a, QStringLiteral("stroke-width")));
    painter.setPen(pen);
    painter.setBrush(PaintOf(a, QStringLiteral("fill")));
    if (xml.name() == QStringLiteral("rect")) {
      double rx = NumberOf(a, QStringLiteral("rx"));
      painter.drawRoundedRect(QRectF(NumberOf(a, QStringLiteral("x")), NumberOf(a, QStringLiteral("y")),
                                     NumberOf(a, QStringLiteral("width")), NumberOf(a, QStringLiteral("height"))),
                              rx, rx);
    } else if (xml.name() == QStringLiteral("circle")) {
      double r = NumberOf(a, QStringLiteral("r"));
      painter.drawEllipse(QPointF(NumberOf(a, QStringLiteral("cx")), NumberOf(a, QStringLiteral("cy"))), r, r);
    }
  }
  return xml.hasError() ? QPixmap() : pixmap;
}

QIcon ApplicationIcon() {
  const QString file = QString::fromStdString(FindDataFile("orvel.svg").string());
  if (!QFile::exists(file)) return QIcon::fromTheme(QStringLiteral("orvel"));
  if (QImageReader::supportedImageFormats().contains("svg")) return QIcon(file);
  QIcon icon;
  for (int size : kPaintedSizes) icon.addPixmap(PaintSimpleSvg(file, size));
  return icon;
}

}  // namespace orvel::qt
