// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zeltra::cli {

// A one-line progress bar on a terminal. It draws nothing when the stream is
// not a terminal, and nothing for a payload too small to wait for.
class ProgressBar {
public:
    // minTotal: the smallest total that gets a bar.
    explicit ProgressBar(std::FILE* stream, std::uint64_t minTotal = MIN_TOTAL);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(std::uint64_t done, std::uint64_t total);
    // A text shown after the figures (the file being worked on), escaped as
    // names in messages are (Printable) and cut to the terminal's width;
    // drawn with the next Update.
    void SetLabel(const std::string& label);
    // Removes the bar from the line, so that a message can follow.
    void Clear();

    // Payloads from this size on get a bar.
    static constexpr std::uint64_t MIN_TOTAL = 16ull << 20;

private:
    void Draw(int percent, std::uint64_t done, std::uint64_t total);

    std::FILE* stream_;
    std::uint64_t minTotal_;
    bool terminal_;
    std::string label_;
    bool shown_ = false;
    int lastPercent_ = -1;
};

} // namespace zeltra::cli
