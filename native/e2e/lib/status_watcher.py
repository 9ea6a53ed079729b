#!/usr/bin/python3
"""A StatusNotifierWatcher and item host for the desktop tests, on the session bus.

It owns org.kde.StatusNotifierWatcher, records every item that registers, and answers one JSON
request per line on standard input with one JSON line on standard output:
  {"op": "items"}                  -> [{"service", "path", "id", "title", "status", "menu": [labels]}]
  {"op": "click", "label": "Show"} -> {"ok": true} after sending the item's menu a "clicked" event
It prints {"ready": true} once it owns the name. An item whose bus name goes away is dropped.
"""
import json
import sys

from gi.repository import Gio, GLib

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
items = []  # (bus name, object path), in registration order


def reply(value):
    sys.stdout.write(json.dumps(value) + "\n")
    sys.stdout.flush()


def on_method(connection, sender, path, interface, method, params, invocation):
    if method == "RegisterStatusNotifierItem":
        (service,) = params.unpack()
        # An item names either its object path (on the caller's connection) or its bus name.
        item = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
        if item not in items:
            items.append(item)
            Gio.bus_watch_name_on_connection(connection, item[0], Gio.BusNameWatcherFlags.NONE, None,
                                             lambda _c, _name, item=item: item in items and items.remove(item))
            connection.emit_signal(None, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                   "StatusNotifierItemRegistered", GLib.Variant("(s)", (item[0] + item[1],)))
    invocation.return_value(None)


def on_get_property(connection, sender, path, interface, name):
    if name == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", [service + item_path for service, item_path in items])
    if name == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)


def call(service, path, interface, method, params, reply_type):
    return bus.call_sync(service, path, interface, method, params, GLib.VariantType(reply_type),
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()


def item_properties(service, path):
    (props,) = call(service, path, "org.freedesktop.DBus.Properties", "GetAll",
                    GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})")
    return props


def menu_entries(service, menu_path):
    """The top-level menu items as (id, label), separators left out."""
    _, (_, _, children) = call(service, menu_path, "com.canonical.dbusmenu", "GetLayout",
                               GLib.Variant("(iias)", (0, 1, [])), "(u(ia{sv}av))")
    entries = []
    for child in children:
        child_id, props, _ = child
        if props.get("type") == "separator" or props.get("visible") is False:
            continue
        entries.append((child_id, props.get("label", "")))
    return entries


def describe(service, path):
    props = item_properties(service, path)
    menu = props.get("Menu")
    return {
        "service": service,
        "path": path,
        "id": props.get("Id"),
        "title": props.get("Title"),
        "status": props.get("Status"),
        "menu": [label for _, label in menu_entries(service, menu)] if menu else [],
    }


def handle(request):
    if request.get("op") == "items":
        return [describe(service, path) for service, path in items]
    if request.get("op") == "click":
        for service, path in items:
            menu = item_properties(service, path).get("Menu")
            for entry_id, label in menu_entries(service, menu):
                if label == request["label"]:
                    call(service, menu, "com.canonical.dbusmenu", "Event",
                         GLib.Variant("(isvu)", (entry_id, "clicked", GLib.Variant("i", 0), 0)), "()")
                    return {"ok": True}
        return {"error": "no menu item " + request["label"]}
    return {"error": "unknown request"}


def on_input(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    try:
        reply(handle(json.loads(line)))
    except GLib.Error as error:
        reply({"error": error.message})
    return True


node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
bus.register_object("/StatusNotifierWatcher", node.interfaces[0], on_method, on_get_property, None)
loop = GLib.MainLoop()
Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                               lambda *_: reply({"ready": True}), lambda *_: (reply({"error": "name taken"}), loop.quit()))
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_input)
loop.run()
