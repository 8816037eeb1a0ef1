// The one record of run status, switch settings and strategy slots. The
// switch handlers choose the routine in each slot once, so the per-file and
// per-record loops call through the slot and never test switches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace qfx {

struct Program;
struct OutputProgram;
struct SearchState;
struct OutputRecording;

enum class CombineMode : int8_t { Or = 0, And = 1, Nor = -1, Nand = -2 };

enum class HighlightStyle : uint8_t { Bold = 0, Reverse = 1, Blink = 2, None = 3 };

enum class LimitKind : uint8_t { None = 0, TimeOfDay = 1, Date = 2 };

// The letters /I takes, each the slot of RunSettings::attributeLetters
// that records it.
enum class AttributeLetter : uint8_t { Hidden = 0, System = 1, Archive = 2, ReadOnly = 3, Everything = 4 };
constexpr size_t kAttributeLetterCount = 5;

// A /SINCE or /BEFORE limit.
struct DateTimeLimit {
    bool limitActive = false;
    LimitKind limitKind = LimitKind::None;
    uint16_t dayNumber = 0;
    uint32_t timeOfDay = 0;  // hundredths of a second since midnight
    // A /BEFORE date on or before the first day the count holds: no file
    // is that old, as none has a day before day 0.
    bool beforeFirstDay = false;
};

// Strategy slot signatures.
using RunDriver = bool (*)(Program&);
using PutChar = void (*)(OutputProgram&, uint8_t ch);
using LinePrinter = bool (*)(OutputProgram&, const uint8_t* bytes, size_t count);
// Record extractors: true when a record was taken (ok), false when the
// buffered data ran out first (none).
using Extractor = bool (*)(SearchState&);
// Record matchers: record every match of the string in the current record.
using Matcher = void (*)(SearchState&, const uint8_t* string, size_t length);
// Tests every search string against the current record.
using StringTester = void (*)(SearchState&);
// Moves the record's start over whole records that cannot match, counting
// them, before the next record is taken.
using RecordSkipper = void (*)(SearchState&);

// A file of the walk searched: here and now, or handed on to a searching
// thread.
using EntrySearcher = bool (*)(Program&);
// An entry of the walk readied before the filters look at it; false
// passes it over.
using EntrySettler = bool (*)(Program&);
// What a recording of the output does when an entry does not fit, and
// after an entry that ends the run (core/output_state.h).
using RecordingFull = void (*)(SearchState&, OutputRecording&, size_t needed);
using RecordingEnds = void (*)(SearchState&, OutputRecording&);

// The routines the slots start with (defined by their subsystems).
bool runFileList(Program&);
void screenPutChar(OutputProgram&, uint8_t ch);
bool screenLinePrinter(OutputProgram&, const uint8_t* bytes, size_t count);
bool extractTextLine(SearchState&);
void matchPlain(SearchState&, const uint8_t* string, size_t length);
void testStringsOneByOne(SearchState&);
void skipNothing(SearchState&);
bool searchHere(Program&);
bool settleNothing(Program&);

// Exit codes of the process.
enum : uint8_t {
    kExitNormal = 0,
    kExitNoFiles = 1,
    kExitNoMatches = 2,
    kExitAborted = 3,
    kExitOutputFailed = 4,
    kExitRedirectFailed = 5,
};

// A bare 8.3 name with its NUL; a file name as the user typed it.
constexpr size_t kNameSize = 13;
constexpr size_t kTypedNameSize = 260;
// A file path typed by the user, a Linux path included, with its NUL: as
// long as the system takes one (PATH_MAX).
constexpr size_t kTypedPathSize = 4096;

struct RunSettings {
    // --- Run status -------------------------------------------------------
    uint8_t exitCode = kExitNormal;
    const char* pendingMessage = nullptr;
    // Why the switch or list just read was refused when it has no message
    // of its own; the parse names the word with it in the pending message.
    const char* refusalReason = nullptr;
    // A switch or list of the command line was refused, not merely left out.
    bool commandLineRefused = false;
    bool usagePhase = false;
    bool documentationRequested = false;
    bool usageOnlyRequested = false;  // --help: the usage screen and nothing more
    uint8_t switchesAccepted = 0;
    bool fileListGiven = false;
    TimeOfDay startTime{};
    char startDirectory[kDirTextSize] = {};
    uint8_t pageLength = 0;
    uint8_t defaultPageLength = 0;
    // The page is the default page (/P without a number, /?), so it
    // follows the screen when the screen changes its size; cleared where
    // paging is switched off.
    bool pageFollowsScreen = false;

