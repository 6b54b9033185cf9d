// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zeltra {

// The local time of day, the seed of the generators that draw from the time.
class Clock {
public:
    virtual ~Clock() = default;
    // Whole seconds since local midnight, 0 to 86399.
    virtual int SecondsOfDay() const = 0;
};

} // namespace zeltra
