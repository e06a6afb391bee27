// Fonts and the looks of the desktop toolkit's buttons and of the program's small dialogs.
#include "ui/toolkit/Styles.h"

#include "resources/Pictures.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Colors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace quorvel {

namespace {

double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) + 0.0722 * Channel(rgb.blue());
}

// The fonts the layout names, each with its metric-compatible or same-kind stand-ins, best first.
struct FontChoice {
    const char* named;
    std::array<const char*, 2> standIns;
};
constexpr FontChoice kFontChoices[] = {
    {"Calibri", {"Carlito"}},
    {"Consolas", {"Inconsolata"}},
    {"Segoe UI", {"Noto Sans", "DejaVu Sans"}},
};

// The family the font is asked for by: the one the layout names where it is installed, else its first
// installed stand-in. A family Qt does not have sends it to fontconfig to sort every installed font by
// likeness, once for each family and style, before it tries the substitutes; one it has is loaded at
// once. What is drawn is the same either way.
QString InstalledFamily(const QString& named) {
    static const std::vector<std::pair<QString, QString>> chosen = [] {
        const QStringList installed = QFontDatabase::families();
        std::vector<std::pair<QString, QString>> pairs;
        for (const FontChoice& choice : kFontChoices) {
            QString family = QLatin1String(choice.named);
            if (!installed.contains(family, Qt::CaseInsensitive)) {
                for (const char* standIn : choice.standIns) {
                    if (standIn != nullptr && installed.contains(QLatin1String(standIn), Qt::CaseInsensitive)) {
                        family = QLatin1String(standIn);
                        break;
                    }
                }
            }
            pairs.emplace_back(QLatin1String(choice.named), family);
        }
        return pairs;
    }();
    for (const auto& [layoutFamily, family] : chosen) {
        if (layoutFamily == named) {
            return family;
        }
    }
    return named;
}

} // namespace

QFont MakeFont(const QString& family, double pointSize, bool bold) {
    QFont font(InstalledFamily(family));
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

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor OutlineColour(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window).toRgb();
    const QColor base = palette.color(QPalette::Base).toRgb();
    const QColor text = palette.color(QPalette::WindowText).toRgb();
    // Well above 3:1: the smoothed pixels at the edge of a round outline are paler than its colour.
    constexpr double kWanted = 4.0;
    for (int percent = 30; percent < 100; percent += 5) {
        const double t = percent / 100.0;
        const QColor mixed = QColor::fromRgbF(float(text.redF() * t + window.redF() * (1 - t)),
                                              float(text.greenF() * t + window.greenF() * (1 - t)),
                                              float(text.blueF() * t + window.blueF() * (1 - t)));
        if (ContrastRatio(mixed, window) >= kWanted && ContrastRatio(mixed, base) >= kWanted) {
            return mixed;
        }
    }
    return text;
}

QPalette LightPalette() {
    const QColor black(0, 0, 0);
    QPalette pal;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? Colors::GrayText : black;
        pal.setColor(group, QPalette::Window, Colors::Control);
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Base, disabled ? Colors::Control : Colors::White);
        pal.setColor(group, QPalette::AlternateBase, QColor(245, 245, 245));
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::PlaceholderText, Colors::GrayText);
        pal.setColor(group, QPalette::Button, Colors::ButtonFace);
        pal.setColor(group, QPalette::ButtonText, text);
        pal.setColor(group, QPalette::BrightText, Colors::White);
        pal.setColor(group, QPalette::Light, Colors::White);
        pal.setColor(group, QPalette::Midlight, QColor(227, 227, 227));
        pal.setColor(group, QPalette::Mid, QColor(160, 160, 160));
        pal.setColor(group, QPalette::Dark, QColor(160, 160, 160));
        pal.setColor(group, QPalette::Shadow, QColor(105, 105, 105));
        pal.setColor(group, QPalette::Highlight, disabled ? Colors::Silver : QColor(0, 120, 215));
        pal.setColor(group, QPalette::HighlightedText, disabled ? black : Colors::White);
        pal.setColor(group, QPalette::Link, QColor(0, 102, 204));
        pal.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
        pal.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        pal.setColor(group, QPalette::ToolTipText, black);
    }
    return pal;
}

