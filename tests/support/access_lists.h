// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "io/access_list.h"

namespace zeltra::test {

// Access control lists of files, in getfacl's short form with numeric ids
// ("u::rw-,u:4242:r--,g::---,m::r--,o::---"), so that a test needs no user
// account of the machine.

// Whether files in folder can carry an access control list.
bool FolderKeepsAccessLists(const std::filesystem::path& folder);
// Gives the file at path the list text; false where it cannot.
bool SetAccessListText(const std::string& path, const std::string& text);
// Gives a folder the default list that files made in it inherit.
bool SetDefaultAccessListText(const std::string& folder, const std::string& text);
// The list of the file at path, or of permission bits alone where it has
// none ("u::rw-,g::r--,o::---"); "" where it cannot be read.
std::string AccessListText(const std::string& path);
// The same for the file layer's lists: the list of a text, and the text of a
// list ("" for an empty one).
AccessList AccessListFromText(const std::string& text);
std::string TextOf(const AccessList& list);

} // namespace zeltra::test
