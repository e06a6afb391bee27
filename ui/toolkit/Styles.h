// Fonts, colours and the looks of the desktop toolkit's buttons and of the program's small dialogs.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace quorvel {

// A font the layout names, at the desktop toolkit's point size: in that family where it is installed,
// else in an installed stand-in with its metrics or of its kind.
QFont MakeFont(const QString& family, double pointSize, bool bold = false);

// "rgb(r, g, b)", for a style sheet.
QString StyleSheetColour(const QColor& colour);

// Sets one colour of the widget's palette: its background, its text...
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// The contrast ratio of two colours as WCAG 2 defines it: 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// A colour for the outline of a control that must stand out from the window around it and from the
// field it encloses by 3:1 at least (WCAG's non-text contrast): the text colour, toned down towards
// the window's as far as that allows.
QColor OutlineColour(const QPalette& palette);

// The one light palette of the main window and its dialogs: the desktop toolkit's system colours,
// whatever theme the desktop has.
QPalette LightPalette();
// Gives the window and every control and menu in it the light palette beneath the colours they
// set themselves. A palette does not pass on through controls that have a style sheet, nor to pop-up
// menus, so each gets it on its own; call it once the window's controls exist.
void UseLightPalette(QWidget* window);
// Whether the widget is drawn in that palette: it is in such a window, or in a pop-up one opened.
bool InLightPalette(const QWidget* widget);

// The flat button that rises when the pointer is over it. An invalid colour means transparent.
void ApplyPopupStyle(QPushButton* button, const QColor& background);
// The standard raised button that shows a picture stretched over it.
void ApplyPictureButtonStyle(QPushButton* button, const QColor& background);

// Gives the window the program's icon: at the sizes title bars and task bars show at once, and with the
// large ones of window switchers too as soon as the window is on the screen.
void SetApplicationIcon(QWidget* window);

// The look of the program's small message windows (the message window, the About window): white,
// slightly see-through, the dialog picture as their icon.
void ApplyMessageDialogLook(QDialog* dialog, const QFont& font);
// Their "OK" button, which Enter and Esc press too and which accepts the window.
QPushButton* MakeOkButton(QDialog* dialog, const QRect& geometry);

} // namespace quorvel
