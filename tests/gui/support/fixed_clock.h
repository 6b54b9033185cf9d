// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clock.h"

namespace zeltra::test {

// A clock that stands still at a chosen time of day.
class FixedClock final : public Clock {
public:
    int SecondsOfDay() const override { return secondsOfDay; }

    int secondsOfDay = 12 * 3600;
};

} // namespace zeltra::test
