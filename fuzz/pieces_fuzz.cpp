// Fuzz target: the tokenizer, the list splitter, the date parser, the
// wildcard matchers, the quoting of paths for a shell and the cutting of
// text blocks on their own.
//
// Input: one byte choosing the piece, one byte of options, then the text
// (for the matchers: pattern NUL subject; for the quoting: two parts of a
// path, NUL between them; for the blocks: a search string NUL the data).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/date_switches.h"
#include "cli/file_list.h"
#include "core/exits.h"
#include "core/match_state.h"
#include "core/tokenizer.h"
#include "fuzz_world.h"
#include "output/shell_quote.h"
#include "scan/pair_filter.h"
#include "scan/scan_kernels.h"
#include "scan/string_walk.h"
#include "scan/utf8_text.h"
#include "search/extractors.h"
#include "search/matchers.h"
#include "search/read_buffer.h"
#include "search/string_list.h"
#include "select/wildcard.h"

namespace {

using qfx::Program;

// Runs small parsing, matching and quoting functions on raw text and aborts when a result breaks a
// rule. The entry point builds a fresh host and program for each input, sets case folding and
// wildcard characters from the options byte, and dispatches on the first byte. Most checks confirm
// that returned pointers and spans stay inside their source; the tokenizer must also agree with
// its own count, and a quoted path must read back unchanged through a small model of bash's rules.
// The date parser is only run, with its result ignored.
void fuzzTokenizer(uint8_t options, const std::string& text) {
    qfx::ArgumentTokenizer tokenizer;
    // The same options byte supplies the mode and, from its upper six bits, the delimiter.
    const auto mode = static_cast<qfx::TokenizerMode>(options % 3);
    // A delimiter comes from a word, which never holds a CR or a NUL.
    const auto delimiter = static_cast<uint8_t>(options >> 2 | 1);
    // Setting the low bit keeps the delimiter from being 0. Options 52 give 52 >> 2 = 13, a CR,
    // which is replaced by a comma.
    tokenizer.setMode(mode, delimiter == 13 ? ',' : delimiter);
    tokenizer.setSource(text.c_str());
    // Counting comes before the first nextToken, so it must leave the tokenizer at the start of
    // the text or the totals below differ.
    const size_t expected = tokenizer.countTokens();
    // The source ends at the first CR or NUL, whichever comes first, and words must lie before
    // that point.
    const size_t sourceLength = std::strcspn(text.c_str(), "\r");
    size_t words = 0;
    const char* word = nullptr;
    size_t length = 0;
    while (tokenizer.nextToken(word, length)) {
        // Even if every byte were a delimiter, there could be only one more word than bytes, so a
        // higher number means the loop is not advancing.
        if (++words > text.size() + 1) qfx::fuzz::fail("tokenizer does not end");
        if (word < text.c_str() || word + length > text.c_str() + sourceLength) {
            qfx::fuzz::fail("word outside its source");
        }
    }
    if (words != expected) {
        qfx::fuzz::fail("countTokens disagrees with nextToken",
                        std::to_string(expected) + " counted, " + std::to_string(words) + " taken");
    }
}

void fuzzList(uint8_t options, const std::string& text) {
    qfx::FileList list;
    const size_t length = std::min(text.size(), qfx::kListTextMax);
    qfx::splitList(list, text.c_str(), length, (options & 1) != 0);
    // The count is capped before it is used as an index, so the loop stays within kListEntriesMax
    // entries.
    const size_t kept = std::min<size_t>(list.count, qfx::kListEntriesMax);
    for (size_t i = 0; i < kept; ++i) {
        const char* entry = list.entries[i];
        if (entry == nullptr) continue;
        // An entry may point exactly at text + kListTextMax, where an empty string can sit. The
        // range is checked before strlen reads through the pointer.
        if (entry < list.text || entry > list.text + qfx::kListTextMax) qfx::fuzz::fail("entry outside list");
        if (std::strlen(entry) > qfx::kListTextMax) qfx::fuzz::fail("entry runs past the list");
    }
    (void)qfx::hasNonEmptyEntry(list);
}

void fuzzDate(Program& program, uint8_t options, const std::string& text) {
    // Options 200 give 6 February 2050. The day is not fitted to the month, so options 13 give 30
    // February 1993 and the parser meets such dates as well.
    const qfx::CalendarDate today{static_cast<uint16_t>(1980 + options % 130),
                                  static_cast<uint8_t>(1 + (options >> 3) % 12),
                                  static_cast<uint8_t>(1 + (options * 7) % 31)};
    const auto side = (options & 0x80) != 0 ? qfx::LimitSide::Before : qfx::LimitSide::Since;
    (void)qfx::parseDateValue(program, text.data(), text.size(), side, today);
}

void fuzzNames(Program& program, const std::string& pattern, const std::string& name) {
    (void)qfx::matchRealName(pattern.c_str(), name);
    program.match.clear();
    (void)qfx::matchFileName(program, pattern.c_str(), name.c_str(), true);
    const qfx::MatchState& match = program.match;
    for (uint16_t i = 0; i < match.spanCount; ++i) {
        if (match.spans[i].position + match.spans[i].spanLength > name.size()) {
            qfx::fuzz::fail("name span outside the name");
        }
    }
}

// A wildcard string against one record that fills the buffer's data.
void fuzzWild(Program& program, const std::string& pattern, const std::string& subject) {
    if (pattern.empty() || pattern.size() > 255 || subject.size() > qfx::kBufferSize) return;
    std::memcpy(program.buffer.bytes, subject.data(), subject.size());
    program.buffer.dataLength = static_cast<uint16_t>(subject.size());
    program.record.start = 0;
    program.record.end = static_cast<uint16_t>(subject.size());
    program.record.length = static_cast<uint16_t>(subject.size());
    program.match.clear();
    program.match.currentString = 0;
    try {
        qfx::matchWild(program, reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size());
    } catch (const qfx::AbortRequest&) {
        return;  // a limit report ends the run
    }
    const qfx::MatchState& match = program.match;
    for (uint16_t i = 0; i < match.spanCount; ++i) {
        if (match.spans[i].position + match.spans[i].spanLength > subject.size()) {
            qfx::fuzz::fail("wild span outside the record");
        }
    }
    // A record with a match holds the literal run the skip step looks for.
    qfx::WildPiece piece;
    const bool hasPiece = qfx::requiredWildPiece(program.settings, reinterpret_cast<const uint8_t*>(pattern.data()),
                                                 pattern.size(), piece);
    if (match.spanCount == 0 || !hasPiece) return;
    const uint8_t* fold = program.foldTable;
    for (size_t at = 0; at + piece.length <= subject.size(); ++at) {
        size_t k = 0;
        while (k < piece.length && fold[static_cast<uint8_t>(subject[at + k])] == piece.bytes[k]) ++k;
        if (k == piece.length) return;
    }
    qfx::fuzz::fail("a wild match without its required piece");
}

// The bytes bash makes of a word in the forms a quoted path takes: bare
// characters, '...', "...", $'...' (\a to \r and \ooo) and \' between
// them. False when something in it would not stay one word of those bytes.
bool readShellWord(std::string_view word, std::string& out) {
    const char* const specialBare = " \t\n!\"$&'()*;<=>?[\\^`|";
    size_t i = 0;
    // Returns the word's size when no closing quote follows, which the caller takes as an
    // unfinished quotation.
    auto closing = [&](char quote) {
        const size_t end = word.find(quote, i);
        return end == std::string_view::npos ? word.size() : end;
    };
    while (i < word.size()) {
        const char ch = word[i];
        if (ch == '\'' || ch == '"') {
            ++i;
            const size_t end = closing(ch);
            if (end == word.size()) return false;
            const std::string_view inside = word.substr(i, end - i);
            // These characters can keep a special meaning between double quotes, so a word that
            // holds one there is refused. Between single quotes everything is literal.
            if (ch == '"' && inside.find_first_of("$`\\!") != std::string_view::npos) return false;
            out += inside;
            i = end + 1;
        } else if (ch == '$' && i + 1 < word.size() && word[i + 1] == '\'') {
            i += 2;
            while (i < word.size() && word[i] != '\'') {
                if (word[i] != '\\' || i + 1 >= word.size()) return false;
                const char* letters = "abtnvfr";
                const char* letter = std::strchr(letters, word[i + 1]);
                // strchr also finds the string's own terminator, so a NUL after the backslash has
                // to be excluded separately.
                if (letter != nullptr && word[i + 1] != '\0') {
                    // The letters stand in the order of their codes, 7 to 13: n is at index 3 and
                    // gives 10, the line feed.
                    out += static_cast<char>(7 + (letter - letters));
                    i += 2;
                    continue;
                }
                // An octal escape needs exactly three digits here. For \351 the loop computes 3,
                // then 29, then 233, which is byte 0xE9.
                if (i + 3 >= word.size()) return false;
                int value = 0;
                for (size_t d = 1; d <= 3; ++d) {
                    if (word[i + d] < '0' || word[i + d] > '7') return false;
                    value = value * 8 + (word[i + d] - '0');
                }
                out += static_cast<char>(value);
                i += 4;
            }
            if (i >= word.size()) return false;
            ++i;
        } else if (ch == '\\' && i + 1 < word.size() && word[i + 1] == '\'') {
            out += '\'';
            i += 2;
        } else {
            const bool startsWord = i == 0;
            const auto byte = static_cast<uint8_t>(ch);
            // The range test runs first, so a NUL never reaches strchr, which would find it as the
            // terminator.
            if (byte < 0x20 || byte >= 0x7F || std::strchr(specialBare, ch) != nullptr) return false;
            // A leading # starts a comment and a leading ~ is expanded, but later in a word both
            // are ordinary, as in "a#b".
            if (startsWord && (ch == '#' || ch == '~')) return false;
            out += ch;
            ++i;
        }
    }
    // Braces are reserved words only when they stand alone, so "{a" passes while "{" does not.
    const bool aBraceAlone = word == "{" || word == "}";
    return !aBraceAlone;
}

// The quoted form fits the room promised and bash reads back the path.
void fuzzQuote(const std::string& first, const std::string& second) {
    // The filler is not zero, so a terminator that quoteForShell did not write shows up in the
    // check below.
    std::string room(qfx::shellQuotedSize(first.size() + second.size()), '\xAA');
    const size_t length = qfx::quoteForShell(first, second, room.data());
    // The length is tested first, which keeps the read of room[length] within the string.
    if (length >= room.size() || room[length] != '\0') qfx::fuzz::fail("quoted path outside its room");
    std::string read;
    if (!readShellWord(std::string_view(room.data(), length), read) || read != first + second) {
        qfx::fuzz::fail("a shell would not read the path back", std::string(room.data(), length));
    }
}

// The bytes the character at p takes: a well-formed UTF-8 sequence, or one
// byte.
size_t characterAt(const uint8_t* bytes, size_t p, size_t end) {
    const int length = qfx::utf8SequenceAt(bytes, p, end);
    return length > 0 ? static_cast<size_t>(length) : 1;
}

// The text blocks of the data at the end of a file, against what a block
// must be: at most 150 bytes, of whole characters; a cut splits an
// occurrence of the string (as it is compared, folded or not) only where
// every character the cut could have fallen before is a search byte;
// nothing between blocks is text; the block counters of every level pass
// exactly the blocks the extractor takes, and the long-block cutter cuts
// each block it cuts where the extractor did.
void fuzzBlocks(Program& program, uint8_t options, const std::string& string, const std::string& data) {
    if (string.empty() || string.size() > 40 || data.empty() || data.size() > qfx::kBufferSize) return;
    if ((options & 16) != 0) {
        for (int ch = 180; ch <= 223; ++ch) program.textByte[ch] = true;
    }
    if (!qfx::appendEntry(program, reinterpret_cast<const uint8_t*>(string.data()), string.size())) return;
    qfx::ReadBuffer& buffer = program.buffer;
    std::memcpy(buffer.bytes, data.data(), data.size());
    buffer.dataLength = static_cast<uint16_t>(data.size());
    buffer.endOfFile = true;
    program.record = qfx::Record{};
    const uint8_t* bytes = buffer.bytes;
    const size_t end = data.size();
    struct Block {
        size_t start, end;
    };
    std::vector<Block> blocks;
    size_t before = 0;
    while (qfx::extractTextBlock(program)) {
        const Block block{program.record.start, program.record.end};
        if (block.start < before || block.end <= block.start || block.end > end || block.end - block.start > 150) {
            qfx::fuzz::fail("block outside the data or too long");
        }
        for (size_t p = before; p < block.start; ++p) {
            if (program.textByte[bytes[p]] || qfx::utf8SequenceAt(bytes, p, end) > 0) {
                qfx::fuzz::fail("text left out of every block", std::to_string(p));
            }
        }
        size_t p = block.start;
        while (p < block.end) p += characterAt(bytes, p, end);
        if (p != block.end) qfx::fuzz::fail("a block ends inside a character", std::to_string(block.end));
        blocks.push_back(block);
        before = block.end;
        if (block.end >= end) break;
        qfx::advanceRecord(program);
    }
    const uint8_t* fold = program.foldTable;
    const uint8_t* stored = program.strings.bytesAt(0);
    const size_t length = string.size();
    for (size_t k = 0; k + 1 < blocks.size(); ++k) {
        const size_t cut = blocks[k].end;
        if (blocks[k + 1].start != cut || bytes[cut - 1] == '\n') continue;
        bool splits = false;
        for (size_t o = cut >= length ? cut - length + 1 : 0; o < cut && o + length <= end && !splits; ++o) {
            splits = true;
            for (size_t i = 0; i < length && splits; ++i) splits = fold[bytes[o + i]] == stored[i];
        }
        if (!splits) continue;
        for (size_t p = blocks[k].start + characterAt(bytes, blocks[k].start, end); p < blocks[k].start + 150;
             p += characterAt(bytes, p, end)) {
            if (!program.strings.searchBytes[fold[bytes[p]]]) qfx::fuzz::fail("a cut splits an occurrence");
        }
    }
    qfx::TextClasses classes;
    qfx::buildTextClasses(classes, program.textByte);
    bool keepWhole[256] = {};
    for (int ch = 0; ch < 256; ++ch) keepWhole[ch] = program.strings.searchBytes[fold[ch]];
    for (int level = 0; level <= static_cast<int>(qfx::detectSimdLevel()); ++level) {
        const qfx::ScanKernels kernels = qfx::kernelsFor(static_cast<qfx::SimdLevel>(level));
        const qfx::RecordRun run = kernels.passBlocks(classes, bytes, 0, end, qfx::kLongLineLimit - 1);
        if (run.records > blocks.size() || run.resume != (run.records == 0 ? 0 : blocks[run.records - 1].end)) {
            qfx::fuzz::fail("the block counter passes other blocks than the extractor takes",
                            "level " + std::to_string(level) + ": " + std::to_string(run.records) + " to " +
                                std::to_string(run.resume));
        }
        // A long block the counters cut ends where the extractor cut it;
        // one cut at the limit of ASCII text they always cut.
        for (const Block& block : blocks) {
            const size_t asciiEnd = kernels.asciiTextEnd(classes, bytes, block.start, end);
            if (asciiEnd != qfx::asciiTextEndScalar(classes, bytes, block.start, end)) {
                qfx::fuzz::fail("the end of ASCII text differs", "level " + std::to_string(level));
            }
            const size_t cut =
                qfx::longBlockEnd(classes, keepWhole, bytes, block.start, asciiEnd, end, qfx::kLongLineLimit);
            if (cut != 0 && cut != block.end) {
                qfx::fuzz::fail(
                    "a long block cut elsewhere than the extractor cuts it",
                    std::to_string(block.start) + ": " + std::to_string(cut) + " for " + std::to_string(block.end));
            }
            if (cut == 0 && asciiEnd >= block.start + qfx::kLongLineLimit) {
                qfx::fuzz::fail("a long block of ASCII text left uncut", std::to_string(block.start));
            }
        }
    }
    // The walk to the string: every level passes what the scalar one does.
    qfx::PairFilter filter;
    qfx::buildPairFilter(filter, reinterpret_cast<const uint8_t*>(string.data()), string.size(),
                         program.settings.foldCase);
    const qfx::RecordRun reference =
        qfx::passBlocksToStringScalar(filter, classes, bytes, 0, end, qfx::kLongLineLimit - 1);
    for (int level = 1; level <= static_cast<int>(qfx::detectSimdLevel()); ++level) {
        const qfx::ScanKernels kernels = qfx::kernelsFor(static_cast<qfx::SimdLevel>(level));
        const qfx::RecordRun run = kernels.passBlocksToString(filter, classes, bytes, 0, end, qfx::kLongLineLimit - 1);
        if (run.records != reference.records || run.resume != reference.resume) {
            qfx::fuzz::fail("the walk to the string passes other blocks than the scalar one",
                            "level " + std::to_string(level) + ": " + std::to_string(run.records) + " to " +
                                std::to_string(run.resume));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 9000) return -1;
    const uint8_t piece = data[0] % 7;
    const uint8_t options = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

    qfx::test::TestHost host;
    const std::unique_ptr<Program> owned = host.makeProgram();
    Program& program = *owned;
    program.settings.foldCase = (options & 2) != 0;
    program.setFolding(program.settings.foldCase);
    program.settings.wildMany = (options & 4) != 0 ? '#' : '*';
    program.settings.wildOne = (options & 8) != 0 ? '%' : '?';

    switch (piece) {
        case 0: fuzzTokenizer(options, std::string(rest.substr(0, 1200))); break;
        case 1: fuzzList(options, std::string(rest)); break;
        case 2: fuzzDate(program, options, std::string(rest.substr(0, 300))); break;
        case 3: {
            const std::string pattern(qfx::fuzz::takePart(rest));
            fuzzNames(program, pattern.substr(0, 80), std::string(rest.substr(0, 80)));
            break;
        }
        case 4: {
            const std::string pattern(qfx::fuzz::takePart(rest));
            fuzzWild(program, pattern, std::string(rest));
            break;
        }
        case 5: {
            const std::string first(qfx::fuzz::takePart(rest));
            fuzzQuote(first, std::string(rest.substr(0, 600)));
            break;
        }
        default: {
            const std::string string(qfx::fuzz::takePart(rest));
            fuzzBlocks(program, options, string, std::string(rest));
            break;
        }
    }
    return 0;
}
