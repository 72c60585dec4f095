#!/usr/bin/python3
"""A stand-in for the desktop portal's global shortcuts, on the session bus the tests run on.

It speaks org.freedesktop.portal.GlobalShortcuts as the portal does: a call's reply names a
Request object under /org/freedesktop/portal/desktop/request/SENDER/TOKEN, and the outcome
follows as that object's Response signal; sessions live under .../session/SENDER/TOKEN and end
with Session.Close or when their client leaves the bus. A test drives it through one more
interface, app.orvanta.test.PortalControl: Press(shortcut_id) emits Activated for every session
that bound it, as the portal does when the user presses the trigger.

With --plasma-5-27 it behaves as KDE Plasma 5.27's portal does instead. That one reads the
shortcuts from CreateSession's options, registers them with the desktop's shortcut service under a
component named by the session's token, and lists them in CreateSession's results, also when it
got none there ("Wrong global shortcuts type"). Its BindShortcuts takes no shortcuts: it opens
System Settings' shortcuts page and answers with those CreateSession registered. A component and
its keys outlive the session, as the service keeps them; a trigger another component holds is not
given to a new one, though the results still name it. PressKeys(trigger) then activates the live
session whose component holds the trigger, as a press of the keys does.

Every call is written to --record as one JSON object a line.

With --bind-none it answers BindShortcuts with success and an empty list: nothing bound.

    stand_in_portal.py --record FILE [--decline | --bind-none | --plasma-5-27]
"""
import argparse
import json
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
CONTROL = "app.orvanta.test.PortalControl"
SUCCESS, CANCELLED, OTHER = 0, 1, 2


class Recorder:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8")

    def __call__(self, event, **details):
        self.file.write(json.dumps({"event": event, **details}) + "\n")
        self.file.flush()


def plain(value):
    """D-Bus values as JSON-able Python values."""
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (dbus.Array, dbus.Struct, list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.String, dbus.ObjectPath, str)):
        return str(value)
    if isinstance(value, (int, float)):
        return value
    return str(value)


def sender_element(sender):
    return sender.lstrip(":").replace(".", "_")


class Request(dbus.service.Object):
    def __init__(self, portal, path):
        super().__init__(portal.bus, path)
        self.portal = portal
        self.path = path

    @dbus.service.method(REQUEST, in_signature="", out_signature="")
    def Close(self):
        self.portal.record("request-closed", path=self.path)
        self.remove_from_connection()

    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass

    def answer(self, response, results):
        # As the portal does: the reply to the call goes first, the Response after it.
        def emit():
            self.Response(dbus.UInt32(response), dbus.Dictionary(results, signature="sv"))
            self.remove_from_connection()
            return False

        GLib.idle_add(emit)


