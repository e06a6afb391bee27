#include "ui/dialogs/FormVerify.h"

#include "ui/toolkit/ModalDialog.h"

#include "engine/Algorithm.h"
#include "resources/Pictures.h"
#include "ui/dialogs/FormMessageBox.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Clipboard.h"
#include "ui/toolkit/Colors.h"
#include "ui/toolkit/Styles.h"
#include "ui/toolkit/TextBoxEvents.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <array>

namespace quorvel {

namespace {

const QString kCalibri = QStringLiteral("Calibri");
const QString kConsolas = QStringLiteral("Consolas");

QLabel* MakeAutoSizeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font, const QPoint& at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->move(at);
    label->adjustSize();
    return label;
}

// The byte lengths that get a hint, and the algorithm each names.
constexpr std::array<EAlgorithm, 4> kHintedAlgorithms{EAlgorithm::MD5, EAlgorithm::SHA1, EAlgorithm::SHA256,
                                                      EAlgorithm::SHA512};

} // namespace

FormVerify::FormVerify() : QDialog(nullptr) {
    InitializeComponent();
}

void FormVerify::InitializeComponent() {
    setObjectName(QStringLiteral("FormVerify"));
    components = new QObject(this);
    components->setObjectName(QStringLiteral("components"));

    setWindowTitle(QStringLiteral("Verify"));
    // Fixed single border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(364, 115);
    // No icon shown: a blank one, since an empty icon would fall back to the application's.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));
    setAutoFillBackground(true);
    SetColour(this, QPalette::Window, Colors::White);

    label1 = MakeAutoSizeLabel(this, "label1",
                               QStringLiteral("Paste here to verify with any of the hashes. No spaces, please"),
                               MakeFont(kCalibri, 9), {10, 13});

    btPaste = new QPushButton(this);
    btPaste->setObjectName(QStringLiteral("btPaste"));
    btPaste->setGeometry(7, 43, 24, 24);
    btPaste->setIcon(PastePicture());
    btPaste->setIconSize(QSize(22, 22)); // the 16 by 16 picture stretched over the button, inside its edge
    btPaste->setAccessibleName(QStringLiteral("Paste"));
    btPaste->setToolTip(QStringLiteral("Paste"));
    ApplyPictureButtonStyle(btPaste, Colors::White);

    tbHashToVerify = new QLineEdit(this);
    tbHashToVerify->setObjectName(QStringLiteral("tbHashToVerify"));
    tbHashToVerify->setGeometry(35, 47, 323, 22);
    tbHashToVerify->setFont(MakeFont(kConsolas, 9));
    tbHashToVerify->setAccessibleName(QStringLiteral("Digest to verify"));
    tbHashToVerifyEvents = new TextBoxEvents(tbHashToVerify);
    tbHashToVerifyEvents->setObjectName(QStringLiteral("tbHashToVerifyEvents"));
    tbHashToVerifyEvents->MaxLength = kEntryMaxLength;
    tbHashToVerify->setAcceptDrops(false);

    lbVerifyBytes =
        MakeAutoSizeLabel(this, "lbVerifyBytes", QStringLiteral("0"), MakeFont(kConsolas, 9, true), {322, 73});
    SetColour(lbVerifyBytes, QPalette::WindowText, Colors::ManualBytesGreen);
    lbVerifyBytes->setAccessibleDescription(QStringLiteral("Byte count"));

    // Buttons that show where the keyboard is, as the main window's do.
    btVerify = new Button(QStringLiteral("Verify"), this);
    btVerify->setObjectName(QStringLiteral("btVerify"));
    btVerify->setGeometry(109, 78, 54, 23);
    btVerify->setFont(MakeFont(kCalibri, 9.75));
    ApplyPopupStyle(btVerify, Colors::Green);
    // The accept button: Enter anywhere in the dialog.
    btVerify->setDefault(true);

    btCancel = new Button(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(201, 78, 54, 23);
    btCancel->setFont(MakeFont(kCalibri, 9.75));
    ApplyPopupStyle(btCancel, QColor(192, 0, 0));

    lbSize = MakeAutoSizeLabel(this, "lbSize", QString(), MakeFont(kConsolas, 9, true), {275, 92});
    SetColour(lbSize, QPalette::WindowText, QColor(0, 0, 255));

    // Enter presses the button that has the keyboard; from the entry it presses Verify. Each button is
    // made the default while it has the focus, and Verify is again once the focus has left it.
    btPaste->setAutoDefault(true);
    btCancel->setAutoDefault(true);

    setTabOrder(tbHashToVerify, btVerify);
    setTabOrder(btVerify, btCancel);
    setTabOrder(btCancel, btPaste);
    tbHashToVerify->setFocus();

    connect(btVerify, &QPushButton::clicked, this, [this] { btVerify_Click(btVerify); });
    connect(btPaste, &QPushButton::clicked, this, [this] { btPaste_Click(btPaste); });
    // Cancel has no handler of its own: its result closes the dialog (Esc and the close box too).
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tbHashToVerify, &QLineEdit::textChanged, this, [this] { tbHashToVerifyTextChanged(tbHashToVerify); });
    connect(tbHashToVerifyEvents, &TextBoxEvents::KeyPress, this,
            [this](KeyPressEventArgs& e) { tbHashToVerifyKeyPress(tbHashToVerify, e); });
    connect(tbHashToVerifyEvents, &TextBoxEvents::KeyDown, this,
            [this](KeyEventArgs& e) { tbHashToVerifyKeyDown(tbHashToVerify, e); });
    connect(tbHashToVerifyEvents, &TextBoxEvents::KeyUp, this,
            [this](KeyEventArgs& e) { tbHashToVerifyKeyUp(tbHashToVerify, e); });
    UseLightPalette(this);
}

