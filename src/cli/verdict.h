// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

namespace zeltra::cli {

// What a check of the command line or the setting file found: the input is
// accepted, or it is refused with a German message saying what is wrong.
class Verdict {
public:
    static Verdict Accepted() { return Verdict(); }
    static Verdict Refused(std::string message) { return Verdict(std::move(message)); }

    bool accepted() const { return !refused_; }
    bool refused() const { return refused_; }
    // The message of a refusal; empty when accepted.
    const std::string& message() const { return message_; }

private:
    Verdict() = default;
    explicit Verdict(std::string message) : refused_(true), message_(std::move(message)) {}

    bool refused_ = false;
    std::string message_;
};

} // namespace zeltra::cli
