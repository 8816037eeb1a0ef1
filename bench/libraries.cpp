// Times the hand-written scans against the libraries made for them, on
// the bench corpus cut into 8 KiB buffers as the search reads it: LF
// counting against Highway, the one-string and the 100-word filters
// against Vectorscan's block mode (one scan call per buffer, scratch space
// allocated once). Built and run by bench/bench.py --libraries.
#include <hs/hs.h>
#include <hwy/highway.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scan/line_count.h"
#include "scan/multi_filter.h"
#include "scan/pair_filter.h"

namespace hn = hwy::HWY_NAMESPACE;

namespace {

// Reads a corpus and a word list into memory, then times hand-written and library scans and prints
// a rate and a count for each. Every scan is a lambda that walks the corpus in kBuffer steps and
// returns its count; report passes it to best, which keeps the shortest time and the last count.
// Filters and pattern databases are built before their scan is reported, so setup stays out of the
// figures. The scans share the corpus and leave it unchanged.
constexpr size_t kBuffer = 8192;

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

template <typename Scan>
double best(Scan scan, size_t& result) {
    // Starts far above a real round's time, so the first round replaces it. The minimum is kept
    // because interruptions and cold caches only add time to a round.
    double fastest = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        result = scan();
        fastest = std::min(fastest, seconds(start));
    }
    return fastest;
}

size_t highwayLineFeeds(const uint8_t* bytes, size_t size) {
    const hn::ScalableTag<uint8_t> tag;
    const auto lf = hn::Set(tag, '\n');
    const size_t lanes = hn::Lanes(tag);
    size_t count = 0;
    size_t p = 0;
    // Eq yields a mask with one flag per byte and CountTrue adds up the flags that are set. LoadU
    // accepts an address of any alignment. With 32 lanes, 100 bytes take three vectors and leave 4
    // bytes for the loop below.
    for (; p + lanes <= size; p += lanes) count += hn::CountTrue(tag, hn::Eq(hn::LoadU(tag, bytes + p), lf));
    for (; p < size; ++p) count += bytes[p] == '\n';
    return count;
}

int onMatch(unsigned int, unsigned long long, unsigned long long, unsigned int, void* context) {
    ++*static_cast<size_t*>(context);
    // Zero tells the library to go on; any other value would end the scan of this buffer and lose
    // its later matches.
    return 0;
}

struct Vectorscan {
    hs_database_t* database = nullptr;
    hs_scratch_t* scratch = nullptr;

    explicit Vectorscan(const std::vector<std::string>& words) {
        std::vector<const char*> patterns;
        std::vector<unsigned> flags(words.size(), HS_FLAG_CASELESS);
        // The ids can all be 0 because onMatch ignores the id and only counts.
        std::vector<unsigned> ids(words.size(), 0);
        // These pointers borrow from words, which must stay unchanged until the compile call
        // returns.
        for (const std::string& word : words) patterns.push_back(word.c_str());
        std::vector<size_t> lengths;
        for (const std::string& word : words) lengths.push_back(word.size());
        hs_compile_error_t* error = nullptr;
        if (hs_compile_lit_multi(patterns.data(), flags.data(), ids.data(), lengths.data(),
                                 static_cast<unsigned>(words.size()), HS_MODE_BLOCK, nullptr, &database,
                                 &error) != HS_SUCCESS) {
            std::fprintf(stderr, "vectorscan: %s\n", error->message);
            std::exit(1);
        }
        hs_alloc_scratch(database, &scratch);
    }

    size_t count(const std::vector<uint8_t>& data) const {
        size_t matches = 0;
        // Each call is a scan of its own in block mode, so a word that crosses a buffer border is
        // not reported. The scratch space belongs to the object, so two scans on one object must
        // not overlap in time.
        for (size_t p = 0; p + kBuffer <= data.size(); p += kBuffer) {
            hs_scan(database, reinterpret_cast<const char*>(data.data() + p), kBuffer, 0, scratch, onMatch, &matches);
        }
        return matches;
    }
};

