// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>

namespace zeltra {

// Loads fontconfig's configuration and font cache on a thread of its own
// while it lives. The toolkit needs them only when the first control
// measures its text, but loading them takes some milliseconds (parsing the
// configuration files and mapping the caches): started before the
// application object, the load runs on a second core while the toolkit
// connects to the display. fontconfig loads its configuration once per
// process and safely when two threads ask at the same time, so a toolkit
// that comes first merely does the work itself. The thread touches nothing
// else, runs with all signals blocked, and is joined when this goes.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();

    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace zeltra
