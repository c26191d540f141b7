#include "effects/Object2D.h"

#include <cmath>

#include "geometry/Matrix.h"

void Object2D::setSize(float newWidth, float newHeight)
{
    width = newWidth;
    height = newHeight;
}

// Camera space: the translation first, then the rotation; position is kept.
void Object2D::transform(const Matrix& translate, const Matrix& rotate)
{
    viewPosition.assign(position);
    viewPosition.transform(translate);
    viewPosition.transform(rotate);
}

// The projected rectangle around the projected centre, relative to the
// viewport centre with y up. A scaled billboard has its size in world units
// (times scale) and shrinks with distance; an unscaled one is width x height
// pixels wherever it is. The absolute value keeps k positive behind the eye;
// the sprite mapper rejects such particles by their z.
bool Object2D::project(float focal)
{
    const float vx = viewPosition.x;
    const float vy = viewPosition.y;
    const float k = std::fabs(focal / viewPosition.z);
    screenX = k * vx;
    screenY = k * vy;
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    float left, right, top, bottom;
    if (scaled) {
        left = (vx - scale * hw) * k;
        right = (vx + scale * hw) * k;
        top = (vy + scale * hh) * k;
        bottom = (vy - scale * hh) * k;
    } else {
        left = k * vx - hw;
        right = k * vx + hw;
        top = k * vy + hh;
        bottom = k * vy - hh;
    }
    corners[0] = {left, top};
    corners[1] = {right, top};
    corners[2] = {right, bottom};
    corners[3] = {left, bottom};
    return true;
}
