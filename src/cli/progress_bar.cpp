#include "progress_bar.h"

#include <unistd.h>

#include <string>

namespace zeltra::cli {
namespace {

constexpr int BAR_WIDTH = 40;

std::uint64_t Mebibytes(std::uint64_t bytes)
{
    return bytes >> 20;
}

} // namespace

ProgressBar::ProgressBar(std::FILE* stream) : stream_(stream), terminal_(isatty(fileno(stream)) != 0) {}

ProgressBar::~ProgressBar()
{
    Clear();
}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total)
{
    if (!terminal_ || total < MIN_TOTAL) {
        return;
    }
    const int percent = static_cast<int>(done >= total ? 100 : done * 100 / total);
    // Redraw only when the figure changes: a terminal is slow next to the disk.
    if (percent != lastPercent_) {
        Draw(percent, done, total);
        lastPercent_ = percent;
    }
}

void ProgressBar::Clear()
{
    if (shown_) {
        std::fputs("\r\033[K", stream_);
        std::fflush(stream_);
        shown_ = false;
        lastPercent_ = -1;
    }
}

void ProgressBar::Draw(int percent, std::uint64_t done, std::uint64_t total)
{
    const int filled = percent * BAR_WIDTH / 100;
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                            std::string(static_cast<std::size_t>(BAR_WIDTH - filled), '-');
    std::fprintf(stream_, "\r[%s] %3d %%  %llu von %llu MiB", bar.c_str(), percent,
                 static_cast<unsigned long long>(Mebibytes(done)), static_cast<unsigned long long>(Mebibytes(total)));
    std::fflush(stream_);
    shown_ = true;
}

} // namespace zeltra::cli
