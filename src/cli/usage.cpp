// The banner, the usage screen and the documentation, kept as constant
// text with CR LF line ends.
#include "cli/usage.h"

#include <cstring>

#include "driver/program.h"
#include "output/output_channel.h"

namespace qfx {

const char kBannerLine[] = "QFX - Quick File eXplorer V1.50";
const char kVersionText[] = "V1.50";

namespace {

const char kUsageText[] =
    "Usage:\r\n"
    "       QFX [switches] FILE.NAM,file2,etc STRING,string,etc\r\n"
    "switches:  (To create Documentation execute QFX /O=QFX.DOC /? )\r\n"
    "  /A  Treat all files as ASCII         /B  for BBS file type listing\r\n"
    "  /BEfore=MM/DD/YY or HH:MM:SS  Searches files before a certain DATE or TIME.\r\n"
    "  /C:# search for string starting in this column only\r\n"
    "  /D# String search DELIMITER          /E  EXACT matches only\r\n"
    "  /F  display FILES that match wild cards (no search string used or needed)\r\n"
    "  /FS display SUBTOTALS of SUBdir's    /FR display totals of ROOT dir's\r\n"
    "  /H=BLink, BOLD(default), Reverse, No highlighting, [],{},(),or ''\r\n"
    "  /I:ASHRE INCLUDE files with the following attribs (use /I:SH for all files)\r\n"
    "  /J  Print JUST strings that match,   /K:# sKip lines longer that # (134 def.)\r\n"
    "  /L:*?  wiLd search (the * & ? can be any 2 characters you wish to use)\r\n"
    "  /M=AND or /M=OR (default) or /M=NAND or /M=NOR\r\n"
    "  /MIN=# and /MAX=# (min/max file sizes to look at #=number of bytes)\r\n"
    "  /N  Print NAMES for non matches      /O=filename    OUTPUT to this file name\r\n"
    "  /P:# PAUSE after each screen         /R=filename    REDIRECT input of strings\r\n"
    "  /S  search all SUB directories, or /SN (no printing of directory names)\r\n"
    "  /SInce=MM/DD/YY or HH:MM:SS  Searches files after a certain DATE or TIME.\r\n"
    "  /T  output TOTAL matches only        /U  USE Dos standard wild carding\r\n"
    "  /W  WINDOW: [W=before,after] (ie. /W=5,6)\r\n"
    "  /X=file,file,etc  eXclude files      /?  Display additional information\r\n"
    "  /#=n or /#H=n Print line numbers (n = number of chars. to use)\r\n";

// A short stand-in for the manual: it states only what holds of every run.
const char kDocumentationText[] =
    "QFX V1.50\r\n"
    "\r\n"
    "Some further info about switches:\r\n"
    "\tSwitches are not case-sensitive, and of a longer switch name only\r\n"
    "\tthe first two characters are needed (/BE for /BEFORE).\r\n"
    "\r\n"
    "Prompting:\r\n"
    "\tWith no arguments QFX shows the usage screen, then asks with the\r\n"
    "\tprompts \"Enter Switches:\", \"Enter files [*.*]:\" and\r\n"
    "\t\"Enter Search strings:\".\r\n"
    "\r\n"
    "Limitations:\r\n"
    "\tAt most 64 file names in a list of at most 256 characters, at most\r\n"
    "\t4096 search strings of at most 255 characters each, all held in one\r\n"
    "\tstore of 24,576 bytes.\r\n"
    "\r\n"
    "Environment Variable:\r\n"
    "\tThe variable QFX holds switches used on every run; they are applied\r\n"
    "\tbefore the command line's, so a switch given again on the command\r\n"
    "\tline replaces the value it set.\r\n"
    "\r\n"
    "To write this text to a file execute QFX /O=QFX.DOC /?\r\n";

}  // namespace

void showUsage(Program& program) { printString(program, kUsageText); }

void showDocumentation(Program& program) {
    RunSettings& settings = program.settings;
    const size_t length = sizeof kDocumentationText - 1;
    if (settings.outputToFile) {
        size_t written = 0;
        const DosError error = program.dos.write(settings.outputHandle, kDocumentationText, length, written);
        if (error == kNoError && written == length) return;
        outputFailure(program, error);
    }
    printString(program, kDocumentationText);
}

}  // namespace qfx
