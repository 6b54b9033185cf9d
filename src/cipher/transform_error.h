#pragma once

#include <string>

namespace zeltra {

// Why a transform did not complete.
enum class TransformError {
    None,
    WrongKey,           // check value differs
    MissingRotorLetter, // a rotor letter field is empty
    KeyTextTooLong,     // more than 32767 characters
    SourceMissing,
    SourceNotRegular, // a folder, a device, a pipe
    SourceUnreadable,
    NotZltFile,        // shorter than 13 bytes or check field not 10 digits
    SameFile,          // source and target are the same file
    TargetNotRegular,  // the target exists and is a folder, a device, a pipe
    NotReplaced,       // the target exists and was not to be replaced
    TargetNotWritable, // temporary file could not be created
    WriteFailed,
    SourceChanged,    // the source ended early or grew during the run
    CommitFailed,     // temporary file could not be moved into place
    FolderSyncFailed, // in place, but its folder entry may not be on disk
    Interrupted,
};

struct TransformStatus {
    TransformError error = TransformError::None;
    int systemError = 0; // errno, when the system reported one

    bool ok() const { return error == TransformError::None; }
};

// German message for a failed transform, with source and target paths
// (UTF-8) where they help: what happened, why (the system's reason as a
// clause, when there is one), and what to do next where there is something
// to do.
std::string DescribeError(const TransformStatus& status, const std::string& source, const std::string& target);

// German description of an errno value ("Zugriff verweigert"); one the
// table lacks is "Systemfehler Nr. N". Empty for 0.
std::string DescribeSystemError(int systemError);

// The same as the clause that gives the reason in a message ("weil der
// Zugriff verweigert wurde"). Empty for 0.
std::string DescribeSystemErrorClause(int systemError);

} // namespace zeltra
