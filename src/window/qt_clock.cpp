// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_clock.h"

#include <QTime>

namespace zeltra {

int QtClock::SecondsOfDay() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

} // namespace zeltra
