// SPDX-License-Identifier: GPL-3.0-or-later
#include "font_config_warm_up.h"

#include <csignal>
#include <pthread.h>

#include <fontconfig/fontconfig.h>

namespace zeltra {

FontConfigWarmUp::FontConfigWarmUp()
{
    // Signals stay with the program's own threads: the thread starts with
    // all of them blocked, so that no handler ever runs on it.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    // A failed load is the toolkit's to report when it loads the fonts.
    thread_ = std::thread([] { static_cast<void>(FcInit()); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    thread_.join();
}

} // namespace zeltra
