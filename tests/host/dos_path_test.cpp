// The characters of valid DOS names.
#include "host/dos_path.h"

#include <gtest/gtest.h>

namespace qfx {
namespace {

TEST(DosNames, ValidCharacters) {
    for (const char* valid : {"AZ09", "~'!@#$%^&()-_{}", "\x7F\x80\xE9\xFF"}) {
        for (const char* p = valid; *p != '\0'; ++p) {
            // Widened to int so that a failure prints the byte's number, 233 for \xE9; a uint8_t
            // would be streamed as a raw character.
            EXPECT_TRUE(isValidNameChar(static_cast<uint8_t>(*p))) << static_cast<int>(static_cast<uint8_t>(*p));
        }
    }
    // Lower case counts as invalid here, not folded; NUL ends each string, so it goes untested.
    for (const char* invalid : {"az", " .+,;=[]*?\"/\\:<>|", "\x01\x1F"}) {
        for (const char* p = invalid; *p != '\0'; ++p) {
            EXPECT_FALSE(isValidNameChar(static_cast<uint8_t>(*p))) << static_cast<int>(static_cast<uint8_t>(*p));
        }
    }
}

}  // namespace
}  // namespace qfx
