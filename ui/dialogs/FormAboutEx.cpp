#include "ui/dialogs/FormAboutEx.h"

#include "ui/toolkit/ModalDialog.h"
#include "ui/toolkit/Styles.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

namespace quorvel {

namespace {

// The text with its web addresses made into links, as a rich text box shows them. The links go
// nowhere: the box opens nothing.
QString WithAddressLinks(const QString& text) {
    static const QRegularExpression address(QStringLiteral(R"((https?://|www\.)[^\s<>"]+[^\s<>".,;:!?)])"));
    QString html;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        html += text.mid(from, match.capturedStart() - from).toHtmlEscaped();
        const QString shown = match.captured().toHtmlEscaped();
        html += QStringLiteral("<a href=\"") + shown + QStringLiteral("\">") + shown + QStringLiteral("</a>");
        from = match.capturedEnd();
    }
    html += text.mid(from).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

} // namespace

FormAboutEx::FormAboutEx(int iChunkSize) : QDialog(nullptr) {
    InitializeComponent();
    label3->setText(QStringLiteral("using chunk size of ") + QString::number(iChunkSize) + QStringLiteral(" kb"));
    label3->adjustSize();
}

QString FormAboutEx::AboutText() {
    QFile file(QStringLiteral(":/quorvel/about.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

void FormAboutEx::InitializeComponent() {
    setObjectName(QStringLiteral("FormAboutEx"));
    setWindowTitle(QStringLiteral("About"));
    ApplyMessageDialogLook(this, MakeFont(QStringLiteral("Segoe UI"), 8.25));
    setFixedSize(386, 270);

    const QFont labelFont = MakeFont(QStringLiteral("Calibri"), 9);
    label1 = new QLabel(QStringLiteral("Quorvel | Version 1.0 | Oct 2015"), this);
    label1->setObjectName(QStringLiteral("label1"));
    label1->setFont(labelFont);
    label1->move(12, 22);
    label1->adjustSize();

    label3 = new QLabel(QStringLiteral("using chunk size of 128 kb"), this);
    label3->setObjectName(QStringLiteral("label3"));
    label3->setFont(labelFont);
    label3->move(223, 22);
    label3->adjustSize();

    richTextBox1 = new QTextBrowser(this);
    richTextBox1->setObjectName(QStringLiteral("richTextBox1"));
    richTextBox1->setFont(MakeFont(QStringLiteral("Calibri"), 8.25));
    richTextBox1->setGeometry(15, 52, 356, 167);
    richTextBox1->setOpenLinks(false);
    richTextBox1->setHtml(WithAddressLinks(AboutText()));

    btOK = MakeOkButton(this, QRect(161, 233, 65, 28));

    // Keyboard order by the designer's indexes: the button (30) before the text (32).
    setTabOrder(btOK, richTextBox1);
    btOK->setFocus();
    UseLightPalette(this);
}

void FormAboutEx::SetShowDialogForTesting(std::function<void(FormAboutEx&)> show) {
    ModalShowSeam<FormAboutEx>::Set(std::move(show));
}

int FormAboutEx::ShowDialog() {
    return ShowOverActiveWindow(*this);
}

} // namespace quorvel
