// SPDX-License-Identifier: GPL-3.0-or-later
// zeltra-cli's one rule for its exit status (exit_status.h): every reason
// for stopping and every failed transform to the status --help and the
// manual give for it. The usage failures by kind, through the real program,
// are in test_cli_usage (CliExitStatus).
#include <csignal>

#include <gtest/gtest.h>

#include "exit_status.h"

namespace zeltra::cli {
namespace {

struct ErrorStatusCase {
    TransformError error;
    int status;
};

// Every TransformError, in the order of the enum, so that none is left out.
const ErrorStatusCase ERROR_STATUSES[] = {
    {TransformError::None, 0},
    {TransformError::WrongKey, 1},
    {TransformError::MissingRotorLetter, 2},
    {TransformError::KeyTextTooLong, 2},
    {TransformError::SourceMissing, 3},
    {TransformError::SourceNotRegular, 3},
    {TransformError::SourceUnreadable, 3},
    {TransformError::NotZltFile, 3},
    {TransformError::SameFile, 3},
    {TransformError::TargetNotRegular, 3},
    {TransformError::NotReplaced, 3},
    {TransformError::TargetNotWritable, 3},
    {TransformError::WriteFailed, 3},
    {TransformError::SourceChanged, 3},
    {TransformError::CommitFailed, 3},
    {TransformError::TargetNameNotAllowed, 3},
    {TransformError::FolderSyncFailed, 3}, // the result is in place, but may not be on the disk
    {TransformError::AttributesFailed, 3}, // the result is in place, but still private
    {TransformError::Interrupted, 128 + SIGTERM},
};

TEST(CliExitStatusRule, EveryTransformErrorHasItsStatus)
{
    constexpr auto count = static_cast<std::size_t>(TransformError::Interrupted) + 1;
    ASSERT_EQ(std::size(ERROR_STATUSES), count);
    for (std::size_t i = 0; i < count; ++i) {
        const ErrorStatusCase& c = ERROR_STATUSES[i];
        ASSERT_EQ(static_cast<std::size_t>(c.error), i) << "the table is in the order of the enum";
        // The signal counts only for an interrupted run.
        EXPECT_EQ(ExitStatus(FailureOf(c.error), SIGTERM), c.status) << "TransformError number " << i;
    }
}

TEST(CliExitStatusRule, EveryReasonHasItsStatus)
{
    struct Case {
        Failure failure;
        int signal;
        int status;
    };
    const Case cases[] = {
        {Failure::None, 0, 0},
        {Failure::WrongKey, 0, 1},
        {Failure::Usage, 0, 2},
        {Failure::File, 0, 3},
        {Failure::Interrupted, SIGHUP, 129},
        {Failure::Interrupted, SIGINT, 130},
        {Failure::Interrupted, SIGQUIT, 131},
        {Failure::Interrupted, SIGTERM, 143},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExitStatus(c.failure, c.signal), c.status)
            << "reason " << static_cast<int>(c.failure) << ", signal " << c.signal;
    }
}

} // namespace
} // namespace zeltra::cli
