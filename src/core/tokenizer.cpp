// Cuts a source text into words: blanks are skipped before a word and end
// it, a lead character starts a new word (on a command line not inside a
// word that began without one), CR or NUL ends the source.
#include "core/tokenizer.h"

namespace qfx {

namespace {

constexpr uint8_t kCarriageReturn = 13;

bool endsSource(uint8_t ch) { return ch == kCarriageReturn || ch == 0; }

}  // namespace

void ArgumentTokenizer::setMode(TokenizerMode mode, uint8_t delimiter) {
    for (int ch = 0; ch < 256; ++ch) {
        blank_[ch] = false;
        lead_[ch] = false;
    }
    leadOnlyInLeadWords_ = mode == TokenizerMode::CommandLine;
    switch (mode) {
        case TokenizerMode::CommandLine:
            blank_[' '] = blank_['\t'] = true;
            lead_['/'] = true;
            break;
        case TokenizerMode::StringList: blank_[delimiter] = true; break;
        case TokenizerMode::WindowValue:
            for (const char* p = " \t=(,:;)<>[]{}"; *p != '\0'; ++p) blank_[static_cast<uint8_t>(*p)] = true;
            lead_['/'] = true;
            break;
    }
}

void ArgumentTokenizer::setSource(const char* text) {
    source_ = text;
    start_ = 0;
    position_ = 0;
}

bool ArgumentTokenizer::scan(size_t& position, size_t& wordStart, size_t& wordLength) const {
    wordLength = 0;
    bool blankAfterWord = false;
    bool leadWord = false;
    for (;;) {
        const uint8_t ch = static_cast<uint8_t>(source_[position++]);
        const bool insidePlainWord = leadOnlyInLeadWords_ && wordLength != 0 && !leadWord && !blankAfterWord;
        if (isLead(ch) && !insidePlainWord) {
            if (wordLength == 0) {
                wordStart = position - 1;
                wordLength = 1;
                leadWord = true;
                continue;
            }
            --position;  // it starts the next word
            return true;
        }
        if (isBlank(ch)) {
            if (wordLength != 0) blankAfterWord = true;
            continue;
        }
        if (endsSource(ch)) {
            --position;  // the end stays where it is
            return wordLength != 0;
        }
        if (blankAfterWord) {
            --position;
            return true;
        }
        if (wordLength == 0) wordStart = position - 1;
        ++wordLength;
    }
}

bool ArgumentTokenizer::nextToken(const char*& word, size_t& length) {
    size_t wordStart = 0;
    if (!scan(position_, wordStart, length)) return false;
    word = source_ + wordStart;
    return true;
}

size_t ArgumentTokenizer::countTokens() const {
    size_t position = start_;
    size_t wordStart = 0;
    size_t wordLength = 0;
    size_t count = 0;
    while (scan(position, wordStart, wordLength)) ++count;
    return count;
}

}  // namespace qfx
