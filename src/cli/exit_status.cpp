// SPDX-License-Identifier: GPL-3.0-or-later
#include "exit_status.h"

namespace zeltra::cli {

int ExitStatus(Failure failure, int signal)
{
    switch (failure) {
    case Failure::None: return 0;
    case Failure::WrongKey: return 1;
    case Failure::Usage: return 2;
    case Failure::File: return 3;
    case Failure::Interrupted: return 128 + signal;
    }
    return 3;
}

Failure FailureOf(TransformError error)
{
    switch (error) {
    case TransformError::None: return Failure::None;
    case TransformError::WrongKey: return Failure::WrongKey;
    case TransformError::MissingRotorLetter:
    case TransformError::KeyTextTooLong: return Failure::Usage;
    case TransformError::SourceMissing:
    case TransformError::SourceNotRegular:
    case TransformError::SourceUnreadable:
    case TransformError::NotZltFile:
    case TransformError::SameFile:
    case TransformError::TargetNotRegular:
    case TransformError::NotReplaced:
    case TransformError::TargetNotWritable:
    case TransformError::WriteFailed:
    case TransformError::SourceChanged:
    case TransformError::CommitFailed:
    case TransformError::TargetNameNotAllowed:
    case TransformError::FolderSyncFailed:
    case TransformError::AttributesFailed: return Failure::File;
    case TransformError::Interrupted: return Failure::Interrupted;
    }
    return Failure::File;
}

} // namespace zeltra::cli
