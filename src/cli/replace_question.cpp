// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace_question.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <optional>

#include "cli_texts.h"
#include "report.h"
#include "terminal_line.h"

namespace zeltra::cli {
namespace {

// The answer a line stands for, blanks around it and the case ignored;
// nothing when it stands for none.
std::optional<ReplaceAnswer> AnswerOf(const std::string& line, bool forAll)
{
    const auto first = line.find_first_not_of(" \t\r");
    const auto last = line.find_last_not_of(" \t\r");
    std::string word = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (word == "j" || word == "ja") {
        return ReplaceAnswer::Replace;
    }
    if (word.empty() || word == "n" || word == "nein") {
        return ReplaceAnswer::Keep;
    }
    if (forAll && (word == "a" || word == "alle")) {
        return ReplaceAnswer::ReplaceAll;
    }
    if (forAll && (word == "k" || word == "keine")) {
        return ReplaceAnswer::KeepAll;
    }
    return std::nullopt;
}

} // namespace

bool Agrees(ReplaceAnswer answer)
{
    return answer == ReplaceAnswer::Replace || answer == ReplaceAnswer::ReplaceAll;
}

ReplaceAnswer AskToReplace(const std::string& target, const std::function<bool()>& interrupted, bool forAll)
{
    if (!StandardErrorIsControllingTerminal()) {
        return ReplaceAnswer::NoTerminal;
    }
    const Descriptor terminal(open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (terminal.get() < 0) {
        return ReplaceAnswer::NoTerminal;
    }
    for (;;) {
        std::fputs(WithProgramName(texts::ReplaceQuestion(target, forAll)).c_str(), stderr);
        std::fflush(stderr);
        std::string line;
        const LineEnd end = ReadTerminalLine(terminal.get(), line, interrupted);
        if (end != LineEnd::Newline) {
            // The person's Return did not end the line on the screen.
            std::fputc('\n', stderr);
            return ReplaceAnswer::Keep;
        }
        if (const std::optional<ReplaceAnswer> answer = AnswerOf(line, forAll)) {
            return *answer;
        }
        Report(texts::AnswerNotUnderstood(forAll));
    }
}

} // namespace zeltra::cli
