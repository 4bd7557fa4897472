#!/usr/bin/python3
"""A stand-in for a screen reader on the accessibility bus, for the
benchmarks: it listens to the events a screen reader such as Orca listens
to and, for each one, asks the program what a reader asks before it speaks
(the source's name, role, states and, for a table, its size); with --walk
it also reads every object of each window that becomes active, as a
reader's review of the window does. So the program answers over D-Bus as
it would with a real reader running.

Needs the GObject introspection of AT-SPI (Debian: python3-gi,
gir1.2-atspi-2.0) and a running accessibility bus. Prints "listening" once
its listeners are registered, then one line of counts when it ends (SIGTERM
or SIGINT)."""

import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EVENTS = [
    "focus:",
    "window:activate",
    "window:create",
    "window:deactivate",
    "object:state-changed",
    "object:children-changed",
    "object:property-change",
    "object:text-changed",
    "object:text-caret-moved",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:value-changed",
    "object:visible-data-changed",
]

WALK = "--walk" in sys.argv
kinds = {}
counts = {"events": 0, "questions": 0, "lost": 0}


def ask(source):
    """What a reader reads off an object before it speaks."""
    try:
        source.get_name()
        source.get_role()
        source.get_state_set()
        counts["questions"] += 3
        if "Table" in source.get_interfaces():
            Atspi.Table.get_n_rows(source)
            Atspi.Table.get_n_columns(source)
            counts["questions"] += 2
    except GLib.Error as error:
        counts["lost"] += 1  # the object went away meanwhile
        if counts["lost"] == 1:
            print("first lost:", error, flush=True)


def walk(node):
    """Every object under the node, as a reader's review of a window reads it."""
    ask(node)
    try:
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except GLib.Error:
        return
    for child in children:
        if child is not None:
            walk(child)


def on_event(event):
    counts["events"] += 1
    kinds[event.type] = kinds.get(event.type, 0) + 1
    if event.source is None:
        return
    if WALK and event.type in ("window:activate", "window:create"):
        walk(event.source)
    else:
        ask(event.source)


def stop(*_):
    print("screen reader stand-in: %(events)d events, %(questions)d questions,"
          " %(lost)d objects gone before asked" % counts,
          flush=True)
    print(sorted(kinds.items(), key=lambda kind: -kind[1]), flush=True)
    Atspi.event_quit()


def main():
    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    for name in EVENTS:
        listener.register(name)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print("listening", flush=True)
    # Python's handlers run only when the loop comes back to Python.
    GLib.timeout_add(100, lambda: True)
    Atspi.event_main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