class Session(dbus.service.Object):
    def __init__(self, portal, path, owner):
        super().__init__(portal.bus, path)
        self.portal = portal
        self.path = path
        self.owner = owner
        self.shortcuts = None
        self.component = None

    @dbus.service.method(SESSION, in_signature="", out_signature="", sender_keyword="sender")
    def Close(self, sender=None):
        if sender != self.owner:
            raise dbus.exceptions.DBusException("not your session", name="org.freedesktop.DBus.Error.AccessDenied")
        self.end("closed")

    @dbus.service.signal(SESSION, signature="a{sv}")
    def Closed(self, details):
        pass

    def end(self, why):
        self.portal.record("session-ended", session=self.path, why=why)
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, connection, record, decline, bind_none, plasma_5_27):
        super().__init__(connection, PORTAL_PATH)
        self.bus = connection
        self.record = record
        self.decline = decline
        self.bind_none = bind_none
        self.plasma_5_27 = plasma_5_27
        self.sessions = {}
        # For --plasma-5-27: the shortcut service's components by name, each a dict of its
        # shortcuts' triggers ("" when it got none), kept after their sessions have ended.
        self.components = {}
        connection.add_signal_receiver(self.name_owner_changed, "NameOwnerChanged", "org.freedesktop.DBus",
                                       "org.freedesktop.DBus", "/org/freedesktop/DBus")

    def name_owner_changed(self, name, old, new):
        if new == "":
            for session in [s for s in self.sessions.values() if s.owner == name]:
                session.end("client-gone")

    def request(self, sender, options):
        token = str(options.get("handle_token", "t%d" % int(time.monotonic() * 1e6)))
        return Request(self, "%s/request/%s/%s" % (PORTAL_PATH, sender_element(sender), token))

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        request = self.request(sender, options)
        token = str(options.get("session_handle_token", "s%d" % int(time.monotonic() * 1e6)))
        path = "%s/session/%s/%s" % (PORTAL_PATH, sender_element(sender), token)
        if path in self.sessions:
            self.record("CreateSession", sender=str(sender), options=plain(options), request=request.path,
                        session=path, refused="session exists")
            request.answer(OTHER, {"session_handle": dbus.String(path)})
            return dbus.ObjectPath(request.path)
        session = Session(self, path, sender)
        self.sessions[path] = session
        self.record("CreateSession", sender=str(sender), options=plain(options), request=request.path, session=path)
        # The session handle is a string, not an object path: the portal's own long-standing quirk.
        results = {"session_handle": dbus.String(path)}
        if self.plasma_5_27:
            given = options.get("shortcuts")
            if not isinstance(given, dbus.Array):
                self.record("wrong-shortcuts-type", session=path)
                given = []
            session.component = token
            session.shortcuts = [(str(sid), plain(props)) for sid, props in given]
            keys = self.components.setdefault(token, {})
            for sid, props in session.shortcuts:
                trigger = props.get("preferred_trigger", "")
                held = any(trigger in other.values() for name, other in self.components.items() if name != token)
                keys[sid] = "" if held else trigger
            listed = [(sid, {"description": props.get("description", ""),
                             "trigger_description": props.get("preferred_trigger", "")})
                      for sid, props in session.shortcuts]
            results["shortcuts"] = dbus.Array(listed, signature="(sa{sv})")
        request.answer(SUCCESS, results)
        return dbus.ObjectPath(request.path)

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session_handle, shortcuts, parent_window, options, sender=None):
        session = self.sessions.get(str(session_handle))
        if session is None or session.owner != sender:
            raise dbus.exceptions.DBusException("no such session", name="org.freedesktop.DBus.Error.AccessDenied")
        if self.plasma_5_27:
            request = self.request(sender, options)
            self.record("BindShortcuts", session=str(session_handle), shortcuts=plain(shortcuts),
                        parent_window=str(parent_window), options=plain(options), request=request.path)
            self.record("settings-opened", page="systemsettings://kcm_keys/" + session.component)
            listed = [(sid, {"description": props.get("description", ""),
                             "trigger_description": props.get("preferred_trigger", "")})
                      for sid, props in session.shortcuts]
            request.answer(SUCCESS, {"shortcuts": dbus.Array(listed, signature="(sa{sv})")})
            return dbus.ObjectPath(request.path)
        if session.shortcuts is not None:
            raise dbus.exceptions.DBusException("bound already", name="org.freedesktop.DBus.Error.Failed")
        request = self.request(sender, options)
        self.record("BindShortcuts", session=str(session_handle), shortcuts=plain(shortcuts),
                    parent_window=str(parent_window), options=plain(options), request=request.path)
        if self.decline:
            session.shortcuts = []
            request.answer(CANCELLED, {})
        elif self.bind_none:
            session.shortcuts = []
            request.answer(SUCCESS, {"shortcuts": dbus.Array([], signature="(sa{sv})")})
        else:
            session.shortcuts = [(str(sid), plain(props)) for sid, props in shortcuts]
            bound = [(sid, {"description": props.get("description", ""),
                            "trigger_description": props.get("preferred_trigger", "")})
                     for sid, props in session.shortcuts]
            request.answer(SUCCESS, {"shortcuts": dbus.Array(bound, signature="(sa{sv})")})
        return dbus.ObjectPath(request.path)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Deactivated(self, session_handle, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"version": dbus.UInt32(1)} if interface == SHORTCUTS else {}

    @dbus.service.method(CONTROL, in_signature="s", out_signature="u")
    def PressKeys(self, trigger):
        pressed = 0
        for name, keys in self.components.items():
            for sid, held in keys.items():
                if held != trigger:
                    continue
                for session in list(self.sessions.values()):
                    if session.component == name:
                        stamp = dbus.UInt64(int(time.monotonic() * 1000))
                        self.Activated(dbus.ObjectPath(session.path), sid, stamp, dbus.Dictionary({}, signature="sv"))
                        pressed += 1
        self.record("PressKeys", trigger=str(trigger), sessions=pressed)
        return dbus.UInt32(pressed)

    @dbus.service.method(CONTROL, in_signature="s", out_signature="u")
    def Press(self, shortcut_id):
        pressed = 0
        for session in list(self.sessions.values()):
            if session.shortcuts and any(sid == shortcut_id for sid, _ in session.shortcuts):
                stamp = dbus.UInt64(int(time.monotonic() * 1000))
                self.Activated(dbus.ObjectPath(session.path), shortcut_id, stamp, dbus.Dictionary({}, signature="sv"))
                self.Deactivated(dbus.ObjectPath(session.path), shortcut_id, stamp, dbus.Dictionary({}, signature="sv"))
                pressed += 1
        self.record("Press", shortcut=str(shortcut_id), sessions=pressed)
        return dbus.UInt32(pressed)


def own_name(connection, timeout=10):
    """Takes the portal's name, also from a real portal the bus has started already, which lets
    it go when asked to; one that does not is waited for, in the queue, until `timeout`."""
    reply = connection.request_name(BUS_NAME, dbus.bus.NAME_FLAG_REPLACE_EXISTING)
    if reply in (dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER, dbus.bus.REQUEST_NAME_REPLY_ALREADY_OWNER):
        return True
    deadline = time.monotonic() + timeout
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        try:
            if connection.get_name_owner(BUS_NAME) == connection.get_unique_name():
                return True
        except dbus.exceptions.DBusException:
            pass  # between one owner and the next
        context.iteration(False)
        time.sleep(0.05)
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--decline", action="store_true", help="the user declines every binding")
    parser.add_argument("--bind-none", action="store_true", help="bind nothing, and answer so")
    parser.add_argument("--plasma-5-27", action="store_true", help="behave as KDE Plasma 5.27's portal")
    arguments = parser.parse_args()
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    connection = dbus.SessionBus()
    record = Recorder(arguments.record)
    portal = Portal(connection, record, arguments.decline, arguments.bind_none, arguments.plasma_5_27)
    if not own_name(connection):
        print("stand-in portal: another program keeps " + BUS_NAME, file=sys.stderr, flush=True)
        return 1
    record("ready", owner=connection.get_unique_name())
    print("stand-in portal ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del portal


if __name__ == "__main__":
    sys.exit(main())
