/*
 * Fills the degree tables once and shares them through a single instance made on first use.
 * Deleting that instance clears the shared pointer, so the next call to instance builds a new one.
 */
#include "geometry/TArc.h"

#include <cmath>
#include <new>

namespace {
TArc* theArc = nullptr;
}

TArc* TArc::instance()
{
    if (!theArc) {
        // When memory runs out this gives null instead of throwing, and the next call tries again.
        theArc = new (std::nothrow) TArc();
    }
    return theArc;
}

TArc::TArc()
{
    for (int i = 0; i <= count; ++i) {
        const double rad = double(toRadians(float(i)));
        sinTable[i] = float(std::sin(rad));
        cosTable[i] = float(std::cos(rad));
        tanTable[i] = float(std::tan(rad));
    }
}

TArc::~TArc()
{
    if (theArc == this) {
        theArc = nullptr;
    }
}

int TArc::wrap(int degrees) const
{
    // 360 becomes 0 and -10 becomes 350, but 720 becomes 360, which the tables still hold.
    if (degrees >= count) {
        return degrees - count;
    }
    if (degrees < 0) {
        return degrees + count;
    }
    return degrees;
}

float TArc::toRadians(float degrees) const { return degrees * 3.14f / float(half); }
