// Measures how long the main window takes to come up: from starting the `quorvel` process to its
// window being mapped on a real X server (the server's MapNotify), against a bare Qt window of the
// same size (quorvel_bench_bare_window) started the same way, in turns, in the same run. The bare
// window is what Qt itself takes to start and put a window up on this machine; the ratio of the
// medians is what the program adds to that, and the aim is 1.5 at most. The same bare window with one
// line of text on it is measured too: what any window that says something pays for its first font
// (the font configuration, the list of installed fonts, one font loaded, the text shaped).
//
// The bare window is given the size the program's window was mapped with. Each kind is started once
// first, unmeasured, so that both find the libraries and fonts in the cache. The X server is the
// display set, or a private Xvfb when none is.
//
// Usage: quorvel_bench_startup [RUNS]   (default 10 of each)

#include "bench/PrivateXvfb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>

namespace {

constexpr int kDefaultRuns = 10;
constexpr double kAimRatio = 1.5;
constexpr qint64 kTimeoutMs = 30000;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "quorvel_bench_startup: %s\n", what.c_str());
    std::exit(1);
}

struct Mapped {
    double ms = 0;
    int width = 0;
    int height = 0;
};

// Watches the X server for top-level windows being mapped.
class MapWatcher {
public:
    MapWatcher() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection) != 0) {
            Fail("cannot connect to the X server");
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = Atom("_NET_WM_PID");
        xcb_flush(m_connection);
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    // Starts the program and waits for a window of its process to be mapped.
    Mapped Launch(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
        Drain();
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start();
        if (!process.waitForStarted(kTimeoutMs)) {
            Fail("cannot start " + program.toStdString());
        }
        Mapped mapped;
        bool found = false;
        while (!found) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(NextEvent(clock), &std::free);
            if (!event) {
                Fail(program.toStdString() + " mapped no window");
            }
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
                continue;
            }
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->override_redirect != 0 || WindowPid(map->window) != static_cast<uint32_t>(process.processId())) {
                continue;
            }
            mapped.ms = static_cast<double>(clock.nsecsElapsed()) * 1e-6;
            const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, map->window), nullptr), &std::free);
            if (geometry) {
                mapped.width = geometry->width;
                mapped.height = geometry->height;
            }
            found = true;
        }
        process.terminate();
        if (!process.waitForFinished(kTimeoutMs)) {
            process.kill();
            process.waitForFinished(kTimeoutMs);
        }
        return mapped;
    }

private:
    xcb_atom_t Atom(const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The process that made the window, as it says itself (Qt sets it on every window it makes).
    uint32_t WindowPid(xcb_window_t window) {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) {
            return 0;
        }
        return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    }

    // The next event, waiting for it until the timeout counted from the clock's start; null then.
    xcb_generic_event_t* NextEvent(const QElapsedTimer& clock) {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                return event;
            }
            if (xcb_connection_has_error(m_connection) != 0) {
                Fail("lost the X server");
            }
            const qint64 left = kTimeoutMs - clock.elapsed();
            if (left <= 0) {
                return nullptr;
            }
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left));
        }
    }

    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            std::free(event);
        }
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
};

Summary Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return {n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms.front(), ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : kDefaultRuns;
    if (runs <= 0) {
        Fail("usage: quorvel_bench_startup [RUNS]");
    }
    std::unique_ptr<quorvel::bench::PrivateXvfb> xvfb;
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        xvfb = std::make_unique<quorvel::bench::PrivateXvfb>();
        display = xvfb->Display();
        if (display.isEmpty()) {
            Fail("no display set, and Xvfb did not start (scripts/deps installs it)");
        }
        qputenv("DISPLAY", display.toLocal8Bit());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

    MapWatcher watcher;
    const QString quorvel = QStringLiteral(QUORVEL_BINARY);
    const QString bare = QStringLiteral(QUORVEL_BARE_WINDOW);
    const Mapped first = watcher.Launch(quorvel, {}, environment);
    const QStringList size{QString::number(first.width), QString::number(first.height)};
    const QStringList withText = size + QStringList{QStringLiteral("Single file")};
    watcher.Launch(bare, size, environment);
    watcher.Launch(bare, withText, environment);

    std::vector<double> quorvelMs;
    std::vector<double> bareMs;
    std::vector<double> textMs;
    for (int run = 0; run < runs; ++run) {
        quorvelMs.push_back(watcher.Launch(quorvel, {}, environment).ms);
        bareMs.push_back(watcher.Launch(bare, size, environment).ms);
        textMs.push_back(watcher.Launch(bare, withText, environment).ms);
    }
    const Summary q = Summarise(quorvelMs);
    const Summary b = Summarise(bareMs);
    const Summary t = Summarise(textMs);
    std::printf("\nFrom process start to the window mapped, %d runs of each in turns on %s%s, %dx%d\n", runs,
                qPrintable(display), xvfb ? " (Xvfb)" : "", first.width, first.height);
    std::printf("%-16s %10s %10s %10s\n", "", "median", "min", "max");
    std::printf("%-16s %7.1f ms %7.1f ms %7.1f ms\n", "quorvel", q.median, q.min, q.max);
    std::printf("%-16s %7.1f ms %7.1f ms %7.1f ms\n", "bare Qt window", b.median, b.min, b.max);
    std::printf("%-16s %7.1f ms %7.1f ms %7.1f ms\n", "  with a label", t.median, t.min, t.max);
    std::printf("ratio of the medians: %.2f (aim: %.1f at most); against the window with a label: %.2f; the label "
                "alone: %.2f\n",
                q.median / b.median, kAimRatio, q.median / t.median, t.median / b.median);
    return 0;
}
