// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_margins.h"

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace mosalith {
namespace {

// xcb hands out replies allocated with malloc and leaves them to the caller, hence std::free as
// the deleter.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the server's answer. The 0 asks for the atom to be created if it doesn't exist yet, so
// XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The first `count` 32-bit values of a window's property; empty when it has none.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t count) {
  // Reads from offset 0 without deleting the property; the length is counted in 32-bit units, so
  // count needs no conversion.
  const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, count);
  const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  // A missing property has format 0, and one of another type comes back without values; both end
  // here, as does one shorter than count.
  if (!reply || reply->format != 32 || reply->value_len < count) return {};
  // The values lie inside the reply's own memory, so they are copied out before the reply is
  // freed.
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(values, values + count);
}

// Null when there is no application object yet or Qt runs on another platform than X11.
xcb_connection_t* X11Connection() {
  const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// A window manager that follows the desktop conventions names its own
// check window on the root.
bool WindowManagerRuns(xcb_connection_t* connection, const xcb_screen_t& screen) {
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  return !Cardinals(connection, screen.root, check, XCB_ATOM_WINDOW, 1).empty();
}

}  // namespace

// Also false when there is no X11 connection at all, so false alone doesn't mean that a window
// manager runs.
bool OnX11WithoutWindowManager() {
  xcb_connection_t* connection = X11Connection();
  const xcb_screen_t* screen = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
  return screen && !WindowManagerRuns(connection, *screen);
}

std::optional<QMargins> FrameMarginsBeforeShowing(QWidget& window, std::chrono::milliseconds patience) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // Without a window manager there is no frame to wait for.
  if (!screen || !WindowManagerRuns(connection, *screen)) return std::nullopt;

  // winId() creates the native window if there is none yet, which gives the request an id to name
  // before the window is shown.
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  // The message goes to the root window with the substructure masks, which is how a window manager
  // receives requests from clients.
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(connection);

  const auto deadline = std::chrono::steady_clock::now() + patience;
  // Looks at least once, even with zero patience. The calling thread sleeps between looks and
  // handles no Qt events, and the last sleep and query can run a little past the deadline.
  do {
    const std::vector<std::uint32_t> frame = Cardinals(connection, id, extents, XCB_ATOM_CARDINAL, 4);
    if (!frame.empty()) {  // left, right, top, bottom
      // The property's order differs from that of QMargins (left, top, right, bottom), so the
      // middle two swap: 1, 2, 30, 4 becomes QMargins(1, 30, 2, 4).
      return QMargins(static_cast<int>(frame[0]), static_cast<int>(frame[2]), static_cast<int>(frame[1]),
                      static_cast<int>(frame[3]));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

}  // namespace mosalith
