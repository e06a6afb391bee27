// The family a font the layout names is drawn in: the layout's own where the machine has it, else the
// stand-in that scripts/deps installs for it.
#pragma once

#include <QFontDatabase>
#include <QString>

namespace quorvel::testing {

inline QString DrawnFamily(const QString& layoutFamily) {
    if (QFontDatabase::hasFamily(layoutFamily)) {
        return layoutFamily;
    }
    if (layoutFamily == QLatin1String("Calibri")) {
        return QStringLiteral("Carlito");
    }
    if (layoutFamily == QLatin1String("Consolas")) {
        return QStringLiteral("Inconsolata");
    }
    if (layoutFamily == QLatin1String("Segoe UI")) {
        return QStringLiteral("Noto Sans");
    }
    return layoutFamily;
}

} // namespace quorvel::testing
