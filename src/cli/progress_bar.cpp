// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "cli_texts.h"
#include "printable.h"

namespace zeltra::cli {
namespace {

constexpr int BAR_WIDTH = 40;
// With a label the bar gives it room.
constexpr int LABELLED_BAR_WIDTH = 20;

constexpr unsigned short DEFAULT_COLUMNS = 80;

unsigned short TerminalColumns(std::FILE* stream)
{
    winsize size{};
    return ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : DEFAULT_COLUMNS;
}

// The last characters of a printable text that fit into columns (a UTF-8
// character is taken as one column), with "…" in front when it had to be
// cut.
std::string FitToColumns(const std::string& clean, std::size_t columns)
{
    const auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t characters = 0;
    for (char c : clean) {
        characters += isContinuation(c) ? 0 : 1;
    }
    if (characters <= columns) {
        return clean;
    }
    if (columns == 0) {
        return {};
    }
    std::size_t start = clean.size();
    for (std::size_t kept = 0; start > 0 && kept < columns - 1;) {
        --start;
        kept += isContinuation(clean[start]) ? 0 : 1;
    }
    return "…" + clean.substr(start);
}

} // namespace

ProgressBar::ProgressBar(std::FILE* stream, std::uint64_t minTotal)
    : stream_(stream), minTotal_(minTotal), terminal_(isatty(fileno(stream)) != 0)
{
}

ProgressBar::~ProgressBar()
{
    Clear();
}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total)
{
    if (!terminal_ || total < minTotal_) {
        return;
    }
    const int percent = static_cast<int>(done >= total ? 100 : done * 100 / total);
    // Redraw only when the figure changes: a terminal is slow next to the disk.
    if (percent != lastPercent_) {
        Draw(percent, done, total);
        lastPercent_ = percent;
    }
}

void ProgressBar::SetLabel(const std::string& label)
{
    // Escaped as in messages: a name must not steer the terminal.
    label_ = Printable(label);
    lastPercent_ = -1; // drawn again with the new text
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
    const int width = label_.empty() ? BAR_WIDTH : LABELLED_BAR_WIDTH;
    const int filled = percent * width / 100;
    const std::string bar =
        std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(width - filled), '-');
    char figure[16];
    std::snprintf(figure, sizeof figure, " %3d %%  ", percent);
    std::string line = "[" + bar + "]" + figure + texts::AmountDone(done, total);
    if (!label_.empty()) {
        // One column stays free, so that the cursor never wraps to a new line.
        const std::size_t columns = TerminalColumns(stream_);
        const std::size_t used = line.size() + 3;
        line += "  " + FitToColumns(label_, columns > used ? columns - used : 0);
    }
    std::fprintf(stream_, "\r%s\033[K", line.c_str());
    std::fflush(stream_);
    shown_ = true;
}

} // namespace zeltra::cli
