// Compiled with the 8-lane instruction set where the build enables it for
// this file alone (see CMakeLists.txt); run only where lanes::wideLanesRun() holds.
#include "render/SpanLoop.h"

void drawSpanRunsWide(const SpanTarget& target, const SpanRun* runs, int32_t count)
{
    drawRunsOf<8>(target, runs, count);
}
