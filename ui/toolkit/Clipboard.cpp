#include "ui/toolkit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <poll.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

// Last: Xlib's macros (None, Bool, Status...) would clash with headers after it.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace quorvel {

namespace {

std::function<bool(const QByteArray&)>& PlatformPutOverride() {
    static std::function<bool(const QByteArray&)> put;
    return put;
}

const QString kPlainText = QStringLiteral("text/plain");
// What GTK asks for first, and QMimeData::text() reads first.
const QString kPlainTextUtf8 = QStringLiteral("text/plain;charset=utf-8");

// The clipboard API reports no failure; another program holding the selection shows up as
// the text not being there when read back.
bool PutOnce(const QByteArray& text) {
    if (PlatformPutOverride()) {
        return PlatformPutOverride()(text);
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    auto* data = new QMimeData;
    // On X11 the toolkit answers UTF8_STRING, which xclip and terminals ask for, with text/plain's
    // bytes as they are.
    data->setData(kPlainText, text);
    data->setData(kPlainTextUtf8, text.isValidUtf8() ? text : QString::fromUtf8(text).toUtf8());
    clipboard->setMimeData(data, QClipboard::Clipboard);
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    return now != nullptr && now->hasFormat(kPlainText) && now->data(kPlainText) == text;
}

std::function<std::optional<QString>(QClipboard::Mode)>& PlatformGetOverride() {
    static std::function<std::optional<QString>(QClipboard::Mode)> get;
    return get;
}

std::function<bool(std::chrono::milliseconds)>& HolderAnswersOverride() {
    static std::function<bool(std::chrono::milliseconds)> answers;
    return answers;
}

// On X11 the toolkit waits up to 5 s for each request it sends to the program holding the
// clipboard, and a read sends two (its formats, then the text): a hung holder froze the window for
// 10 s and the read then just came back empty. The toolkit's wait cannot be shortened and its
// clipboard can only be used on the window thread, so before the toolkit reads, the holder is asked
// for its formats on a connection of our own, and the read goes ahead only when that answer comes
// within the timeout.
//
// Reading the text itself on our own connection would close the short gap between this question
// and the toolkit's read, in which a holder could hang, but it would mean doing again what the
// toolkit already does right: choosing among the text formats a holder offers and their encodings,
// and the incremental transfer of large texts. A hung program does not answer the question, and one
// that answers it is alive and answers the read too; the question is the simpler and the sturdier
// of the two.
//
// The selection (PRIMARY) is asked the same way as the clipboard.
//
// Returns false only when the holder was asked and did not answer in time. Elsewhere (another
// platform, no connection to be had) the toolkit reads as it always did.
bool HolderAnswers(QClipboard::Mode mode, std::chrono::milliseconds timeout) {
    if (HolderAnswersOverride()) {
        return HolderAnswersOverride()(timeout);
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return true;
    }
    // The same display as the window's, also when it was not named by DISPLAY.
    const char* displayName = x11->display() != nullptr ? XDisplayString(x11->display()) : nullptr;
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(displayName, &screenNumber), &xcb_disconnect);
    xcb_connection_t* const c = connection.get();
    if (xcb_connection_has_error(c) != 0) {
        return true;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem <= 0) {
        return true;
    }

    const std::array<const char*, 3> names{mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD", "TARGETS",
                                           "QUORVEL_CLIPBOARD_PROBE"};
    std::array<xcb_intern_atom_cookie_t, 3> cookies{};
    for (size_t i = 0; i < names.size(); ++i) {
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, 3> atoms{};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, cookies[i], nullptr), &std::free);
        if (!reply) {
            return true;
        }
        atoms[i] = reply->atom;
    }
    const auto [selection, targets, property] = atoms;

    // The answer goes to a window; the connection's end takes the window and the answer with it.
    const xcb_window_t requestor = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, requestor, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Without a holder the server itself answers at once.
    xcb_convert_selection(c, requestor, selection, targets, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY &&
                                reinterpret_cast<xcb_selection_notify_event_t*>(event)->requestor == requestor;
            std::free(event);
            if (answer) {
                return true;
            }
        }
        if (xcb_connection_has_error(c) != 0) {
            return true;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            return true;
        }
    }
}

} // namespace

std::optional<QString> Clipboard::GetText(QClipboard::Mode mode) {
    if (PlatformGetOverride()) {
        return PlatformGetOverride()(mode);
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        throw std::runtime_error("The clipboard is not available");
    }
    // What we hold ourselves the toolkit answers from memory; asking would wait for this very thread.
    const bool ours = mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (!ours && !HolderAnswers(mode, kReadTimeout)) {
        throw std::runtime_error(kNoAnswerText);
    }
    const QMimeData* data = clipboard->mimeData(mode);
    if (data == nullptr || !data->hasText()) {
        return std::nullopt;
    }
    return data->text();
}

bool Clipboard::ReadForPaste(QClipboard::Mode mode, std::optional<QString>& text, QString& failure) {
    try {
        text = GetText(mode);
        return true;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("The clipboard could not be read");
    }
    return false;
}

bool Clipboard::SupportsSelection() {
    if (PlatformGetOverride()) {
        return true; // a test's clipboard has a selection too
    }
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr && clipboard->supportsSelection();
}

void Clipboard::SetPlatformGetForTesting(std::function<std::optional<QString>(QClipboard::Mode)> get) {
    PlatformGetOverride() = std::move(get);
}

void Clipboard::SetHolderAnswersForTesting(std::function<bool(std::chrono::milliseconds)> answers) {
    HolderAnswersOverride() = std::move(answers);
}

bool Clipboard::SetText(const QString& text) {
    return SetTextBytes(text.toUtf8());
}

bool Clipboard::SetTextBytes(const QByteArray& text) {
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (PutOnce(text)) {
            return true;
        }
        if (attempt < kAttempts) {
            QThread::msleep(kRetryDelayMs);
        }
    }
    return false;
}

void Clipboard::SetPlatformPutForTesting(std::function<bool(const QByteArray&)> put) {
    PlatformPutOverride() = std::move(put);
}

} // namespace quorvel
