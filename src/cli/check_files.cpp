#include "check_files.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "check_value.h"
#include "file_system.h"
#include "printable.h"
#include "transform_messages.h"
#include "usable_key.h"
#include "zlt_format.h"

namespace zeltra::cli {
namespace {

TransformError SourceErrorFor(const std::error_code& error)
{
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return TransformError::SourceMissing;
    }
    if (error == std::errc::is_a_directory || error == std::errc::invalid_argument) {
        return TransformError::SourceNotRegular;
    }
    return TransformError::SourceUnreadable;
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
    if (const std::error_code e = fs.RegularFileSize(path, size)) {
        // Not a regular file says it all; EINVAL would add nothing.
        return {SourceErrorFor(e), e == std::errc::invalid_argument ? 0 : e.value()};
    }
    FileSystem::File file;
    if (const std::error_code e = fs.OpenRead(path, file)) {
        return {SourceErrorFor(e), e.value()};
    }
    std::string header(HEADER_LENGTH, '\0');
    std::size_t got = 0;
    if (const std::error_code e =
            fs.Read(file.get(), reinterpret_cast<unsigned char*>(header.data()), HEADER_LENGTH, got)) {
        return {TransformError::SourceUnreadable, e.value()};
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
            std::fprintf(stderr, "%s\n", DescribeError(status, Printable(source), "").c_str());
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
