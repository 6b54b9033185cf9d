// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/access_list.h"

#include <memory>
#include <new>

#include <acl/libacl.h>
#include <sys/acl.h>

namespace zeltra {
namespace {

// The permission bits of a mode's class (owner, group, others) in libacl's
// permissions: read, write and execute as 4, 2 and 1.
constexpr struct {
    unsigned bit;
    acl_perm_t permission;
} kPermissions[] = {{4U, ACL_READ}, {2U, ACL_WRITE}, {1U, ACL_EXECUTE}};

acl_tag_t TagOf(acl_entry_t entry)
{
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    return acl_get_tag_type(entry, &tag) == 0 ? tag : ACL_UNDEFINED_TAG;
}

// An entry's permissions as three bits (rwx); none where they cannot be
// read.
unsigned BitsOf(acl_entry_t entry)
{
    acl_permset_t set = nullptr;
    if (acl_get_permset(entry, &set) != 0) {
        return 0;
    }
    unsigned bits = 0;
    for (const auto& p : kPermissions) {
        if (acl_get_perm(set, p.permission) == 1) {
            bits |= p.bit;
        }
    }
    return bits;
}

void SetBits(acl_entry_t entry, unsigned bits)
{
    acl_permset_t set = nullptr;
    if (acl_get_permset(entry, &set) != 0) {
        return;
    }
    acl_clear_perms(set);
    for (const auto& p : kPermissions) {
        if ((bits & p.bit) != 0) {
            acl_add_perm(set, p.permission);
        }
    }
    acl_set_permset(entry, set);
}

// Calls change(tag, entry) for every entry of list.
template <typename Change> void ForEachEntry(acl_t list, Change change)
{
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        change(TagOf(entry), entry);
    }
}

using OwnedList = std::unique_ptr<void, int (*)(void*)>;

// A copy of list of its own, to change or to walk through (a walk moves the
// list's own cursor); only memory can be missing for it.
OwnedList CopyOf(void* list)
{
    OwnedList copy(acl_dup(static_cast<acl_t>(list)), acl_free);
    if (!copy) {
        throw std::bad_alloc();
    }
    return copy;
}

} // namespace

AccessList AccessList::Adopt(void* list)
{
    AccessList adopted;
    if (list == nullptr) {
        return adopted;
    }
    std::shared_ptr<void> owned(list, [](void* l) { acl_free(l); });
    // 0: the list is the permission bits and nothing more.
    if (acl_equiv_mode(static_cast<acl_t>(list), nullptr) != 0) {
        adopted.list_ = std::move(owned);
    }
    return adopted;
}

AccessList AccessList::LimitedTo(unsigned mode) const
{
    if (empty()) {
        return {};
    }
    OwnedList copy = CopyOf(get());
    ForEachEntry(static_cast<acl_t>(copy.get()), [mode](acl_tag_t tag, acl_entry_t entry) {
        if (tag == ACL_USER_OBJ) {
            SetBits(entry, BitsOf(entry) & (mode >> 6U));
        } else if (tag == ACL_MASK) {
            SetBits(entry, BitsOf(entry) & (mode >> 3U));
        } else if (tag == ACL_OTHER) {
            SetBits(entry, BitsOf(entry) & mode);
        }
    });
    return Adopt(copy.release());
}

AccessList AccessList::WithOthersAsOwningGroup() const
{
    if (empty()) {
        return {};
    }
    OwnedList copy = CopyOf(get());
    const auto list = static_cast<acl_t>(copy.get());
    unsigned others = 0;
    ForEachEntry(list, [&others](acl_tag_t tag, acl_entry_t entry) {
        if (tag == ACL_OTHER) {
            others = BitsOf(entry);
        }
    });
    ForEachEntry(list, [others](acl_tag_t tag, acl_entry_t entry) {
        if (tag == ACL_GROUP_OBJ) {
            SetBits(entry, others);
        }
    });
    return Adopt(copy.release());
}

unsigned AccessList::PermissionBits() const
{
    if (empty()) {
        return 0;
    }
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mask = 7U;
    unsigned others = 0;
    const OwnedList copy = CopyOf(get());
    ForEachEntry(static_cast<acl_t>(copy.get()), [&](acl_tag_t tag, acl_entry_t entry) {
        if (tag == ACL_USER_OBJ) {
            owner = BitsOf(entry);
        } else if (tag == ACL_GROUP_OBJ) {
            group = BitsOf(entry);
        } else if (tag == ACL_MASK) {
            mask = BitsOf(entry);
        } else if (tag == ACL_OTHER) {
            others = BitsOf(entry);
        }
    });
    return (owner << 6U) | ((group & mask) << 3U) | others;
}

} // namespace zeltra
