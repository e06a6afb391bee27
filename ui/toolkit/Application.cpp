// The process-wide settings of the desktop toolkit, made once before any window exists.
#include "ui/toolkit/Application.h"

#include "resources/Pictures.h"

#include <QApplication>
#include <QStyleFactory>

namespace quorvel {

void SetUpApplication() {
    InitPictures();
    // One look on every desktop, close to the flat desktop style the layout was drawn for.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
    }
}

} // namespace quorvel
