// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    SourceChanged,        // the source ended early or grew during the run
    CommitFailed,         // temporary file could not be moved into place
    TargetNameNotAllowed, // the target's folder is there, its file system refuses the name
    FolderSyncFailed,     // in place, but its folder entry may not be on disk
    AttributesFailed,     // in place, but still private: its mode or list could not be given
    Interrupted,
};

struct TransformStatus {
    TransformError error = TransformError::None;
    int systemError = 0; // errno, when the system reported one

    bool ok() const { return error == TransformError::None; }
};

} // namespace zeltra
