// Paths of files and directories as the output shows them.
#include "output/shown_paths.h"

#include <cstring>
#include <string_view>

#include "core/program.h"
#include "output/shell_quote.h"

namespace qfx {

// Builds each path text in a buffer inside the program or search it is given, so a returned text
// lasts only until the next one formed there. With `realNames` off, the message functions hand
// back the caller's own 8.3 text and touch no buffer. Otherwise the directory is fetched into a
// second buffer and quoted together with the name as one word. The 16 spare bytes here cover the
// header's 10-character rule and its CR LF; shellQuotedSize already counts the NUL.
static_assert(kShownPathSize >= shellQuotedSize(kRealDirectorySize + kRealNameSize) + 16);

namespace {

const char kHeaderRule[] = "--------  ";
// The start directory has no path relative to itself.
const char kStartDirectory[] = "./";

// Writes no NUL; the returned end is where the next piece goes.
char* putText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The current directory's real path; empty when the host cannot tell.
const char* realDirectory(OutputProgram& program) {
    char* text = program.shownPath.realDirectory;
    if (!program.dos.currentRealDirectory(text, sizeof program.shownPath.realDirectory)) text[0] = '\0';
    return text;
}

const char* quotedDirectory(OutputProgram& program, std::string_view directory, std::string_view below) {
    // Only when both parts are empty: an empty directory with "sub/" below it stays "sub/".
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
    // Overwrites the NUL that quoteForShell left at `end`, so a new one must follow.
    end = putText("\r\n", end);
    *end = '\0';
    return static_cast<size_t>(end - out);
}

namespace {

// The directory of the file being searched as its source tells it: the
// current one for a file opened by name. Empty when it cannot tell.
const char* sourceDirectory(SearchState& search, bool real, char* dosText) {
    FileSource* source = search.buffer.source;
    // `dosText` is used only when `real` is false, so shownSearchedName can pass null.
    char* text = real ? search.shownPath.realDirectory : dosText;
    const bool told =
        source != nullptr && (real ? source->currentRealDirectory(text, sizeof search.shownPath.realDirectory)
                                   : source->currentDirectory(text));
    // An empty directory leaves the name to be shown alone.
    if (!told) text[0] = '\0';
    return text;
}

}  // namespace

const char* fileHeaderOf(SearchState& search, const char* name, const char* realName) {
    const bool real = search.settings.realNames;
    char dosDirectory[kDirTextSize] = {};
    const char* directory = search.buffer.directory;
    if (directory == nullptr) directory = sourceDirectory(search, real, dosDirectory);
    formatFileHeader(real, directory, real ? realName : name, search.shownPath.text);
    return search.shownPath.text;
}

const char* shownSearchedName(SearchState& search, const char* name, const char* realName) {
    if (!search.settings.realNames) return name;
    const char* directory = search.buffer.directory;
    if (directory == nullptr) directory = sourceDirectory(search, true, nullptr);
    quoteForShell(directory, realName, search.shownPath.text);
    return search.shownPath.text;
}

const char* shownFileName(OutputProgram& program, const char* name, const char* realName) {
    if (!program.settings.realNames) return name;
    quoteForShell(realDirectory(program), realName, program.shownPath.text);
    return program.shownPath.text;
}

const char* shownDirectory(OutputProgram& program, const char* dosText) {
    if (!program.settings.realNames) return dosText;
    return quotedDirectory(program, realDirectory(program), "");
}

const char* realDirectoryPathOf(OutputProgram& program, const char* realName) {
    std::string_view directory = realDirectory(program);
    if (realName == nullptr) {
        // "kernel/trace/" gives "kernel/", "/etc/" gives "/".
        if (directory.size() > 1) directory.remove_suffix(1);
        // With its last slash gone, "kernel/trace" is cut after index 6 to "kernel/"; "kernel" has
        // no slash and gives an empty text, shown as "./".
        const size_t slash = directory.rfind('/');
        directory = directory.substr(0, slash == std::string_view::npos ? 0 : slash + 1);
        return quotedDirectory(program, directory, "");
    }
    const std::string_view name = realName;
    // The slash is added before quoting so that it falls inside the quotes: "a b" under "src/"
    // becomes "src/a b/" in double quotes. The name may have at most kRealNameSize bytes; no NUL
    // is needed, as the view carries the length.
    char below[kRealNameSize + 1] = {};
    putText(name, below)[0] = '/';
    return quotedDirectory(program, directory, std::string_view(below, name.size() + 1));
}

}  // namespace qfx
