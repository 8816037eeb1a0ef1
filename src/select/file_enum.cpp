// The default run driver: each file specification of the list in its drive
// and directory, and the enumeration of one specification's files.
#include "select/file_enum.h"

#include <cstring>

#include "core/match_state.h"
#include "core/program.h"
#include "output/output_channel.h"
#include "output/render.h"
#include "output/shown_paths.h"
#include "search/search_file.h"
#include "select/filters.h"
#include "select/listing.h"
#include "select/paths.h"
#include "select/wildcard.h"

namespace qfx {

namespace {

// Read-only, hidden, system and archive; directories are not asked for.
constexpr uint8_t kFileMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// The own wildcards, by either name of an entry, for the host to ask
// before it describes or opens the entry.
class EitherName final : public NameTest {
public:
    EitherName(Program& program, const char* pattern) : program_(program), pattern_(pattern) {}
    bool admits(const char* dosName, std::string_view realName) const override {
        return matchFileName(program_, pattern_, dosName, false) || matchRealName(pattern_, realName);
    }

private:
    Program& program_;
    const char* pattern_;
};

// Without the tree walk the group is the whole list.
void takeWholeList(Program& program) {
    if (program.settings.searchSubdirectories) return;
    const uint16_t count = program.fileList.count;
    program.enumeration.groupStart = 0;
    program.enumeration.groupCount = count < kListEntriesMax ? count : static_cast<uint16_t>(kListEntriesMax);
}

void announceDirectory(Program& program) {
    char directory[kDirTextSize] = {};
    if (!program.dos.currentDirectory(0, directory)) directory[0] = '\0';
    writeScreen(program, shownDirectory(program, directory));
    writeScreenNewline(program);
}

// File names always use "*" and "?" (the name matcher's own), whatever /L
// chose for the strings. Only a match of the 8.3 name, which the listing
// shows, records spans to highlight.
bool nameMatches(Program& program, const char* pattern) {
    if (excludeTest(program)) return false;
    program.match.clear();
    return matchFileName(program, pattern, program.find.name, true) || matchRealName(pattern, program.find.realName);
}

bool isSelected(Program& program, const char* pattern) {
    if (!checkEntryName(program)) return false;
    if (!acceptFile(program)) return false;
    return program.settings.dosWildcards || nameMatches(program, pattern);
}

bool listingLinesWanted(const RunSettings& settings) {
    return !settings.subdirectorySubtotals && !settings.rootTotals && !settings.totalsOnly;
}

// Lists or searches the entry in the find record; false when it could not
// be opened for search.
bool handleEntry(Program& program) {
    if (program.settings.filesOnly) {
        program.totals.addFileSize(program.find.size);
        ++program.totals.filesSearchedCount;
        if (listingLinesWanted(program.settings)) printListingLine(program);
        return true;
    }
    return program.settings.entrySearcher(program);
}

}  // namespace

// Stops at the first entry whose drive or directory cannot be made current;
// the entries after it are not processed.
bool runFileList(Program& program) {
    takeWholeList(program);
    EnumState& state = program.enumeration;
    // What an earlier call saved belongs to another directory of the walk:
    // putting it back after a bare name would pull the walk out of the one
    // it stands in, and it would never end.
    state.entryDirectory[0] = '\0';
    program.totals.directorySubtotal = 0;
    const uint16_t last = static_cast<uint16_t>(state.groupStart + state.groupCount);
    for (uint16_t i = state.groupStart; i < last && i < kListEntriesMax; ++i) {
        const char* entry = program.fileList.entries[i];
        if (entry == nullptr) continue;
        const bool reached =
            saveEntryDrive(program, entry) && (program.settings.searchSubdirectories || changeToPath(program, entry));
        if (!reached) {
            printDirectorySubtotal(program);
            return false;
        }
        if (state.pathChanges != 0 && !program.settings.noDirectoryNames) {
            announceDirectory(program);
            state.pathChanges = 0;
        }
        processSpec(program, fileNamePart(entry));
        // Puts back the saved directory of the last drive named; never
        // announced.
        changeToPath(program, state.entryDirectory, NameOrder::Shown);
        state.pathChanges = 0;
    }
    printDirectorySubtotal(program);
    return true;
}

// A pattern with wildcards may match a real name in ways the host's own
// wildcards cannot tell, so the host is asked for every entry the test
// admits. A name without wildcards is passed on: the host's rules admit
// whatever equals it, and it finds the name in a directory it may enter
// but not list.
bool processSpec(Program& program, const char* pattern) {
    program.render.lineNumbersActive = false;
    const EitherName test(program, pattern);
    const char* hostPattern = std::strpbrk(pattern, "*?") != nullptr ? "*.*" : pattern;
    // Files are read here unless only listed or read by the searching
    // threads.
    const bool readHere = !program.settings.filesOnly && program.settings.entrySearcher == searchHere;
    uint8_t mask = readHere ? kFileMask | kToBeRead : kFileMask;
    if (program.settings.statusLater && !filtersNeedStatus(program.settings)) mask |= kStatusLater;
    const DosError found = program.settings.dosWildcards
                               ? program.dos.findFirst(pattern, mask, program.find)
                               : program.dos.findAdmitted(hostPattern, mask, test, program.find);
    if (found != kNoError) return true;
    do {
        program.sink->poll(program, false);
        if (!program.settings.entrySettler(program) || !isSelected(program, pattern)) continue;
        if (!handleEntry(program)) return false;
    } while (program.dos.findNext(program.find) == kNoError);
    return true;
}

}  // namespace qfx
