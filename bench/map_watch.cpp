// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and measures how long it takes until its top-level window
// is mapped on the X server of DISPLAY, then ends the program.
//
//   bench_map_watch PROGRAM [ARGUMENT...]
//
// Watches the root window's children (SubstructureNotify) before the start,
// takes the time on the monotonic clock, forks and executes PROGRAM with the
// environment it was given, and waits for the first MapNotify of a window
// that is a child of the root and not override-redirect. Prints
// "map_ms=…" and ends the program (SIGKILL). Meant for an X server of its
// own without a window manager, where every map comes from PROGRAM.
// Exit status 0 when a window was mapped, 1 when the program ended or 30
// seconds passed first, 2 on a wrong call or when DISPLAY cannot be reached.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int TIMEOUT_MS = 30000;
constexpr int POLL_MS = 50;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct ConnectionClose {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionClose>;

// Subscribes to the root's substructure events and waits until the server
// has them in force (a round trip), so that no map can come before.
bool WatchRoot(xcb_connection_t* connection, xcb_window_t root)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
    std::free(error);
    return error == nullptr;
}

// True once a top-level window was mapped; false when the program ended or
// the time ran out.
bool AwaitMap(xcb_connection_t* connection, xcb_window_t root, pid_t child, double start)
{
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (NowMs() - start < TIMEOUT_MS) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            const bool topLevel = mapped && map->event == root && !map->override_redirect;
            std::free(event);
            if (topLevel) {
                return true;
            }
        }
        if (xcb_connection_has_error(connection) != 0 || waitpid(child, nullptr, WNOHANG) == child) {
            return false;
        }
        poll(&watched, 1, POLL_MS);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s PROGRAMM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    const Connection connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get()) != 0) {
        std::fprintf(stderr, "Keine Verbindung zum X-Server (DISPLAY).\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    if (!WatchRoot(connection.get(), root)) {
        std::fprintf(stderr, "Das Wurzelfenster lässt sich nicht beobachten.\n");
        return 2;
    }

    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        // The watcher's connection stays out of the program.
        close(xcb_get_file_descriptor(connection.get()));
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    const bool mapped = AwaitMap(connection.get(), root, child, start);
    const double elapsed = NowMs() - start;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!mapped) {
        std::fprintf(stderr, "%s hat kein Fenster gezeigt.\n", argv[1]);
        return 1;
    }
    std::printf("map_ms=%.3f\n", elapsed);
    return 0;
}