QString FormVerify::getHash() const {
    return tbHashToVerify->text();
}

bool FormVerify::ValidateKey(int32_t key) {
    if (key == 13) {
        return false;
    }
    if (key >= 0 && key <= 31) {
        return true;
    }
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
}

int32_t FormVerify::CountBytes(const QString& text) {
    // Unicode white space as the desktop toolkit knows it: the separators, tab, the line breaks and NEL.
    qsizetype white = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            ++white;
        }
    }
    return static_cast<int32_t>((text.size() - white) / 2);
}

void FormVerify::btVerify_Click(QObject*) {
    const QString entry = tbHashToVerify->text();
    if (entry.isEmpty()) {
        reject();
        return;
    }
    if (entry.size() < kMinimumHashLength) {
        setResult(QDialog::Rejected);
        FormMessageBox box(QString(), QStringLiteral("Hashes must have at least 16 bytes (32 characters)"));
        box.ShowDialog();
        reject();
        return;
    }
    accept();
}

void FormVerify::btPaste_Click(QObject*) {
    try {
        if (const std::optional<QString> text = Clipboard::GetText()) {
            tbHashToVerify->setText(*text);
        }
    } catch (...) {
        // An unreadable clipboard leaves the entry as it was, without a word.
    }
}

void FormVerify::tbHashToVerifyTextChanged(QObject*) {
    const QString entry = tbHashToVerify->text();
    const int32_t bytes = entry.isEmpty() ? 0 : CountBytes(entry);
    lbVerifyBytes->setText(QString::number(bytes));
    lbVerifyBytes->adjustSize();
    QString hint;
    for (const EAlgorithm alg : kHintedAlgorithms) {
        if (DigestLength(alg) == bytes) {
            hint = SizeHintText(alg);
        }
    }
    lbSize->setText(hint);
    lbSize->adjustSize();
}

void FormVerify::tbHashToVerifyKeyPress(QObject*, KeyPressEventArgs& e) {
    if (!ValidateKey(e.KeyChar.unicode())) {
        e.Handled = true;
    }
}

void FormVerify::tbHashToVerifyKeyDown(QObject*, KeyEventArgs&) {}

void FormVerify::tbHashToVerifyKeyUp(QObject*, KeyEventArgs&) {}

void FormVerify::SetShowDialogForTesting(std::function<void(FormVerify&)> show) {
    ModalShowSeam<FormVerify>::Set(std::move(show));
}

DialogResult FormVerify::ShowDialog(QWidget* owner) {
    if (owner != nullptr) {
        // Owned: centred on the owner and kept off the task bar.
        setParent(owner, windowFlags());
    }
    setResult(QDialog::Rejected);
    if (!ModalShowSeam<FormVerify>::ShowReplaced(*this)) {
        ExecOwnedBy(*this, owner);
    }
    return result() == QDialog::Accepted ? DialogResult::OK : DialogResult::Cancel;
}

} // namespace quorvel
