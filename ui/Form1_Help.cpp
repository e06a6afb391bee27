// The Help menu: the About window and the product's web site.
#include "ui/Form1.h"

#include "ui/dialogs/FormAboutEx.h"
#include "ui/toolkit/Desktop.h"

#include <QUrl>

namespace quorvel {

namespace {

const QString kWebsite = QStringLiteral("http://quorvel.example.org/");

void OpenInBrowser(Form1* form, const QUrl& url) {
    Desktop::OpenUrl(url, form, [form] { form->SetStatusLabel(QStringLiteral("No web browser could be started")); });
}

} // namespace

void Form1::aboutToolStripMenuItem1_Click(QObject*) {
    FormAboutEx about(iChunkSize / 1024);
    about.ShowDialog();
}

void Form1::donateToolStripMenuItem_Click(QObject*) {
    OpenInBrowser(this, QUrl(kWebsite + QStringLiteral("#donate")));
}

void Form1::websiteToolStripMenuItem_Click(QObject*) {
    OpenInBrowser(this, QUrl(kWebsite));
}

} // namespace quorvel
