#include "ui/dialogs/FormMessageBox.h"

#include "ui/toolkit/AccessibleWidgets.h"
#include "ui/toolkit/ModalDialog.h"
#include "ui/toolkit/Styles.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace quorvel {

namespace {
constexpr int kDesignWidth = 116;
constexpr int kDesignHeight = 94;
constexpr int kMessageLeft = 13;
} // namespace

FormMessageBox::FormMessageBox(const QString& strTitle, const QString& strMessage) : QDialog(nullptr) {
    InitializeComponent();
    setWindowTitle(strTitle);
    lbMessage->setText(strMessage + QStringLiteral("   "));
    FitToMessage();
}

void FormMessageBox::InitializeComponent() {
    setObjectName(QStringLiteral("FormMessageBox"));
    // An alert, which a screen reader reads out whole, title and message, as it opens.
    ExposeAs(staticMetaObject, QAccessible::AlertMessage);
    ApplyMessageDialogLook(this, MakeFont(QStringLiteral("Calibri"), 8.25));

    lbMessage = new QLabel(QStringLiteral("-"), this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setFont(MakeFont(QStringLiteral("Calibri"), 9));
    lbMessage->setGeometry(kMessageLeft, 22, 11, 14);

    btOK = MakeOkButton(this, QRect(30, 54, 56, 28));

    // Tab order follows the designer's indexes: the button (31) before the label (32).
    btOK->setFocus();
    UseLightPalette(this);
}

void FormMessageBox::showEvent(QShowEvent* event) {
    // Qt hands the desktop the program's name in place of an empty title. The window's own title
    // stays the caller's; the desktop is given a single space, which shows as the blank title bar.
    if (windowTitle().isEmpty() && windowHandle() != nullptr) {
        windowHandle()->setTitle(QStringLiteral(" "));
    }
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void FormMessageBox::FitToMessage() {
    lbMessage->adjustSize();
    lbMessage->move(kMessageLeft, 22);
    const int width = std::max(kDesignWidth, lbMessage->x() + lbMessage->width() + kMessageLeft);
    setFixedSize(width, kDesignHeight);
    // Anchored to no edge: the button keeps its place relative to the centre.
    btOK->move((width - btOK->width()) / 2, btOK->y());
}

void FormMessageBox::SetShowDialogForTesting(std::function<void(FormMessageBox&)> show) {
    ModalShowSeam<FormMessageBox>::Set(std::move(show));
}

int FormMessageBox::ShowDialog() {
    return ShowOverActiveWindow(*this);
}

} // namespace quorvel
