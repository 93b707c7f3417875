#!/usr/bin/python3
# gtkclient.py: a GTK 3 window for the desktop-hint tests. Usage:
#   gtkclient.py ACTION LOG
# It shows a window named "gtk-ACTION" (for "dialog" also its transient dialog
# "gtk-dialog-child") and, on SIGUSR1,
# asks GTK for ACTION: fullscreen, maximize, iconify, present, keep_above.
# Every window state GTK reports is appended to LOG as one line of flag names.
# For "headerbar" the window draws its own title bar (a Gtk.HeaderBar, which
# GTK drags and resizes through the manager); once it is shown, LOG gets
# "headerbar X Y WIDTH HEIGHT", its rectangle on the root.
import signal
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

action, log_path = sys.argv[1], sys.argv[2]
log = open(log_path, "a", buffering=1)

FLAGS = [
    ("FULLSCREEN", Gdk.WindowState.FULLSCREEN),
    ("MAXIMIZED", Gdk.WindowState.MAXIMIZED),
    ("ICONIFIED", Gdk.WindowState.ICONIFIED),
    ("ABOVE", Gdk.WindowState.ABOVE),
    ("STICKY", Gdk.WindowState.STICKY),
    ("FOCUSED", Gdk.WindowState.FOCUSED),
]


def on_state(widget, event):
    names = [n for n, f in FLAGS if event.new_window_state & f]
    log.write("state " + " ".join(names) + "\n")
    return False


win = Gtk.Window(title="gtk-" + action)
win.set_default_size(400, 300)
win.move(100, 100)
if action == "headerbar":
    bar = Gtk.HeaderBar(title="gtk-" + action, show_close_button=True)
    win.set_titlebar(bar)

    def on_mapped(widget, event):
        _, x, y = win.get_window().get_origin()
        a = bar.get_allocation()
        log.write("headerbar %d %d %d %d\n" % (x + a.x, y + a.y, a.width, a.height))
        return False

    win.connect("map-event", on_mapped)
win.add(Gtk.Label(label=action))
win.connect("window-state-event", on_state)
win.connect("destroy", Gtk.main_quit)
win.show_all()

if action == "dialog":
    dialog = Gtk.Window(title="gtk-dialog-child")
    dialog.set_transient_for(win)
    dialog.set_type_hint(Gdk.WindowTypeHint.DIALOG)
    dialog.set_default_size(200, 100)
    dialog.add(Gtk.Label(label="child"))
    # Shown once the parent is mapped, as an application's dialog is.
    GLib.timeout_add(300, lambda: dialog.show_all() or False)


def do_action():
    if action == "fullscreen":
        win.fullscreen()
    elif action == "maximize":
        win.maximize()
    elif action == "iconify":
        win.iconify()
    elif action == "present":
        win.present_with_time(Gdk.CURRENT_TIME)
    elif action == "keep_above":
        win.set_keep_above(True)
    log.write("asked " + action + "\n")
    return GLib.SOURCE_REMOVE


GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, do_action)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: Gtk.main_quit() or False)
Gtk.main()
