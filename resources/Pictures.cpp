#include "resources/Pictures.h"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtGlobal>

#include <map>
#include <memory>
#include <string>
#include <utility>

// Outside any namespace, as the resource initialiser requires.
static void InitQuorvelResources() {
    Q_INIT_RESOURCE(quorvel);
}

namespace quorvel {

namespace {

// One SVG source, read when it is first drawn: the pictures are drawn after the window is first on
// the screen, so reading them there does not hold it up.
class SvgSource {
public:
    explicit SvgSource(const QString& path) : m_path(path) {}
    const QString& Path() const { return m_path; }
    QSvgRenderer& Renderer() {
        if (!m_renderer) {
            m_renderer = std::make_unique<QSvgRenderer>(m_path);
        }
        return *m_renderer;
    }

private:
    QString m_path;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

// Draws an SVG source into exactly the pixels asked for. Qt asks an icon for its size times the
// display's scale, so the picture is drawn at the display's own resolution and never stretched.
class SvgPictureEngine : public QIconEngine {
public:
    SvgPictureEngine(std::shared_ptr<SvgSource> source, const QList<QSize>& designSizes)
        : m_source(std::move(source)), m_designSizes(designSizes) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * scale, mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty() || !m_source->Renderer().isValid()) {
            return QPixmap();
        }
        const QString key = QStringLiteral("quorvel-picture:%1:%2x%3:%4")
                                .arg(m_source->Path())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode == QIcon::Disabled));
        QPixmap cached;
        if (QPixmapCache::find(key, &cached)) {
            return cached;
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // The pictures are square: the largest square that fits, centred.
            const int side = qMin(size.width(), size.height());
            m_source->Renderer().render(&painter,
                                        QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side));
        }
        if (mode == QIcon::Disabled) {
            image = Faded(image);
        }
        QPixmap drawn = QPixmap::fromImage(image);
        QPixmapCache::insert(key, drawn);
        return drawn;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_designSizes; }
    QString key() const override { return QStringLiteral("quorvel-svg"); }
    QIconEngine* clone() const override { return new SvgPictureEngine(*this); }
    // Whether the source is there, without reading it: a source that does not parse draws nothing.
    bool isNull() override { return !QFile::exists(m_source->Path()); }

private:
    // A picture on a control that cannot be used: grey, and half see-through.
    static QImage Faded(const QImage& image) {
        QImage faded = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < faded.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x) {
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
            }
        }
        return faded;
    }

    std::shared_ptr<SvgSource> m_source; // read once for every icon drawn from it
    QList<QSize> m_designSizes;
};

QIcon SvgPicture(const char* name, const QList<int>& designSizes) {
    InitPictures();
    // Each source lives as long as an icon drawn from it.
    static std::map<std::string, std::weak_ptr<SvgSource>> sources;
    std::shared_ptr<SvgSource> source = sources[name].lock();
    if (!source) {
        source = std::make_shared<SvgSource>(QStringLiteral(":/quorvel/%1.svg").arg(QLatin1String(name)));
        sources[name] = source;
    }
    QList<QSize> sizes;
    for (const int px : designSizes) {
        sizes.append(QSize(px, px));
    }
    return QIcon(new SvgPictureEngine(source, sizes));
}

// The sizes title bars and task bars show the application icon at, and the larger ones of window
// switchers.
const QList<int> kTitleBarIconSizes{16, 32, 48, 64};
const QList<int> kSwitcherIconSizes{128, 256};

} // namespace

void InitPictures() {
    InitQuorvelResources();
}

QIcon CopyPicture() {
    return SvgPicture("copy", {24});
}

QIcon PastePicture() {
    return SvgPicture("paste", {16});
}

QIcon CancelPicture() {
    return SvgPicture("cancel", {22});
}

QIcon CancelItemPicture() {
    return SvgPicture("cancel-item", {22});
}

QIcon DialogPicture() {
    return SvgPicture("dialog-icon", {16});
}

QIcon SmallApplicationPicture() {
    return SvgPicture("app", kTitleBarIconSizes);
}

QIcon ApplicationPicture() {
    return SvgPicture("app", kTitleBarIconSizes + kSwitcherIconSizes);
}

} // namespace quorvel
