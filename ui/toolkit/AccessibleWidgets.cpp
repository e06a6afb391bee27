#include "ui/toolkit/AccessibleWidgets.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>

namespace quorvel {

namespace {

// The status line is a notification inside the status bar: that is what Orca reads out when its
// "showing" state is set (object:state-changed:showing), and Qt's bridge sends that state for an
// ObjectShow event. The name is the message.
class AccessibleStatusLabel : public QAccessibleWidget {
public:
    explicit AccessibleStatusLabel(StatusLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

QHash<QString, QAccessible::Role>& ExposedRoles() {
    static QHash<QString, QAccessible::Role> roles;
    return roles;
}

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("quorvel::StatusLabel")) {
        return new AccessibleStatusLabel(static_cast<StatusLabel*>(widget));
    }
    const auto role = ExposedRoles().constFind(className);
    if (role != ExposedRoles().constEnd()) {
        return new QAccessibleWidget(widget, *role);
    }
    return nullptr;
}

void InstallFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

void ExposeAs(const QMetaObject& windowClass, QAccessible::Role role) {
    InstallFactory();
    ExposedRoles().insert(QLatin1String(windowClass.className()), role);
}

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
    InstallFactory();
    setTextFormat(Qt::PlainText);
}

void StatusLabel::ShowMessage(const QString& message) {
    const bool changed = message != text();
    setText(message);
    // A line not on the screen has nothing to show, and the empty line nothing to say.
    if (changed && !message.isEmpty() && isVisible()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void StatusLabel::ShowQuietly(const QString& text) {
    setText(text);
}

} // namespace quorvel
