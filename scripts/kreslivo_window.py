# SPDX-License-Identifier: MIT
"""Kreslivo's window driven from outside, for the benchmarks: its controls
clicked by name, its tools chosen, and its pen set. Only random mode sets the
thickness, so the timer is let run until it lands on a wanted value; the box
that shows it undoes typing, but selecting and copying leave it alone."""

import subprocess
import time


class KreslivoWindow:
    def __init__(self, x, layout, client, env):
        """x: an xsession.Session; client: the screen position of the window's
        client area; env: the environment in which xclip reads the clipboard."""
        self.x, self.layout, self.client, self.env = x, layout, client, env

    def _click(self, client_point):
        self.x.click((self.client[0] + client_point[0], self.client[1] + client_point[1]))

    def click(self, control):
        self._click(self.layout.centre(control))

    def choose_tool(self, tool):
        self._click(self.layout.tool_item(tool))

    def thickness_shown(self):
        self.click("Edit1")
        self.x.key("ctrl+a", "ctrl+c")
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                              capture_output=True, text=True, timeout=5).stdout.strip()

    def settle_pen(self, width):
        """Leaves random mode off (Ne) at a thickness whose lines are `width`
        pixels wide (0 and 1 both draw one pixel)."""
        wanted = ("0", "1") if width == 1 else (str(width),)
        self.click("RadioButton2")
        time.sleep(0.05)
        for _ in range(200):
            if self.thickness_shown() in wanted:
                return
            self.click("RadioButton1")
            time.sleep(0.15)
            self.click("RadioButton2")
            time.sleep(0.05)
        raise RuntimeError(f"random mode never settled on a pen of {width} pixels")
