// The usage screen, kept as constant text with CR LF line
// ends.
#include "cli/usage.h"

#include "core/program.h"
#include "output/output_channel.h"

namespace qfx {

namespace {

// One NUL-terminated literal holds the whole screen and goes to the output channel in a single
// call, so the line ends have to be part of the text. The driver prints it after the banner, ahead
// of a pending message and the documentation. Nothing in it is computed: a default such as the 134
// of /K is typed in, so a change to the setting has to be repeated here.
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

}  // namespace

// A /? typed at the switch prompt while no output file is set sends argumentPhase back to its
// usage step, so one run can print this screen twice.
void showUsage(Program& program) { printString(program, kUsageText); }

}  // namespace qfx
