#include "worldgen/RoomLayout.h"

#include <algorithm>
#include <cmath>

namespace io {

std::array<double, 2> LayoutCamera::unitDirection() const
{
    // Scaled by the larger part first, so that no square overflows or
    // vanishes, however long or short the view was written.
    const double largest = std::max(std::fabs(dx), std::fabs(dz));
    if (largest == 0) {
        return {0, 1};
    }
    const double x = dx / largest;
    const double z = dz / largest;
    const double length = std::sqrt(x * x + z * z);
    return {x / length, z / length};
}

}  // namespace io