namespace {

// Marks a window drawn in the light palette.
constexpr char kLightWindow[] = "quorvelLightPalette";

// The menus that text boxes make each time they open (Copy, Select All...) belong to no window until
// then: each takes the light palette as it is first shown, when its control's window has it.
class LightMenus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            auto* menu = qobject_cast<QMenu*>(watched);
            if (menu != nullptr && menu->parentWidget() != nullptr &&
                menu->parentWidget()->window()->property(kLightWindow).toBool()) {
                menu->setPalette(LightPalette());
            }
        }
        return false;
    }
};

} // namespace

void UseLightPalette(QWidget* window) {
    static const bool menusWatched = [] {
        qApp->installEventFilter(new LightMenus(qApp));
        return true;
    }();
    (void)menusWatched;
    window->setProperty(kLightWindow, true);
    const QPalette light = LightPalette();
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        combo->view(); // its pop-up is made on first use; made now, it is coloured below too
    }
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // The colours set on the widget itself stay; every other one is the light palette's.
        const QPalette own = widget->palette();
        widget->setPalette(own.resolveMask() == 0 ? light : own.resolve(light));
    }
}

bool InLightPalette(const QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    const QWidget* window = widget->window();
    if (window->windowType() == Qt::Popup && window->parentWidget() != nullptr) {
        window = window->parentWidget()->window();
    }
    return window->property(kLightWindow).toBool();
}

void ApplyPopupStyle(QPushButton* button, const QColor& background) {
    const QString fill = background.isValid() ? StyleSheetColour(background) : QStringLiteral("transparent");
    // Black on the light fills; white where black would not read, as on the dark red of a Cancel.
    const QColor black(0, 0, 0);
    const QColor text =
        background.isValid() && ContrastRatio(Colors::White, background) > ContrastRatio(black, background)
            ? Colors::White
            : black;
    // Flat with a thin outline at rest; a raised edge under the pointer; sunken while pressed.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %3; border: 1px solid "
                                         "rgb(160, 160, 160); padding: 0px; }"
                                         "QPushButton:hover { border-width: 1px; border-style: solid; "
                                         "border-color: white rgb(105, 105, 105) rgb(105, 105, 105) white; }"
                                         "QPushButton:pressed { border-color: rgb(105, 105, 105) white white "
                                         "rgb(105, 105, 105); }"
                                         "QPushButton:disabled { color: %2; border-color: rgb(191, 191, 191); }"
                                         "QPushButton:focus { outline: none; }")
                              .arg(fill, StyleSheetColour(Colors::GrayText), StyleSheetColour(text)));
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

namespace {

// Adds the large sizes of the program's icon once the window is on the screen. Drawn from the SVG at
// 128 and 256 pixels and sent to the display with the window, they would hold up its first showing;
// nothing shows them before the window is up (title bars and task bars take 16 to 64 pixels).
class LargeIconOnceShown : public QObject {
public:
    explicit LargeIconOnceShown(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle() != nullptr) {
            m_window->removeEventFilter(this);
            m_window->windowHandle()->installEventFilter(this);
        } else if (watched != m_window && event->type() == QEvent::Expose &&
                   static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Once the window has been drawn on this expose.
            QTimer::singleShot(0, m_window, [window = m_window] { window->setWindowIcon(ApplicationPicture()); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

void SetApplicationIcon(QWidget* window) {
    window->setWindowIcon(SmallApplicationPicture());
    new LargeIconOnceShown(window);
}

void ApplyMessageDialogLook(QDialog* dialog, const QFont& font) {
    dialog->setFont(font);
    dialog->setAutoFillBackground(true);
    SetColour(dialog, QPalette::Window, Colors::White);
    dialog->setWindowOpacity(0.95);
    dialog->setWindowIcon(DialogPicture());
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
