// The texts shown for the host's error codes.
#include "output/host_errors.h"

namespace qfx {

// Looks up the message for a numeric error code by scanning a constant table from its start until
// a code matches. The texts are string literals, so the returned pointer stays valid for the whole
// run and must not be freed. A code without an entry gives null, which the caller has to test
// before printing; outputFailure then shows no text at all.
const char* hostErrorText(uint16_t code) {
    struct Entry {
        uint16_t code;
        const char* text;
    };
    // Each code stands here once, and the scan does not depend on their order. The numbering has
    // gaps, for example 14, 37 to 49 and 81, so the code cannot serve as an index into the table.
    // Texts may repeat: 5 and 65 both read "Access denied", so a text does not identify its code.
    static constexpr Entry kTexts[] = {
        {1, "Invalid function number"},
        {2, "File not found"},
        {3, "Path not found"},
        {4, "Too many open files (no handles left)"},
        {5, "Access denied"},
        {6, "Invalid handle"},
        {7, "Memory control blocks destroyed"},
        {8, "Insufficient memory"},
        {9, "Invalid memory block address"},
        {10, "Invalid environment"},
        {11, "Invalid format"},
        {12, "Invalid access code"},
        {13, "Invalid data"},
        {15, "Invalid drive was specified"},
        {16, "Attempt to remove the current directory"},
        {17, "Not same device"},
        {18, "No more files"},
        {19, "Disk is write protected"},
        {20, "Unknown drive"},
        {21, "Drive not ready"},
        {22, "Unknown command"},
        {23, "Data error (CRC)"},
        {24, "Bad request structure length"},
        {25, "Seek error"},
        {26, "Unknown media type"},
        {27, "Sector not found"},
        {28, "Printer out of paper"},
        {29, "Write fault"},
        {30, "Read fault"},
        {31, "General failure"},
        {32, "Sharing violation"},
        {33, "Lock violation"},
        {34, "Invalid disk change"},
        {35, "FCB unavailable"},
        {36, "Sharing buffer overflow"},
        {50, "Network request not supported"},
        {51, "Remote computer not listening"},
        {52, "Duplicate name on network"},
        {53, "Network path not found"},
        {54, "Network busy"},
        {55, "Network device no longer exists"},
        {56, "NetBIOS command limit exceeded"},
        {57, "Network adapter hardware error"},
        {58, "Incorrect response from network"},
        {59, "Unexpected network error"},
        {60, "Incompatible remote adapter"},
        {61, "Print queue full"},
        {62, "Queue not full"},
        {63, "Print file deleted (not enough space)"},
        {64, "Network name deleted"},
        {65, "Access denied"},
        {66, "Network device type incorrect"},
        {67, "Network name not found"},
        {68, "Network name limit exceeded"},
        {69, "NetBIOS session limit exceeded"},
        {70, "Temporarily paused"},
        {71, "Network request not accepted"},
        {72, "Print or disk redirection is paused"},
        {80, "File exists"},
        {82, "Cannot make"},
        {83, "Interrupt 24h failure"},
        {84, "Out of structures"},
        {85, "Already assigned"},
        {86, "Invalid password"},
        {87, "Invalid parameter"},
        {88, "Network write fault"},
        {206, "Path too long"},
    };
    for (const Entry& entry : kTexts) {
        if (entry.code == code) return entry.text;
    }
    // Reached for code 0 as well, which has no entry; outputFailure handles that value itself,
    // before any lookup, with its disk-full message.
    return nullptr;
}

}  // namespace qfx
