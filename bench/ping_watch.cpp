// SPDX-License-Identifier: GPL-3.0-or-later
// Watches how soon the top-level windows on the X server of DISPLAY answer
// the window manager's ping (_NET_WM_PING). A window answers it from its
// event loop, so the longest wait for an answer is the longest time the
// window could not have reacted to a click or a key.
//
//   bench_ping_watch
//
// Takes the window manager's place (SubstructureRedirect on the root; meant
// for an X server of its own without one): maps every window that asks to
// be mapped and configures it as asked. Every 20 ms it pings each mapped
// top-level window that offers _NET_WM_PING, one ping at a time: the next
// goes once the last was answered. Prints "ready" once it holds the root,
// then one line per answer, "SENT_NS WAIT_MS": when the ping was sent
// (CLOCK_REALTIME, nanoseconds, as `date +%s%N` gives it) and how long the
// answer took. Ends on SIGTERM or SIGINT, or when the server goes.
// Exit status 0 then, 2 on a wrong call or when DISPLAY cannot be reached or
// another program holds the root.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int PING_INTERVAL_MS = 20;

volatile sig_atomic_t ending = 0;

void EndWatch(int)
{
    ending = 1;
}

std::int64_t Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct ConnectionClose {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionClose>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// One mapped top-level window and its ping under way.
struct Watched {
    bool pings = false;      // offers _NET_WM_PING
    std::uint32_t stamp = 0; // of the ping under way, 0 for none
    std::int64_t sentMono = 0;
    std::int64_t sentReal = 0;
};

class PingWatch {
public:
    PingWatch(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root)
    {
        protocols_ = Atom(connection, "WM_PROTOCOLS");
        ping_ = Atom(connection, "_NET_WM_PING");
    }

    // False when another program holds the root's substructure.
    bool HoldRoot()
    {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
        std::free(error);
        return error == nullptr;
    }

    void Run()
    {
        pollfd server{xcb_get_file_descriptor(connection_), POLLIN, 0};
        std::int64_t nextPing = Now(CLOCK_MONOTONIC);
        while (ending == 0 && xcb_connection_has_error(connection_) == 0) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                Handle(*event);
                std::free(event);
            }
            const std::int64_t now = Now(CLOCK_MONOTONIC);
            if (now >= nextPing) {
                PingAll();
                nextPing = now + PING_INTERVAL_MS * 1000000LL;
            }
            xcb_flush(connection_);
            poll(&server, 1, static_cast<int>((nextPing - Now(CLOCK_MONOTONIC)) / 1000000 + 1));
        }
    }

private:
    void Handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7f) {
        case XCB_MAP_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_map_request_event_t&>(event);
            xcb_map_window(connection_, request.window);
            windows_[request.window].pings = OffersPing(request.window);
            return;
        }
        case XCB_CONFIGURE_REQUEST: Configure(reinterpret_cast<const xcb_configure_request_event_t&>(event)); return;
        case XCB_UNMAP_NOTIFY: windows_.erase(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window); return;
        case XCB_DESTROY_NOTIFY:
            windows_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            return;
        case XCB_CLIENT_MESSAGE: Answered(reinterpret_cast<const xcb_client_message_event_t&>(event)); return;
        default: return;
        }
    }

    // As asked: no window manager decides otherwise here.
    void Configure(const xcb_configure_request_event_t& request)
    {
        std::uint32_t values[7];
        int n = 0;
        const std::uint16_t mask = request.value_mask;
        if (mask & XCB_CONFIG_WINDOW_X)
            values[n++] = static_cast<std::uint32_t>(request.x);
        if (mask & XCB_CONFIG_WINDOW_Y)
            values[n++] = static_cast<std::uint32_t>(request.y);
        if (mask & XCB_CONFIG_WINDOW_WIDTH)
            values[n++] = request.width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT)
            values[n++] = request.height;
        if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
            values[n++] = request.border_width;
        if (mask & XCB_CONFIG_WINDOW_SIBLING)
            values[n++] = request.sibling;
        if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
            values[n++] = request.stack_mode;
        xcb_configure_window(connection_, request.window, mask, values);
    }

    bool OffersPing(xcb_window_t window)
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, window, protocols_, XCB_ATOM_ATOM, 0, 32);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply) {
            return false;
        }
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i) {
            if (atoms[i] == ping_) {
                return true;
            }
        }
        return false;
    }

    void PingAll()
    {
        for (auto& [window, watched] : windows_) {
            if (watched.pings && watched.stamp == 0) {
                Ping(window, watched);
            }
        }
    }

    void Ping(xcb_window_t window, Watched& watched)
    {
        watched.stamp = ++lastStamp_;
        watched.sentMono = Now(CLOCK_MONOTONIC);
        watched.sentReal = Now(CLOCK_REALTIME);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols_;
        message.data.data32[0] = ping_;
        message.data.data32[1] = watched.stamp;
        message.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    }

    // The answer comes to the root: the same message, its window the root.
    void Answered(const xcb_client_message_event_t& message)
    {
        if (message.type != protocols_ || message.data.data32[0] != ping_) {
            return;
        }
        const auto found = windows_.find(message.data.data32[2]);
        if (found == windows_.end() || found->second.stamp != message.data.data32[1]) {
            return;
        }
        Watched& watched = found->second;
        const double waitMs = static_cast<double>(Now(CLOCK_MONOTONIC) - watched.sentMono) / 1e6;
        std::printf("%lld %.3f\n", static_cast<long long>(watched.sentReal), waitMs);
        std::fflush(stdout);
        watched.stamp = 0;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t ping_ = XCB_ATOM_NONE;
    std::uint32_t lastStamp_ = 0;
    std::map<xcb_window_t, Watched> windows_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "Aufruf: %s\n", argv[0]);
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
    PingWatch watch(connection.get(), screens.data->root);
    if (!watch.HoldRoot()) {
        std::fprintf(stderr, "Ein anderes Programm verwaltet schon die Fenster.\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = EndWatch;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    watch.Run();
    return 0;
}
