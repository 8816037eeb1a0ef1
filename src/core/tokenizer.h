// Cuts a source text (the environment variable, the command line, a prompt
// answer, a switch value) into words, in one of three modes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qfx {

enum class TokenizerMode : uint8_t {
    CommandLine,  // blanks: space, tab; lead: "/", only before a word or in a switch word
    StringList,   // blank: the list delimiter only; no lead
    WindowValue,  // blanks: space, tab, "=(,:;)<>[]{}"; lead: "/"
};

class ArgumentTokenizer {
public:
    struct State {
        const char* source = nullptr;
        size_t start = 0;
        size_t position = 0;
    };

    // `delimiter` is the blank of the string-list mode.
    void setMode(TokenizerMode mode, uint8_t delimiter = ',');
    // The source ends at its first CR or NUL.
    void setSource(const char* text);
    // The next word, as a view into the source; false at the end.
    bool nextToken(const char*& word, size_t& length);
    // Words in the whole source, from its start, under the current mode;
    // the position does not move.
    size_t countTokens() const;

    State saveState() const { return {source_, start_, position_}; }
    void restoreState(const State& state) {
        source_ = state.source;
        start_ = state.start;
        position_ = state.position;
    }

    const char* sourceText() const { return source_; }
    size_t position() const { return position_; }
    void setPosition(size_t position) { position_ = position; }
    // The rest of the source from the position.
    const char* rest() const { return source_ + position_; }

    // Where the scan for the parse loop's last word began and ended; the
    // date switches read the raw text again from them.
    size_t tokenScanStart = 0;
    size_t tokenScanEnd = 0;
    // Where that word itself begins: the parse loop upper-cases a copy, the
    // source keeps the case typed.
    size_t tokenStart = 0;
    // Set by a handler that moved the position itself.
    bool keepTokenizerPosition = false;

private:
    bool isBlank(uint8_t ch) const { return blank_[ch]; }
    bool isLead(uint8_t ch) const { return lead_[ch]; }
    // One word from `position`; advances `position`.
    bool scan(size_t& position, size_t& wordStart, size_t& wordLength) const;

    const char* source_ = "";
    size_t start_ = 0;
    size_t position_ = 0;
    bool blank_[256] = {};
    bool lead_[256] = {};
    // A lead character inside a word that does not begin with one is part
    // of it: "/" separates the directories of a file list as "\" does.
    bool leadOnlyInLeadWords_ = false;
};

}  // namespace qfx
