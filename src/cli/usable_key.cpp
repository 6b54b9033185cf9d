#include "usable_key.h"

namespace zeltra::cli {

KeyInput UsableKeyInput(const Options& options)
{
    KeyInput input = KeyInputFor(options);
    if (!input.outcome.ok()) {
        return input;
    }
    switch (CheckKeySetting(input.key)) {
    case KeySettingError::None: break;
    case KeySettingError::MissingRotorLetter:
        input.outcome = {Failure::Usage, DescribeError({TransformError::MissingRotorLetter, 0}, "", ""), 0};
        break;
    case KeySettingError::KeyTextTooLong:
        input.outcome = {Failure::Usage, DescribeError({TransformError::KeyTextTooLong, 0}, "", ""), 0};
        break;
    }
    return input;
}

} // namespace zeltra::cli
