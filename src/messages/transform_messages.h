// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "status/transform_error.h"

namespace zeltra {

// Which ends of a run are standard streams rather than named files: a
// message then speaks of "die Standardeingabe" or "die Standardausgabe"
// instead of quoting a name.
struct StreamEnds {
    bool sourceIsStandardInput = false;
    bool targetIsStandardOutput = false;
};

// German message for a failed transform, with source and target paths
// (UTF-8) where they help: what happened, why (the system's reason as a
// clause, when there is one), and what to do next where there is something
// to do.
std::string DescribeError(const TransformStatus& status, const std::string& source, const std::string& target,
                          StreamEnds streams = {});

// Whether the message of DescribeError names the source (else it names the
// target, or no file at all).
bool NamesTheSource(TransformError error);

// The file system of the target's medium (FAT, exFAT, NTFS) refuses a
// character of its name (TargetNameNotAllowed): the sentence that says so,
// naming the character, for a target already escaped (Printable). Each
// front end adds how to give another name; DescribeError adds the window's.
std::string NameNotAllowedOnMedium(const std::string& target);

// "Die Datei „brief.txt“ existiert bereits", for a target already escaped
// (Printable): the one wording of an existing target, which the refusal
// here and both front ends' replace questions continue.
std::string TargetExists(const std::string& target);

// German description of an errno value ("Zugriff verweigert"); one the
// table lacks is "Systemfehler Nr. N". Empty for 0.
std::string DescribeSystemError(int systemError);

// A number as German texts write it: from five digits on in groups of three,
// parted by a narrow no-break space ("32 767").
std::string GroupedNumber(std::uint64_t number);

// The same as the clause that gives the reason in a message ("weil der
// Zugriff verweigert wurde"). Empty for 0.
std::string DescribeSystemErrorClause(int systemError);

} // namespace zeltra
