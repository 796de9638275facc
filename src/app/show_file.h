// quenlix --show FILE...: what a FidoNet packet or a ZConnect buffer holds,
// listed on the console, for a sysop who wants to know why a mail went
// missing. Nothing is changed and no configuration is read.
#pragma once

namespace quenlix {

// Lists each of the count files in names, one after the other with an
// empty line between, each told apart by its content (a packet by the
// version word 2 at offset 18, a buffer by a header line at its start), not
// by its name. A file that cannot be opened or read is reported with the
// two-line error form. Returns 0, or the DOS error code of the first file
// that could not be read (the others are still listed).
int ShowFiles(int count, const char* const* names);

}  // namespace quenlix
