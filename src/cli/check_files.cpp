// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_files.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "cli_texts.h"
#include "format/zlt_format.h"
#include "key/check_value.h"
#include "printable.h"
#include "report.h"
#include "transform/file_transform.h"
#include "transform_messages.h"
#include "usable_key.h"

namespace zeltra::cli {
Outcome CheckFiles(const Options& options)
{
    const KeyInput input = UsableKeyInput(options);
    if (!input.outcome.ok()) {
        return input.outcome;
    }
    const CheckValue check = SchluesselTest(input.key);
    Failure worst = Failure::None;
    for (const std::string& source : options.sources) {
        const TransformStatus status = CheckHeader(source, check);
        std::printf("%s\n", texts::CheckLine(source, status.error).c_str());
        if (status.error != TransformError::None && status.error != TransformError::WrongKey) {
            std::fflush(stdout);
            Report(DescribeError(status, Printable(source), ""));
        }
        if (ExitStatus(FailureOf(status.error)) > ExitStatus(worst)) {
            worst = FailureOf(status.error);
        }
    }
    if (Outcome flushed = StandardOutputFlushed(); !flushed.ok()) {
        return flushed;
    }
    return {worst, {}, 0};
}

} // namespace zeltra::cli
