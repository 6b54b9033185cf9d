// SPDX-License-Identifier: GPL-3.0-or-later
#include "usable_key.h"

#include "key/key_entry.h"
#include "transform_messages.h"

namespace zeltra::cli {

KeyInput UsableKeyInput(const Options& options)
{
    KeyInput input = KeyInputFor(options);
    if (!input.outcome.ok()) {
        return input;
    }
    if (const TransformStatus usable = KeySettingStatus(input.key); !usable.ok()) {
        input.outcome = {Failure::Usage, DescribeError(usable, "", ""), 0};
    }
    return input;
}

} // namespace zeltra::cli
