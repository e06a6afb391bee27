// Fonts and the looks of the desktop toolkit's buttons and of the program's small dialogs.
#include "ui/toolkit/Styles.h"

#include "ui/toolkit/Button.h"
#include "ui/toolkit/Colors.h"

#include <QDialog>
#include <QIcon>
#include <QPalette>
#include <QPushButton>

namespace quorvel {

QFont MakeFont(const QString& family, double pointSize, bool bold) {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QString StyleSheetColour(const QColor& colour) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(role, colour);
    widget->setPalette(pal);
}

void ApplyPopupStyle(QPushButton* button, const QColor& background) {
    const QString fill = background.isValid() ? StyleSheetColour(background) : QStringLiteral("transparent");
    // Flat with a thin outline at rest; a raised edge under the pointer; sunken while pressed.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid "
                                         "rgb(160, 160, 160); padding: 0px; }"
                                         "QPushButton:hover { border-width: 1px; border-style: solid; "
                                         "border-color: white rgb(105, 105, 105) rgb(105, 105, 105) white; }"
                                         "QPushButton:pressed { border-color: rgb(105, 105, 105) white white "
                                         "rgb(105, 105, 105); }"
                                         "QPushButton:disabled { color: %2; border-color: rgb(191, 191, 191); }"
                                         "QPushButton:focus { outline: none; }")
                              .arg(fill, StyleSheetColour(Colors::GrayText)));
}

void ApplyPictureButtonStyle(QPushButton* button, const QColor& background) {
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid rgb(173, 173, 173); "
                                         "padding: 0px; }"
                                         "QPushButton:hover { background-color: rgb(229, 241, 251); "
                                         "border-color: rgb(0, 120, 215); }"
                                         "QPushButton:pressed { background-color: rgb(204, 228, 247); "
                                         "border-color: rgb(0, 84, 153); }")
                              .arg(StyleSheetColour(background)));
}

void ApplyMessageDialogLook(QDialog* dialog, const QFont& font) {
    dialog->setFont(font);
    dialog->setAutoFillBackground(true);
    SetColour(dialog, QPalette::Window, Colors::White);
    dialog->setWindowOpacity(0.95);
    dialog->setWindowIcon(QIcon(QStringLiteral(":/quorvel/dialog-icon.png")));
}

QPushButton* MakeOkButton(QDialog* dialog, const QRect& geometry) {
    // Drawn with the focus frame of the program's other buttons: the focus is always here.
    auto* button = new Button(QStringLiteral("OK"), dialog);
    button->setObjectName(QStringLiteral("btOK"));
    button->setFont(MakeFont(QStringLiteral("Calibri"), 11.25));
    button->setGeometry(geometry);
    ApplyPopupStyle(button, Colors::Green);
    // The accept button and the cancel button both: Enter and Esc close the window as it does.
    button->setDefault(true);
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    return button;
}

} // namespace quorvel
