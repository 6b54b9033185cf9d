// SPDX-License-Identifier: GPL-3.0-or-later
#include "access_lists.h"

#include <memory>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <unistd.h>

namespace zeltra::test {
namespace {

using OwnedList = std::unique_ptr<void, int (*)(void*)>;

std::string TextOfList(void* list)
{
    const OwnedList text(acl_to_any_text(static_cast<acl_t>(list), nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS),
                         acl_free);
    return text ? std::string(static_cast<const char*>(text.get())) : std::string();
}

} // namespace

// The probe file is created with O_EXCL, so an existing ".acl-probe" in the folder makes the check
// report false without touching that file.
bool FolderKeepsAccessLists(const std::filesystem::path& folder)
{
    const std::string probe = (folder / ".acl-probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    // This list names a user besides the owner, so it needs an extended list with a mask. It fails
    // to set where the filesystem keeps only permission bits, and the probe is removed either way.
    const bool kept = SetAccessListText(probe, "u::rw-,u:4242:r--,g::---,m::r--,o::---");
    ::unlink(probe.c_str());
    return kept;
}

namespace {

bool SetListText(const std::string& path, acl_type_t type, const std::string& text)
{
    // acl_from_text gives null for text it cannot parse. The && then skips acl_set_file and the
    // caller gets false.
    const OwnedList list(acl_from_text(text.c_str()), acl_free);
    return list && acl_set_file(path.c_str(), type, static_cast<acl_t>(list.get())) == 0;
}

} // namespace

bool SetAccessListText(const std::string& path, const std::string& text)
{
    return SetListText(path, ACL_TYPE_ACCESS, text);
}

bool SetDefaultAccessListText(const std::string& folder, const std::string& text)
{
    return SetListText(folder, ACL_TYPE_DEFAULT, text);
}

std::string AccessListText(const std::string& path)
{
    const OwnedList list(acl_get_file(path.c_str(), ACL_TYPE_ACCESS), acl_free);
    // A failing acl_get_file, for a missing or unreadable file, yields "" rather than an error.
    return list ? TextOfList(list.get()) : std::string();
}

AccessList AccessListFromText(const std::string& text)
{
    return AccessList::Adopt(acl_from_text(text.c_str()));
}

std::string TextOf(const AccessList& list)
{
    // An empty list gives "" without calling into libacl.
    return list.empty() ? std::string() : TextOfList(list.get());
}

} // namespace zeltra::test
