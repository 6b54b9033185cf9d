// SPDX-License-Identifier: GPL-3.0-or-later
#include "zeltra_icon.h"

#include <QImage>
#include <QPixmap>

namespace zeltra {

namespace {

// The picture as an XPM image: a yellow-toothed maroon wheel (twelve teeth
// around a black rim) with a yellow Z, in colours of the classic 16-colour
// palette. Kept as pixels, so that nothing has to be drawn while the window
// starts.
const char* const ICON_XPM[] = {"32 32 4 1",
                                ". c None",
                                "a c #000000",
                                "b c #800000",
                                "# c #ffff00",
                                ".............####...............",
                                ".............####...............",
                                ".......####..####...####........",
                                ".......####..####...####........",
                                ".......####.aaaaaaaa####........",
                                ".......###aabbbbbbbbaa##........",
                                "........aabbbbbbbbbbbbaa........",
                                "..####.abbbbbbbbbbbbbbbba####...",
                                "..####.abbbbbbbbbbbbbbbba####...",
                                "..####abbb############bbba###...",
                                "..###abbbb############bbbba##...",
                                ".....abbbb############bbbba.....",
                                "....abbbbbbbbbbbbb###bbbbbba....",
                                "....abbbbbbbbbbbb###bbbbbbba....",
                                "####abbbbbbbbbbb###bbbbbbbba###.",
                                "####abbbbbbbbbb###bbbbbbbbba###.",
                                "####abbbbbbbbb###bbbbbbbbbba###.",
                                "####abbbbbbbb###bbbbbbbbbbba###.",
                                "....abbbbbbb###bbbbbbbbbbbba....",
                                "....abbbbbb###bbbbbbbbbbbbba....",
                                "..###abbbb############bbbba##...",
                                "..###abbbb############bbbba##...",
                                "..####abbb############bbba###...",
                                "..####.abbbbbbbbbbbbbbbba####...",
                                ".......abbbbbbbbbbbbbbbba.......",
                                ".......#aabbbbbbbbbbbbaa........",
                                ".......###aabbbbbbbbaa##........",
                                ".......####.aaaaaaaa####........",
                                ".......####...####..####........",
                                "..............####..............",
                                "..............####..............",
                                "................................"};

} // namespace

QIcon ZeltraIcon()
{
    return QIcon(QPixmap::fromImage(QImage(ICON_XPM)));
}

} // namespace zeltra
