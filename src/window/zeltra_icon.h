// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace zeltra {

// The program's 32 x 32 icon in 16 colours: a rotor wheel with a Z.
QIcon ZeltraIcon();

} // namespace zeltra
