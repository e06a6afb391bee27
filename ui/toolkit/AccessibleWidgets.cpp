#include "ui/toolkit/AccessibleWidgets.h"

#include <QAbstractItemView>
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

// A combo box as Qt presents one (its list as the one child, opened by the show-menu and press
// actions, the current item as its value), named by its own accessible name.
class AccessibleNamedComboBox : public QAccessibleWidget {
public:
    explicit AccessibleNamedComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Combo()->currentText() : QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Combo()->view()->isVisible();
        return state;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == Combo()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            return;
        }
        if (Combo()->view()->isVisible()) {
            Combo()->hidePopup();
        } else {
            Combo()->showPopup();
        }
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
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
    if (className == QLatin1String("quorvel::NamedComboBox")) {
        return new AccessibleNamedComboBox(static_cast<NamedComboBox*>(widget));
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

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
    InstallFactory();
}

} // namespace quorvel
