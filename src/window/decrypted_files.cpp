#include "decrypted_files.h"

#include <algorithm>

namespace zeltra {

void DecryptedFiles::Remember(const std::string& path)
{
    // A later decryption into the same path replaced the earlier file.
    written_.erase(
        std::remove_if(written_.begin(), written_.end(), [&path](const Written& w) { return w.path == path; }),
        written_.end());
    FileIdentity identity;
    if (fs_.Identify(path, identity) == 0) {
        written_.push_back({path, identity});
    }
}

void DecryptedFiles::RemoveUnchanged()
{
    for (const Written& w : written_) {
        FileIdentity now;
        if (fs_.Identify(w.path, now) == 0 && now == w.identity) {
            fs_.Remove(w.path);
        }
    }
    written_.clear();
}

} // namespace zeltra
