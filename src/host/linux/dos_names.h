// The 8.3 names under which the host shows a directory's real entries: a
// real name that upper-cases to a valid 8.3 name keeps that form, every
// other gets a unique alias BASE~N.EXT. Valid characters are those the
// program's own name check accepts, so every name shown passes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qfx {

struct ShortName {
    char text[13] = {};  // upper case, NUL-terminated
};

// The real name upper-cased (a-z only) when that is a valid 8.3 name: base
// of 1 to 8 characters, at most one "." followed by 1 to 3 characters,
// every other character valid. False otherwise ("ABC." included).
bool shortFormOf(std::string_view realName, ShortName& out);

// The alias BASE~N.EXT (N from 1): leading dots dropped, BASE the valid
// characters before the last remaining dot, upper-cased and cut so that
// BASE~N has at most 8 characters; EXT the first three valid characters
// after that dot (none without a dot).
void aliasOf(std::string_view realName, unsigned n, ShortName& out);

// Names a whole directory. Its tables are kept between directories, so
// naming another one allocates only when it is larger than any before.
class ShortNamer {
public:
    // `names` in ascending byte order, no two equal; `out[i]` receives the
    // 8.3 name of `names[i]`. A name given before (`kept[i]` not null, as
    // when the directory is named again during a run) keeps that name;
    // then an 8.3 form goes to the first real name (in byte order) that has
    // it; every other name gets the alias with the smallest N not yet shown
    // in the directory.
    void assign(std::span<const std::string_view> names, ShortName* out, const ShortName* const* kept = nullptr);

private:
    // An open-addressing set of 8.3 names, each with a number.
    class Table {
    public:
        void reset(size_t expected);
        // The number stored with `name`, or -1 when it is absent.
        long find(const ShortName& name) const;
        void put(const ShortName& name, unsigned value);

    private:
        size_t slotOf(const ShortName& name) const;
        std::vector<int32_t> slots_;  // index into names_, -1 when free
        std::vector<ShortName> names_;
        std::vector<unsigned> values_;
    };

    Table shown_;    // every 8.3 name given so far
    Table nextTry_;  // per alias stem, the N its next name starts from
    std::vector<char> claimed_;
};

}  // namespace qfx