std::string upper(std::string word) {
    for (char& ch : word) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return word;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    // 256 MiB is exactly 32768 buffers, so the loops below leave no partial buffer over. The
    // vector starts zeroed, and a shorter file leaves zeros at its end that are scanned and timed
    // too.
    std::vector<uint8_t> data(size_t{256} << 20);
    std::ifstream(argv[1], std::ios::binary).read(reinterpret_cast<char*>(data.data()), static_cast<long>(data.size()));
    std::vector<std::string> words;
    std::ifstream list(argv[2]);
    for (std::string word; list >> word;) words.push_back(word);
    const double mib = static_cast<double>(data.size()) / (1 << 20);
    size_t result = 0;

    // The count is read after the timing has run.
    auto reportTimed = [&](const char* what, double time, const size_t& found) {
        std::printf("%-36s %8.0f MiB/s  (%zu)\n", what, mib / time, found);
    };
    auto report = [&](const char* what, auto scan) {
        const double time = best(scan, result);
        reportTimed(what, time, result);
    };

    report("LF count, hand-written AVX2", [&] {
        size_t lines = 0;
        for (size_t p = 0; p + kBuffer <= data.size(); p += kBuffer)
            lines += qfx::passLinesAvx2(data.data(), p, p + kBuffer, 0).records;
        return lines;
    });
    report("LF count, Highway", [&] {
        size_t lines = 0;
        for (size_t p = 0; p + kBuffer <= data.size(); p += kBuffer)
            lines += highwayLineFeeds(data.data() + p, kBuffer);
        return lines;
    });

    // The hand-written filters get their words in upper case, while Vectorscan gets them as
    // written and ignores case through HS_FLAG_CASELESS.
    const std::string printk = upper("printk");
    qfx::PairFilter pair;
    qfx::buildPairFilter(pair, reinterpret_cast<const uint8_t*>(printk.data()), printk.size(), true);
    report("printk, hand-written AVX2", [&] {
        size_t found = 0;
        for (size_t p = 0; p + kBuffer <= data.size(); p += kBuffer) {
            // A result at or past the buffer's end means there is no further hit. After a hit the
            // search resumes one byte later, so a hit at p + 100 continues from p + 101.
            for (size_t at = p; (at = qfx::findStringAvx2(pair, data.data(), at, p + kBuffer)) < p + kBuffer; ++at)
                ++found;
        }
        return found;
    });
    const Vectorscan one({"printk"});
    report("printk, Vectorscan", [&] { return one.count(data); });

    std::vector<std::string> stored;
    std::vector<const uint8_t*> bytes;
    std::vector<uint8_t> lengths;
    // All the words are stored before any pointer is taken: growing the vector moves its strings,
    // and a short string's bytes move with it.
    for (const std::string& word : words) stored.push_back(upper(word));
    for (const std::string& word : stored) {
        bytes.push_back(reinterpret_cast<const uint8_t*>(word.data()));
        lengths.push_back(static_cast<uint8_t>(word.size()));
    }
    auto many = std::make_unique<qfx::MultiFilter>();
    qfx::buildMultiFilter(*many, bytes.data(), lengths.data(), bytes.size(), true);
    report("100 words, hand-written grams", [&] {
        size_t found = 0;
        for (size_t p = 0; p + kBuffer <= data.size(); p += kBuffer) {
            // This counts the positions the filter returns, whereas onMatch counts one for each
            // match reported, so the two printed counts measure different things.
            for (size_t at = p; (at = qfx::findAnyScalar(*many, data.data(), at, p + kBuffer)) < p + kBuffer; ++at)
                ++found;
        }
        return found;
    });
    const Vectorscan hundred(words);
    report("100 words, Vectorscan", [&] { return hundred.count(data); });
    return 0;
}
