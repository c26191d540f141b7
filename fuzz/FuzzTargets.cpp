#include "FuzzTargets.h"

#include "FuzzWorld.h"
#ifdef CORVANE_FUZZ_TOOLS
#include "FuzzTools.h"
#endif

namespace {

// The tools' targets need the tools' library, which an engine-only build lacks.
constexpr FuzzTarget targets[] = {
    {"world", fuzzWorld},
#ifdef CORVANE_FUZZ_TOOLS
    {"description", fuzzDescription}, {"rooms", fuzzRooms}, {"legend", fuzzLegend}, {"sketch", fuzzSketch},
    {"picture", fuzzPicture},
#endif
};

}  // namespace

const FuzzTarget* findFuzzTarget(std::string_view name)
{
    for (const FuzzTarget& target : targets) {
        if (name == target.name) {
            return &target;
        }
    }
    return nullptr;
}
