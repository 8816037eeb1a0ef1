// The one read buffer, the current record and the buffer operations every
// extractor works with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace qfx {

struct Program;

constexpr uint16_t kBufferSize = 8192;
constexpr uint16_t kGuardLimit = 7936;
constexpr uint16_t kLongLineLimit = 150;

struct ReadBuffer {
    // Two spare bytes take the line end appended at the end of a file.
    uint8_t bytes[kBufferSize + 2] = {};
    uint16_t dataLength = 0;
    uint16_t readPosition = 0;
    uint16_t readSize = kBufferSize;
    bool endOfFile = false;
    FileHandle fileHandle = kNoHandle;
    bool fileOpen = false;
    // A read failed: the file's search ends.
    bool readFailed = false;
    char fileName[13] = {};
};

struct Record {
    uint16_t start = 0;
    uint16_t end = 0;
    uint16_t length = 0;
    uint16_t linesTaken = 0;
    // Lines inside the record skipped for their length, already counted
    // as lines of the file: the record's own number lies before them.
    uint16_t linesSkippedWithin = 0;
    bool readAsBinary = false;
    uint16_t windowFloor = 0;
    uint16_t beforeStart = 0;
    uint16_t afterEnd = 0;
};

// Reads `readSize` bytes at `readPosition`; appends CR LF at the end of
// the file when the data does not end in one.
bool readChunk(Program& program);
// Moves the bytes from `keep` to the buffer start and reads behind them.
bool refillBuffer(Program& program, uint16_t keep);
// start := end; end := data end.
void advanceRecord(Program& program);

}  // namespace qfx
