// The File menu: the checksum-file window, for checking a checksum file or a download, or making a
// checksum file, and Quit.
#include "ui/Form1.h"

#include "ui/checksums/ChecksumWindow.h"
#include "ui/toolkit/Application.h"

namespace quorvel {

void Form1::checkChecksumFileToolStripMenuItem_Click(QObject* sender) {
    (void)sender;
    ChecksumWindow::AskAndCheck(this);
}

void Form1::checkDownloadToolStripMenuItem_Click(QObject* sender) {
    (void)sender;
    ChecksumWindow::AskAndCheckDownload(this);
}

void Form1::createChecksumFileToolStripMenuItem_Click(QObject* sender) {
    (void)sender;
    ChecksumWindow::OpenNew(ChecksumWindow::Page::Create);
}

void Form1::quitToolStripMenuItem_Click(QObject* sender) {
    (void)sender;
    // Every window closes as its close box would close it; the last one ends the program.
    CloseEveryWindow();
}

} // namespace quorvel
