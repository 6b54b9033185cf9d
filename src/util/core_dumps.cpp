// SPDX-License-Identifier: GPL-3.0-or-later
#include "core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace zeltra {

void ForbidCoreDumps()
{
    // Neither call can fail for a process lowering its own limits; should one
    // all the same, the other still holds.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

} // namespace zeltra
