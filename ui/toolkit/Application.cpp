// The process-wide settings of the desktop toolkit, made once before any window exists.
#include "ui/toolkit/Application.h"

#include "resources/Pictures.h"
#include "ui/toolkit/Styles.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace quorvel {

namespace {

// The thread that loads the font configuration, waited for before the first window, or at the latest
// when the program ends.
struct FontLoader {
    std::thread thread;
    ~FontLoader() { Wait(); }
    void Wait() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

FontLoader& TheFontLoader() {
    static FontLoader loader;
    return loader;
}

// A picture of the style's own, read from its file the first time it is drawn or measured.
class StylePictureEngine : public QIconEngine {
public:
    StylePictureEngine(const QStyle* style, QStyle::StandardPixmap which) : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Read().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Read().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Read().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Read().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Read().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("quorvel-style-picture"); }
    QIconEngine* clone() const override { return new StylePictureEngine(m_style, m_which); }
    // The style has a picture for each of them.
    bool isNull() override { return false; }

private:
    QIcon& Read() {
        if (!m_read && m_style != nullptr) {
            m_icon = m_style->standardIcon(m_which);
            m_read = true;
        }
        return m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_read = false;
};

// The application's style, with the arrow of a menu bar's overflow button read when it is first
// shown. Qt's style reads it from a PNG file as each menu bar is made, and that first read of a
// picture file loads every picture-format plug-in (GIF, ICO, JPEG, SVG...): at start-up, for a
// button that shows only when the menus do not fit.
//
// And check boxes and radio buttons that can be told from the window around them in any palette:
// Fusion outlines them in a shade of the window's own colour, which on a dark one is all but black
// on near black, so that an unchecked box is not seen at all.
class ApplicationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
            return QIcon(new StylePictureEngine(baseStyle(), which));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
        // The main window keeps its light look as it was drawn; a disabled control may fade, and one
        // with the keyboard's focus keeps the highlighted outline that says so.
        if (!indicator || InLightPalette(widget) || !(option->state & State_Enabled) ||
            (option->state & State_HasFocus && option->state & State_KeyboardFocusChange)) {
            return;
        }
        // Over the outermost ring of pixels, where Fusion draws its outline.
        painter->save();
        painter->setPen(QPen(OutlineColour(option->palette), 1.0));
        painter->setBrush(Qt::NoBrush);
        if (element == PE_IndicatorCheckBox) {
            // Unsmoothed, for square corners.
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        } else {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->drawEllipse(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        painter->restore();
    }
};

} // namespace

void StartLoadingFonts() {
    FontLoader& loader = TheFontLoader();
    if (!loader.thread.joinable()) {
        loader.thread = std::thread([] { FcInit(); });
    }
}

void SetUpApplication() {
    // Two threads loading the configuration at once would each load all of it: Qt's first font waits.
    TheFontLoader().Wait();
    InitPictures();
    // One look on every desktop, close to the flat desktop style the layout was drawn for.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(new ApplicationStyle(style));
    }
}

void CloseEveryWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->close();
        }
    }
}

} // namespace quorvel
