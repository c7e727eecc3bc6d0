# SPDX-License-Identifier: MIT
"""The window's layout for the Python scripts, read from the JSON that the
build writes from window/Unit1Layout.h (BUILD/window/layout.json). Places are
in pixels of the window's client area unless a name says otherwise."""

import json
import os
from typing import NamedTuple

class Rect(NamedTuple):
    left: int
    top: int
    width: int
    height: int

    @property
    def centre(self):
        return self.left + self.width // 2, self.top + self.height // 2

    def contains(self, point):
        x, y = point
        return self.left <= x < self.left + self.width and self.top <= y < self.top + self.height


def _rect(fields):
    return Rect(fields["left"], fields["top"], fields["width"], fields["height"])


class Layout:
    def __init__(self, build_dir):
        path = os.path.join(build_dir, "window", "layout.json")
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        self.caption = data["caption"]
        # Without a window manager the client area sits where the frame is
        # designed to start, and has its size.
        self.frame = _rect(data["frame"])
        self.controls = {name: _rect(fields) for name, fields in data["controls"].items()}
        self.surface = self.controls["Image1"]
        self.tools = data["list_items"]
        self.item_height = data["list_item_height"]
        # Qt's frame around the list: the first item starts this far below
        # the list's top.
        self.list_frame = data["list_frame"]
        # The colour dialog's title in the C locale.
        self.colour_dialog_title = data["colour_dialog_title"]

    def centre(self, control):
        return self.controls[control].centre

    def tool_item(self, tool):
        """The middle of the list item's text row, a little right of its
        left edge, where the item's text starts."""
        box = self.controls["ListBox1"]
        row = self.tools.index(tool)
        return box.left + 20, box.top + self.list_frame + row * self.item_height + self.item_height // 2

    def on_surface(self, point):
        """A surface point in client coordinates."""
        return self.surface.left + point[0], self.surface.top + point[1]
