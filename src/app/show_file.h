// quenlix --show FILE...: what a FidoNet packet or a ZConnect buffer holds,
// listed on the console, for a sysop who wants to know why a mail went
// missing. Nothing is changed and no configuration is read.
#pragma once

namespace quenlix {

// Lists each of the count files in names, one after the other with an
// empty line between, each told apart by its content (a packet by the
// version word 2 at offset 18, a buffer by a header line at its start), not
// by its name. Every line is English. Returns the status of the first file
// that was not listed whole (the others are still listed): the DOS error
// code of one that could not be opened or read (2 missing, 5 refused, 100 a
// read error; named in the line "<path>: cannot be read, error <code>"),
// 10 (kShowDamagedStatus) for one that is damaged (cut off, a faulty
// buffer, neither a packet nor a buffer); else the DOS code of a failed
// write of the listing itself (101 on a full disk); else 0.
int ShowFiles(int count, const char* const* names);

}  // namespace quenlix
