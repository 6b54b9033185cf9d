// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock.h"

namespace zeltra {

// The system clock's local time.
class QtClock final : public Clock {
public:
    int SecondsOfDay() const override;
};

} // namespace zeltra
