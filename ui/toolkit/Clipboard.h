// The one way text reaches the clipboard and the one way it is read from it: every copy button and
// every paste goes through here.
#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

class Clipboard {
public:
    static constexpr int kAttempts = 3;
    static constexpr int kRetryDelayMs = 100;

    // How long a read waits for the program that holds the clipboard to answer before it gives up.
    // The window does not repaint meanwhile, so this is kept short; a program that answers at all
    // answers well within it.
    static constexpr std::chrono::milliseconds kReadTimeout{1000};

    // What a read reports when the program holding the clipboard did not answer within kReadTimeout.
    static constexpr char kNoAnswerText[] = "The clipboard did not answer";

    // Puts plain text on the clipboard, trying up to kAttempts times kRetryDelayMs apart while the
    // clipboard does not take it. Returns whether it took it.
    static bool SetText(const QString& text);
    // The same for text given as its bytes, which are put there as they are, also where they are not
    // UTF-8: a name that is not UTF-8 arrives in a terminal (xclip -o) or an editor that keeps bytes
    // exactly as `quorvel --check` prints it. Programs that hold only UTF-8 (GTK's editors) are
    // offered the text with U+FFFD for each such byte as well, which they ask for first; without it
    // they would paste nothing at all.
    static bool SetTextBytes(const QByteArray& text);

    // Test seam: when set, replaces the platform clipboard; it is given the text's bytes and returns
    // whether the text was taken.
    static void SetPlatformPutForTesting(std::function<bool(const QByteArray&)> put);

    // The plain text of the clipboard, or of the selection (what the middle button pastes on X11),
    // or nullopt when it holds none. Throws std::runtime_error, with a description for the user, when
    // it cannot be read, kNoAnswerText among them.
    static std::optional<QString> GetText(QClipboard::Mode mode = QClipboard::Clipboard);

    // GetText for a paste: false, with the description of the failure for the user, when the
    // clipboard cannot be read.
    static bool ReadForPaste(QClipboard::Mode mode, std::optional<QString>& text, QString& failure);

    // Whether there is a selection to paste from (X11 has one).
    static bool SupportsSelection();

    // Test seam: when set, replaces the platform clipboard and its selection for reading; it may
    // throw.
    static void SetPlatformGetForTesting(std::function<std::optional<QString>(QClipboard::Mode)> get);

    // Test seam: when set, replaces asking the program that holds the clipboard or the selection
    // whether it answers within the given time; GetText reads the platform clipboard only when it
    // returns true.
    static void SetHolderAnswersForTesting(std::function<bool(std::chrono::milliseconds)> answers);
};

} // namespace quorvel
