// The stop of a -zf run at a faulty ZConnect buffer.
#pragma once

namespace quenlix {
struct BufferConversion;
struct RunLog;

// The stop for a faulty buffer: an empty console line and "Fehlerhafter
// ZConnect-Puffer" (also in the run log), the packet keeps the messages
// written so far without an end marker, exit status 10.
[[noreturn]] void StopFaultyBuffer(RunLog& log, BufferConversion& conversion);

}  // namespace quenlix
