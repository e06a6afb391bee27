#include "ui/toolkit/Button.h"

#include <QPen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvel {

Button::Button(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void Button::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    // The frame and background as the style draws them, then the caption on top, wrapped.
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The caption's colour is the button's own (black, white on a dark fill, grey when off).
    const QColor text = option.palette.color(QPalette::ButtonText);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
    // The flat style draws no focus of its own; a dotted frame inside the edge shows where the keyboard is.
    if (hasFocus()) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

} // namespace quorvel
