// Compiled with the 8-lane instruction set where the build enables it for
// this file alone (see CMakeLists.txt); run only where wideSpanRuns() holds.
#include "render/SpanLoop_groups.h"

void drawSpanRunsWide(const SpanTarget& target, const SpanRun* runs, int32_t count)
{
    drawRunsOf<8>(target, runs, count);
}
