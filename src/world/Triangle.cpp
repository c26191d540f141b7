#include "world/Triangle.h"

#include "world/Texture.h"

void Triangle::set(Texture* from, const Vec& c0, const Vec& c1, const Vec& c2)
{
    texture = from;
    // Without a texture the triangle draws nothing, so no key applies.
    transparentKey = texture ? texture->transparentKey : -1;
    p0.assign(c0);
    p1.assign(c1);
    p2.assign(c2);
}
