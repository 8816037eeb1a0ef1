// Paths of files and directories as the output shows them.
#include "output/shown_paths.h"

#include <cstring>
#include <string_view>

#include "core/program.h"
#include "output/shell_quote.h"

namespace qfx {

static_assert(kShownPathSize >= shellQuotedSize(kRealDirectorySize + kRealNameSize) + 16);

namespace {

const char kHeaderRule[] = "--------  ";
// The start directory has no path relative to itself.
const char kStartDirectory[] = "./";

char* putText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The current directory's real path; empty when the host cannot tell.
const char* realDirectory(Program& program) {
    char* text = program.shownPath.realDirectory;
    if (!program.dos.currentRealDirectory(text, sizeof program.shownPath.realDirectory)) text[0] = '\0';
    return text;
}

const char* quotedDirectory(Program& program, std::string_view directory, std::string_view below) {
    if (directory.empty() && below.empty()) directory = kStartDirectory;
    quoteForShell(directory, below, program.shownPath.text);
    return program.shownPath.text;
}

}  // namespace

size_t formatFileHeader(bool realNames, const char* directory, const char* name, char* out) {
    char* end = putText(kHeaderRule, out);
    if (realNames) {
        end += quoteForShell(directory, name, end);
    } else {
        end = putText(directory, end);
        end = putText(name, end);
    }
    end = putText("\r\n", end);
    *end = '\0';
    return static_cast<size_t>(end - out);
}

const char* fileHeaderOf(Program& program, const char* name, const char* realName) {
    const bool real = program.settings.realNames;
    char dosDirectory[kDirTextSize] = {};
    const char* directory = program.buffer.directory;
    if (directory == nullptr && real) directory = realDirectory(program);
    if (directory == nullptr) {
        if (!program.dos.currentDirectory(0, dosDirectory)) dosDirectory[0] = '\0';
        directory = dosDirectory;
    }
    formatFileHeader(real, directory, real ? realName : name, program.shownPath.text);
    return program.shownPath.text;
}

const char* shownFileName(Program& program, const char* name, const char* realName) {
    if (!program.settings.realNames) return name;
    const char* directory = program.buffer.directory != nullptr ? program.buffer.directory : realDirectory(program);
    quoteForShell(directory, realName, program.shownPath.text);
    return program.shownPath.text;
}

const char* shownDirectory(Program& program, const char* dosText) {
    if (!program.settings.realNames) return dosText;
    return quotedDirectory(program, realDirectory(program), "");
}

const char* realDirectoryPathOf(Program& program, const char* realName) {
    std::string_view directory = realDirectory(program);
    if (realName == nullptr) {
        // "kernel/trace/" gives "kernel/", "/etc/" gives "/".
        if (directory.size() > 1) directory.remove_suffix(1);
        const size_t slash = directory.rfind('/');
        directory = directory.substr(0, slash == std::string_view::npos ? 0 : slash + 1);
        return quotedDirectory(program, directory, "");
    }
    const std::string_view name = realName;
    char below[kRealNameSize + 1] = {};
    putText(name, below)[0] = '/';
    return quotedDirectory(program, directory, std::string_view(below, name.size() + 1));
}

}  // namespace qfx
