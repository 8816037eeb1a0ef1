// The value rule and the number rules the switch handlers share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cli/switches.h"

namespace qfx {
namespace {

TEST(SwitchValue, TakesTheTextAfterTheFirstColonOrEquals) {
    struct Case {
        const char* word;
        const char* value;  // null: no value
    };
    // The split is at the first separator of either kind, so later ones belong to the value:
    // "/X=A:B" gives "A:B", and "/H==" gives "=". A separator with nothing after it counts as no
    // value at all, the same as a bare "/P".
    const Case cases[] = {
        {"/P:30", "30"},   {"/P=30", "30"},       {"/PAUSE:30", "30"}, {"/P30", nullptr},
        {"/P", nullptr},   {"/P:", nullptr},      {"/P=", nullptr},    {"/W=(1,1)", "(1,1)"},
        {"/X=A:B", "A:B"}, {"/O:C:\\X", "C:\\X"}, {"/H==", "="},
    };
    for (const Case& c : cases) {
        const char* value = nullptr;
        size_t length = 0;
        // The value comes back as a pointer and a length, so the check below builds its string
        // from both. It is read only when the call reports a value.
        const bool has = switchValue(c.word, std::strlen(c.word), value, length);
        ASSERT_EQ(has, c.value != nullptr) << c.word;
        if (has) {
            EXPECT_EQ(std::string(value, length), c.value) << c.word;
        }
    }
}

TEST(SwitchNumbers, ReadTheLeadingDigits) {
    struct Case {
        const char* value;
        bool valid16;
        uint16_t number16;
        bool valid64;
        uint64_t number64;
    };
    // The two readers part at overflow: the 16-bit one refuses 65536 outright, while the 64-bit
    // one stops at UINT64_MAX and still succeeds. Letters after the digits are ignored, letters
    // without digits are a refusal.
    const Case cases[] = {
        {"30", true, 30, true, 30},
        {"12KB", true, 12, true, 12},
        {"0", true, 0, true, 0},
        {"KB", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"65535", true, 65535, true, 65535},
        {"65536", false, 0, true, 65536},
        {"70000", false, 0, true, 70000},
        {"18446744073709551615", false, 0, true, UINT64_MAX},
        // Beyond 64 bits a size stays at the largest one.
        {"99999999999999999999999", false, 0, true, UINT64_MAX},
    };
    for (const Case& c : cases) {
        uint16_t small = 0;
        uint64_t large = 0;
        EXPECT_EQ(number16(c.value, std::strlen(c.value), small), c.valid16) << c.value;
        // A refused number has no defined result here, so the output is compared only on success.
        if (c.valid16) {
            EXPECT_EQ(small, c.number16) << c.value;
        }
        EXPECT_EQ(number64(c.value, std::strlen(c.value), large), c.valid64) << c.value;
        if (c.valid64) {
            EXPECT_EQ(large, c.number64) << c.value;
        }
    }
    // Only the given length is read.
    uint16_t small = 0;
    ASSERT_TRUE(number16("123", 2, small));
    EXPECT_EQ(small, 12);
}

}  // namespace
}  // namespace qfx
