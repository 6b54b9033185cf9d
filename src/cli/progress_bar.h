#pragma once

#include <cstdint>
#include <cstdio>

namespace zeltra::cli {

// A one-line progress bar on a terminal. It draws nothing when the stream is
// not a terminal, and nothing for a payload too small to wait for.
class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(std::uint64_t done, std::uint64_t total);
    // Removes the bar from the line, so that a message can follow.
    void Clear();

    // Payloads from this size on get a bar.
    static constexpr std::uint64_t MIN_TOTAL = 16ull << 20;

private:
    void Draw(int percent, std::uint64_t done, std::uint64_t total);

    std::FILE* stream_;
    bool terminal_;
    bool shown_ = false;
    int lastPercent_ = -1;
};

} // namespace zeltra::cli
