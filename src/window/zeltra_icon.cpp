// SPDX-License-Identifier: GPL-3.0-or-later
#include "zeltra_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <cmath>

namespace zeltra {

namespace {

constexpr int SIZE = 32;

// The 16 colours of the classic icon palette.
const QList<QRgb>& IconPalette()
{
    static const QList<QRgb> palette = {
        qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
        qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
        qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
        qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(255, 255, 255),
    };
    return palette;
}

const QColor MAROON(128, 0, 0);
const QColor YELLOW(255, 255, 0);
const QColor BLACK(0, 0, 0);

// Twelve teeth around the wheel's rim.
void DrawTeeth(QPainter& painter)
{
    constexpr int TEETH = 12;
    const double pi = std::acos(-1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(YELLOW);
    for (int i = 0; i < TEETH; ++i) {
        const double angle = 2.0 * pi * i / TEETH;
        const int x = static_cast<int>(std::lround(15.5 + 13.5 * std::cos(angle)));
        const int y = static_cast<int>(std::lround(15.5 + 13.5 * std::sin(angle)));
        painter.drawRect(x - 2, y - 2, 4, 4);
    }
}

void DrawWheel(QPainter& painter)
{
    painter.setPen(QPen(BLACK, 1));
    painter.setBrush(MAROON);
    painter.drawEllipse(4, 4, 23, 23);
}

// A Z made of three strokes, so that it looks the same without any font.
void DrawLetter(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(YELLOW);
    painter.drawRect(10, 9, 12, 3);
    painter.drawRect(10, 20, 12, 3);
    painter.drawPolygon(QPolygon({QPoint(19, 12), QPoint(22, 12), QPoint(13, 20), QPoint(10, 20)}));
}

} // namespace

QIcon ZeltraIcon()
{
    QImage image(SIZE, SIZE, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawTeeth(painter);
        DrawWheel(painter);
        DrawLetter(painter);
    }
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, IconPalette(), Qt::ThresholdDither);
    return QIcon(QPixmap::fromImage(indexed));
}

} // namespace zeltra
