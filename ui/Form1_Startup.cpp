// Construction of the main window, the work buffer, closing and disposal.
#include "ui/Form1.h"

#include "ui/checksums/ChecksumWindow.h"
#include "ui/dialogs/FormMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdlib>
#include <new>

namespace quorvel {

unsigned char* Form1::PlainAllocate(int32_t size) {
    // Contents deliberately left uninitialised: every read overwrites what it uses.
    return new (std::nothrow) unsigned char[static_cast<size_t>(size)];
}

void Form1::EnvironmentExit(int status) {
    std::exit(status);
}

bool Form1::AllocateWorkBuffer(const BufferAllocator& allocate, std::unique_ptr<unsigned char[]>& buffer,
                               int32_t& chunkSize) {
    for (const int32_t size : {131072, 65536, 4096}) {
        unsigned char* block = nullptr;
        try {
            block = allocate(size);
        } catch (const std::bad_alloc&) {
            block = nullptr;
        }
        if (block != nullptr) {
            // Both written together, so they always describe the same block.
            buffer.reset(block);
            chunkSize = size;
            return true;
        }
    }
    return false;
}

Form1::Form1(const QStringList& args, const BufferAllocator& allocate, const ProcessExit& exitProcess)
    : QWidget(nullptr), m_allocate(allocate), m_exitProcess(exitProcess) {
    InitializeComponent();

    cbTabMultiple->setCurrentIndex(0);
    cbTabManual->setCurrentIndex(0);

    if (!AllocateWorkBufferOrExit()) {
        return; // only reached when a test replaced the exit
    }

    CommandLineIntake(args);
}

bool Form1::AllocateWorkBufferOrExit() {
    if (AllocateWorkBuffer(m_allocate, btWorkBuffer, iChunkSize)) {
        return true;
    }
    FormMessageBox box(QStringLiteral("Bad memory allocation"),
                       QStringLiteral("Memory allocation failed. Program will abort"));
    box.ShowDialog();
    m_exitProcess(-1);
    return false;
}

Form1::~Form1() {
    ReleaseWorkBuffer();
    // The component container goes next, with the context menu it owns.
    delete ctxMenu;
    ctxMenu = nullptr;
    delete components;
    components = nullptr;
}

void Form1::ReleaseWorkBuffer() {
    // A job still running reads into the buffer: stop it, between files too, and give it the grace to
    // let go before the buffer is freed. One stuck in a read that does not return keeps the buffer, so
    // that the process can end. Its ending is never shown, the window being gone.
    if (bgWorker != nullptr && bgWorker->IsBusy()) {
        bgWorker->StopWithinGrace(HandOverWorkBuffer());
    }
    btWorkBuffer.reset();
    iChunkSize = 0;
}

std::shared_ptr<void> Form1::HandOverWorkBuffer() {
    iChunkSize = 0;
    return std::shared_ptr<unsigned char[]>(std::move(btWorkBuffer));
}

void Form1::Form_Closing(QObject*, QCloseEvent*) {
    for (const QString& path : std::as_const(L_TempFiles)) {
        // Each on its own; a file already gone or still held open elsewhere is passed over.
        QFile::remove(path);
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    Form_Closing(this, event);
    event->accept(); // closing is never cancelled
    // Closing the main window ends the program: the checksum-file windows it opened close too, their
    // jobs cancelled (one that is saving finishes the file first, and closes once it is whole).
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<ChecksumWindow*>(window) != nullptr && window->isVisible()) {
            window->close();
        }
    }
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    Drag_OnEnter(this, event);
}

void Form1::dropEvent(QDropEvent* event) {
    Drag_OnDrop(this, event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        Drag_OnEnter(watched, static_cast<QDragEnterEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::Drop) {
        Drag_OnDrop(watched, static_cast<QDropEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
