#include "recording_shell.h"

namespace zeltra::test {

bool RecordingShell::Open(const QString& file)
{
    opened << file;
    return answer;
}

} // namespace zeltra::test
