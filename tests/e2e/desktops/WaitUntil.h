// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

// Polls `condition`, running the event loop between tries, for `timeoutMs`;
// true once it holds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
