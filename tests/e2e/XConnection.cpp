// SPDX-License-Identifier: MIT
#include "XConnection.h"

#include <cstdlib>
#include <memory>

namespace {

// Asks the X server directly about windows and the screen, and sends it a few messages. Each query
// sends one request and blocks for its reply, which Owned frees on every path out. A missing reply
// becomes an empty value, so callers cannot tell a failed query from an unset one. The two methods
// that expect no answer flush the connection themselves.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&free)>;

template <typename Reply> Owned<Reply> own(Reply* reply) { return Owned<Reply>(reply, &free); }

QList<quint32> cardinals(const QByteArray& value)
{
    // Bytes beyond the last whole item are dropped: 10 bytes give 2 items, and an empty value
    // gives an empty list.
    QList<quint32> items(value.size() / 4);
    memcpy(items.data(), value.constData(), items.size() * 4);
    return items;
}

} // namespace

XConnection::XConnection()
    : connection_(xcb_connect(nullptr, nullptr))
{
}

XConnection::~XConnection() { xcb_disconnect(connection_); }

bool XConnection::isOpen() const { return xcb_connection_has_error(connection_) == 0; }

xcb_window_t XConnection::root() const
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

xcb_atom_t XConnection::atom(const char* name)
{
    // The 0 has the server create the atom if it does not exist yet, so XCB_ATOM_NONE means that
    // the request failed, not that the name is unknown.
    const auto cookie = xcb_intern_atom(connection_, 0, uint16_t(qstrlen(name)), name);
    const auto reply = own(xcb_intern_atom_reply(connection_, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray XConnection::atomName(xcb_atom_t atom)
{
    const auto reply
        = own(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating null, so its length must be passed along.
    return QByteArray(
        xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

QByteArray XConnection::property(xcb_window_t window, const char* name)
{
    // The length is counted in units of 4 bytes, so this limit asks for the whole value in one
    // reply.
    const auto cookie = xcb_get_property(
        connection_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4);
    const auto reply = own(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
        xcb_get_property_value_length(reply.get()));
}

QRect XConnection::clientRect(xcb_window_t window)
{
    const auto geometry
        = own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry)
        return {};
    // The geometry's position is relative to the parent, which may be a manager's frame. A client
    // at (4, 24) in a borderless frame at (100, 50) is really at (104, 74), which only the
    // translation to the root tells.
    const auto onRoot = own(xcb_translate_coordinates_reply(connection_,
        xcb_translate_coordinates(connection_, window, geometry->root, 0, 0), nullptr));
    if (!onRoot)
        return {};
    return QRect(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height);
}

xcb_window_t XConnection::inputFocus()
{
    const auto focus
        = own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return focus ? focus->focus : XCB_NONE;
}

// The test servers are 24 bits deep, which xcb hands over as 32-bit pixels
// in the order QImage's RGB32 keeps them.
QImage XConnection::grab(const QRect& area)
{
    const auto image = own(xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), int16_t(area.x()),
                      int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr));
    // The size test makes sure there are 4 bytes for each pixel, as the QImage below assumes: an
    // area of 100 by 50 must come as 20000 bytes.
    if (!image || image->depth != 24
        || xcb_get_image_data_length(image.get()) != area.width() * area.height() * 4)
        return {};
    // This QImage only borrows the reply's memory, which is freed on return, hence the deep copy.
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(),
                  QImage::Format_RGB32)
        .copy();
}

QMargins XConnection::frameExtents(xcb_window_t window)
{
    const QList<quint32> lrtb = cardinals(property(window, "_NET_FRAME_EXTENTS"));
    // Without the property the margins are zero, and outerFrame() equals clientRect().
    if (lrtb.size() != 4)
        return {};
    // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom: 1,
    // 2, 30, 4 becomes QMargins(1, 30, 2, 4).
    return QMargins(int(lrtb[0]), int(lrtb[2]), int(lrtb[1]), int(lrtb[3]));
}

QByteArrayList XConnection::states(xcb_window_t window)
{
    QByteArrayList names;
    // Each state costs a round trip for its name; _NET_WM_STATE_FULLSCREEN comes out as
    // FULLSCREEN.
    for (quint32 state : cardinals(property(window, "_NET_WM_STATE")))
        names << atomName(state).replace("_NET_WM_STATE_", "");
    return names;
}

void XConnection::askToClose(xcb_window_t window)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it selected.
    xcb_send_event(
        connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // Nothing here waits for a reply, so without the flush the event could stay in xcb's buffer.
    xcb_flush(connection_);
}

void XConnection::ownSelectionWithoutAnswering(const char* selection)
{
    // A selection belongs to a window, so a tiny one is made that is never mapped. It lasts as
    // long as this connection, and so does its hold on the selection unless another client takes
    // it.
    const xcb_window_t owner = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, owner, atom(selection), XCB_CURRENT_TIME);
    xcb_flush(connection_);
}
