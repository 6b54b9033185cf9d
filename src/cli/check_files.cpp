#include "check_files.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "check_value.h"
#include "file_system.h"
#include "printable.h"
#include "report.h"
#include "usable_key.h"
#include "zlt_format.h"

namespace zeltra::cli {
namespace {

TransformError SourceErrorFor(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR: return TransformError::SourceMissing;
    case EISDIR:
    case EINVAL: return TransformError::SourceNotRegular;
    default: return TransformError::SourceUnreadable;
    }
}

// What the header of one file says about the check value: None when it
// matches, WrongKey when it does not, else why it could not be compared.
TransformStatus CheckHeader(const std::string& path, CheckValue check)
{
    if (!IsEncryptedName(path)) {
        return {TransformError::NotZltFile, 0};
    }
    FileSystem& fs = DefaultFileSystem();
    std::uint64_t size = 0;
    if (const int e = fs.RegularFileSize(path, size)) {
        return {SourceErrorFor(e), e == EINVAL ? 0 : e};
    }
    FileSystem::File file;
    if (const int e = fs.OpenRead(path, file)) {
        return {SourceErrorFor(e), e};
    }
    std::string header(HEADER_LENGTH, '\0');
    std::size_t got = 0;
    if (const int e = fs.Read(file.get(), reinterpret_cast<unsigned char*>(header.data()), HEADER_LENGTH, got)) {
        return {TransformError::SourceUnreadable, e};
    }
    if (got < HEADER_LENGTH) {
        return {TransformError::NotZltFile, 0};
    }
    const auto stored = ParseCheckField(header.substr(EXTENSION_FIELD_LENGTH, CHECK_FIELD_LENGTH));
    if (!stored) {
        return {TransformError::NotZltFile, 0};
    }
    return {*stored == check ? TransformError::None : TransformError::WrongKey, 0};
}

const char* ResultWord(TransformError error)
{
    switch (error) {
    case TransformError::None: return "passt";
    case TransformError::WrongKey: return "passt nicht";
    case TransformError::NotZltFile: return "keine zlt-Datei";
    default: return "Dateifehler";
    }
}

} // namespace

Outcome CheckFiles(const Options& options)
{
    const KeyInput input = UsableKeyInput(options);
    if (!input.outcome.ok()) {
        return input.outcome;
    }
    const CheckValue check = SchluesselTest(input.key);
    Failure worst = Failure::None;
    for (const std::string& source : options.sources) {
        const TransformStatus status = CheckHeader(source, check);
        std::printf("%s: %s\n", Printable(source).c_str(), ResultWord(status.error));
        if (status.error != TransformError::None && status.error != TransformError::WrongKey) {
            std::fflush(stdout);
            Report(DescribeError(status, Printable(source), ""));
        }
        if (ExitStatus(FailureOf(status.error)) > ExitStatus(worst)) {
            worst = FailureOf(status.error);
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return {Failure::File, "Die Ausgabe kann nicht geschrieben werden.", 0};
    }
    return {worst, {}, 0};
}

} // namespace zeltra::cli