    // --- Search and record settings ----------------------------------------
    // QFX_REFERENCE=1: the search record by record, with the reference
    // string tests, to cross-check the fast paths.
    bool referencePath = false;
    bool foldCase = false;  // start-up sets it
    uint8_t listDelimiter = ',';
    uint16_t searchColumn = 0;
    CombineMode combineMode = CombineMode::Or;
    bool wildSearch = false;
    uint8_t wildMany = '*';
    uint8_t wildOne = '?';
    bool treatAllAsText = false;
    bool graphicsAsText = false;
    uint16_t maxLineLength = 0;
    bool longLinesStayText = false;
    bool suppressLineNumbers = false;
    bool namesOnly = false;
    bool noFileHeader = false;
    bool windowRequested = false;
    uint16_t windowBefore = 0;
    uint16_t windowAfter = 0;

    // --- File selection settings -------------------------------------------
    bool searchSubdirectories = false;
    bool noDirectoryNames = false;
    bool filesOnly = false;
    bool subdirectorySubtotals = false;
    bool rootTotals = false;
    bool dosWildcards = false;
    uint8_t attributeMask = 0;
    // hidden (2), system (4), archive (32), read-only (1), everything (1),
    // in the order of AttributeLetter; 0 where the letter was not given
    uint8_t attributeLetters[kAttributeLetterCount] = {0, 0, 0, 0, 0};
    uint8_t& attributeLetter(AttributeLetter letter) { return attributeLetters[static_cast<size_t>(letter)]; }
    uint8_t attributeLetter(AttributeLetter letter) const { return attributeLetters[static_cast<size_t>(letter)]; }
    uint64_t minSize = 0;
    bool minSizeGiven = false;
    uint64_t maxSize = 0;
    bool maxSizeGiven = false;
    bool excludeBinary = false;
    bool excludeListActive = false;
    DateTimeLimit sinceLimit{};
    DateTimeLimit beforeLimit{};

    // --- Output settings ----------------------------------------------------
    // Paths of files and directories show as real paths a shell takes
    // (QFX_NAMES=real) instead of the 8.3 texts; set once at start-up.
    bool realNames = false;
    HighlightStyle highlightStyle = HighlightStyle::Bold;
    uint8_t bracketOpen = 0;
    uint8_t bracketClose = 0;
    bool justMatches = false;
    bool namesForNonMatches = false;
    bool totalsOnly = false;
    bool lineNumbers = false;
    bool highlightLineNumbers = false;
    uint8_t lineNumberWidth = 5;
    bool outputToFile = false;
    FileHandle outputHandle = kNoHandle;
    char outputDirectory[kDirTextSize] = {};
    char outputName[kTypedNameSize] = {};
    bool redirectOpen = false;
    FileHandle redirectHandle = kNoHandle;
    char redirectDirectory[kDirTextSize] = {};
    char redirectName[kTypedNameSize] = {};

    // --- Strategy slots -----------------------------------------------------
    RunDriver runDriver = runFileList;
    PutChar putChar = screenPutChar;
    LinePrinter linePrinter = screenLinePrinter;
    Extractor configuredExtractor = extractTextLine;
    Matcher recordMatcher = matchPlain;
    Matcher innerMatcher = matchPlain;
    // Chosen at run start: the list walked string by string through the
    // record matcher, or, for many plain strings, one indexed pass.
    StringTester stringTester = testStringsOneByOne;
    // Chosen at run start: nothing skipped (the record-by-record path), or
    // the records before the next candidate passed in bulk.
    RecordSkipper recordSkipper = skipNothing;
    // Chosen at run start: every file searched on the main thread, or
    // handed on to the searching threads; then whether those take the
    // status of the files they open, so that the walk may leave it to them
    // where no filter asks for it.
    EntrySearcher entrySearcher = searchHere;
    EntrySettler entrySettler = settleNothing;
    bool statusLater = false;
};

}  // namespace qfx
