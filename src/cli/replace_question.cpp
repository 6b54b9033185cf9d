// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace_question.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "printable.h"
#include "terminal_line.h"

namespace zeltra::cli {
namespace {

// "j" or "ja" in any case, blanks around it ignored, mean yes; anything else
// means no.
bool MeansYes(const std::string& answer)
{
    const auto first = answer.find_first_not_of(" \t\r");
    const auto last = answer.find_last_not_of(" \t\r");
    std::string word = first == std::string::npos ? std::string() : answer.substr(first, last - first + 1);
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word == "j" || word == "ja";
}

} // namespace

ReplaceAnswer AskToReplace(const std::string& target, const std::function<bool()>& interrupted)
{
    if (!StandardErrorIsControllingTerminal()) {
        return ReplaceAnswer::NoTerminal;
    }
    const Descriptor terminal(open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (terminal.get() < 0) {
        return ReplaceAnswer::NoTerminal;
    }
    std::fprintf(stderr, "zeltra-cli: Die Datei „%s“ existiert bereits. Ersetzen? [j/N] ", Printable(target).c_str());
    std::fflush(stderr);
    std::string answer;
    const LineEnd end = ReadTerminalLine(terminal.get(), answer, interrupted);
    if (end != LineEnd::Newline) {
        // The person's Return did not end the line on the screen.
        std::fputc('\n', stderr);
    }
    return end == LineEnd::Newline && MeansYes(answer) ? ReplaceAnswer::Replace : ReplaceAnswer::Keep;
}

} // namespace zeltra::cli
