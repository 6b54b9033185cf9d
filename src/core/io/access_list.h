// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace zeltra {

// A file's POSIX access control list where it says more than the file's
// permission bits: entries for named users and groups, and the mask that
// limits them and the owning group. Where such a list exists, the group bits
// of the file's mode are the mask, not what its owning group may do.
//
// Empty for a file with permission bits alone and wherever the file system
// keeps no lists. A list never changes once made; copies share it.
class AccessList {
public:
    AccessList() = default;
    // Takes a list of libacl's (an acl_t), which it then frees; a list that
    // says no more than permission bits is dropped at once.
    static AccessList Adopt(void* list);

    bool empty() const { return !list_; }
    // The acl_t for libacl's calls; null when empty.
    void* get() const { return list_.get(); }

    // The list as a file with the permission bits mode may have it: the
    // owner's, the mask's and others' entries limited by mode's bits, as the
    // kernel limits a list that a new file takes over by its mode. The named
    // entries and the owning group stay, limited by the mask.
    AccessList LimitedTo(unsigned mode) const;
    // The list for a file whose owning group is another one than the list
    // was made for: that group's members were others to it, so the owning
    // group's entry gets others' permissions.
    AccessList WithOthersAsOwningGroup() const;
    // The permission bits that grant no one more than the list does: the
    // owner's and others' entries, and the owning group's as the mask limits
    // it. A file that cannot keep the list gets these.
    unsigned PermissionBits() const;

private:
    std::shared_ptr<void> list_;
};

} // namespace zeltra
