# SPDX-License-Identifier: MIT
"""Kreslivo's window driven from outside, for the benchmarks: its controls
clicked by name and its tools chosen. A benchmark that needs a known pen
starts app/kreslivo_seeded, whose random pen is the one it is given."""


class KreslivoWindow:
    def __init__(self, x, layout, client):
        """x: an xsession.Session; client: the screen position of the window's
        client area."""
        self.x, self.layout, self.client = x, layout, client

    def _click(self, client_point):
        self.x.click((self.client[0] + client_point[0], self.client[1] + client_point[1]))

    def click(self, control):
        self._click(self.layout.centre(control))

    def choose_tool(self, tool):
        self._click(self.layout.tool_item(tool))
