// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zeltra::test {

// Fails the current test when a top-level window is still shown, naming
// each by its class, object name and title: a window, box or dialog a test
// left open would be in the next test's way. Every window suite calls it
// from its cleanup().
void VerifyNoWindowLeft();

} // namespace zeltra::test
