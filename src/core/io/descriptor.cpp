// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/descriptor.h"

#include <unistd.h>

namespace zeltra {

Descriptor::~Descriptor()
{
    reset();
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

void Descriptor::reset(int fd)
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
}

int Descriptor::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace zeltra
