// The 8.3 names under which the host shows a directory's real entries.
#include "host/linux/dos_names.h"

#include <cstring>

#include "host/dos_path.h"

namespace qfx {

namespace {

constexpr size_t kBaseWidth = 8;
constexpr size_t kExtensionWidth = 3;
// Seven digits and the "~" fill the 8 characters of the base exactly.
constexpr unsigned kLargestN = 9'999'999;

size_t digitCount(unsigned n) {
    // Starts at 1 so that 0 counts as one digit, which stemOf relies on when it asks for the alias
    // with N = 0.
    size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// Appends the valid characters of `part`, upper-cased, up to `limit`.
size_t appendValid(std::string_view part, size_t limit, char* out, size_t at) {
    size_t taken = 0;
    for (char c : part) {
        if (taken == limit) break;
        char upper = upperAscii(c);
        // A skipped character does not use up the limit, so later valid ones move up into its
        // place.
        if (!isValidNameChar(static_cast<unsigned char>(upper))) continue;
        out[at + taken++] = upper;
    }
    return taken;
}

// The part of an alias that does not depend on N: the base cut as for a
// one-digit N, and the extension. Names with the same stem try the same
// aliases in the same order.
void stemOf(std::string_view realName, ShortName& out) { aliasOf(realName, 0, out); }

}  // namespace

bool shortFormOf(std::string_view realName, ShortName& out) {
    // Without a dot, `dot` is npos, which no index in the loop below equals.
    size_t dot = realName.find('.');
    size_t baseLength = dot == std::string_view::npos ? realName.size() : dot;
    size_t extensionLength = dot == std::string_view::npos ? 0 : realName.size() - dot - 1;
    if (baseLength == 0 || baseLength > kBaseWidth) return false;
    if (dot != std::string_view::npos && (extensionLength == 0 || extensionLength > kExtensionWidth)) return false;
    for (size_t i = 0; i < realName.size(); ++i) {
        if (i == dot) {
            out.text[i] = '.';
            continue;
        }
        char upper = upperAscii(realName[i]);
        // `out` may be partly filled by now; assign later overwrites it with an alias.
        if (!isValidNameChar(static_cast<unsigned char>(upper))) return false;
        out.text[i] = upper;
    }
    out.text[realName.size()] = '\0';
    return true;
}

void aliasOf(std::string_view realName, unsigned n, ShortName& out) {
    // A name of dots only leaves an empty base, so its first alias is "~1"; ".bashrc" has no dot
    // left after this and becomes "BASHRC~1".
    size_t start = realName.find_first_not_of('.');
    std::string_view name = start == std::string_view::npos ? std::string_view() : realName.substr(start);
    size_t dot = name.rfind('.');
    std::string_view base = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);

    if (n > kLargestN) n %= kLargestN + 1;  // keeps BASE~N within 8 characters
    size_t digits = digitCount(n);
    // One digit leaves 6 characters of the base, two leave 5, and seven leave none.
    size_t baseLimit = digits + 1 < kBaseWidth ? kBaseWidth - 1 - digits : 0;
    size_t at = appendValid(base, baseLimit, out.text, 0);
    out.text[at++] = '~';
    for (size_t i = digits; i > 0; --i, n /= 10) out.text[at + i - 1] = static_cast<char>('0' + n % 10);
    at += digits;
    // Gathered apart from `out`, so the dot is written only when a valid character remains. The
    // longest result, 8 + 1 + 3 characters and the NUL, exactly fills ShortName::text.
    char ext[kExtensionWidth];
    size_t extensionLength = appendValid(extension, kExtensionWidth, ext, 0);
    if (extensionLength > 0) {
        out.text[at++] = '.';
        std::memcpy(out.text + at, ext, extensionLength);
        at += extensionLength;
    }
    out.text[at] = '\0';
}

void ShortNamer::assign(std::span<const std::string_view> names, ShortName* out) {
    shown_.reset(names.size());
    nextTry_.reset(names.size());
    claimed_.assign(names.size(), 0);

    // Valid short forms are claimed in a pass of their own, so no alias can take one that belongs
    // to a later name. Of "README" and "readme" the first keeps README, the second gets README~1.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!shortFormOf(names[i], out[i]) || shown_.find(out[i]) >= 0) continue;
        shown_.put(out[i], 0);
        claimed_[i] = 1;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (claimed_[i]) continue;
        ShortName stem;
        stemOf(names[i], stem);
        // Continues where the last name of this stem ended instead of trying every N again:
        // "longfilename1.txt" takes LONGFI~1.TXT and stores 2 under LONGFI~0.TXT, where
        // "longfilename2.txt" then starts.
        long start = nextTry_.find(stem);
        unsigned n = start > 0 ? static_cast<unsigned>(start) : 1;
        for (aliasOf(names[i], n, out[i]); shown_.find(out[i]) >= 0; aliasOf(names[i], n, out[i])) ++n;
        shown_.put(out[i], 0);
        nextTry_.put(stem, n + 1);
    }
}

// --- The name table -----------------------------------------------------------

void ShortNamer::Table::reset(size_t expected) {
    // A power of two, so slotOf can mask instead of divide, and over twice the expected names: 100
    // names give 256 slots. The table never grows later, and the slots left free are what ends a
    // search for an absent name.
    size_t capacity = 16;
    while (capacity < 2 * expected + 2) capacity *= 2;
    slots_.assign(capacity, -1);
    names_.clear();
    values_.clear();
}

size_t ShortNamer::Table::slotOf(const ShortName& name) const {
    uint32_t hash = 2166136261u;
    for (const char* p = name.text; *p != '\0'; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    size_t mask = slots_.size() - 1;
    // Stops at the name itself or at the free slot where put would add it. Entries are never
    // removed singly, so a free slot proves the name absent.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        int32_t index = slots_[slot];
        if (index < 0 || std::strcmp(names_[index].text, name.text) == 0) return slot;
    }
}

long ShortNamer::Table::find(const ShortName& name) const {
    int32_t index = slots_[slotOf(name)];
    return index < 0 ? -1 : static_cast<long>(values_[index]);
}

void ShortNamer::Table::put(const ShortName& name, unsigned value) {
    size_t slot = slotOf(name);
    if (slots_[slot] >= 0) {
        values_[slots_[slot]] = value;
        return;
    }
    // Taken before the push_back, when the size is still the index the new name will get.
    slots_[slot] = static_cast<int32_t>(names_.size());
    names_.push_back(name);
    values_.push_back(value);
}

}  // namespace qfx
