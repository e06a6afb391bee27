// Handing things over to the desktop: a file to the application that opens its type, a web address
// to the browser. The desktop decides which program; Quorvel learns only whether there was one.
#pragma once

#include <QUrl>

#include <functional>

class QObject;

namespace quorvel {

class Desktop {
public:
    // Asks the desktop to open url (a local file in the default application for its type, a web
    // address in the browser) and returns at once. failed runs on context's thread when nothing
    // could be started, or when the desktop's opener (xdg-open) ends in failure later, having found
    // no program for the url; never once context is gone.
    static void OpenUrl(const QUrl& url, const QObject* context, std::function<void()> failed);

    // Test seam: when set, replaces the desktop; it returns whether something was started.
    static void SetOpenUrlForTesting(std::function<bool(const QUrl&)> open);
};

} // namespace quorvel
