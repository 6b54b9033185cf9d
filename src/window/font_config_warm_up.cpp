// SPDX-License-Identifier: GPL-3.0-or-later
#include "font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

#include "thread_helpers.h"

namespace zeltra {

FontConfigWarmUp::FontConfigWarmUp()
    // A failed load is the toolkit's to report when it loads the fonts.
    : thread_(StartWithSignalsBlocked([] { static_cast<void>(FcInit()); }))
{
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    thread_.join();
}

} // namespace zeltra
