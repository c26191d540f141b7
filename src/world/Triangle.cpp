#include "world/Triangle.h"

#include "world/MaterialManager.h"
#include "world/Texture.h"

void Triangle::set(int32_t material, const Vec& c0, const Vec& c1, const Vec& c2)
{
    texture = MaterialManager::instance()->textureFor(material);
    // Without a texture the triangle draws nothing, so no key applies.
    transparentKey = texture ? texture->transparentKey : -1;
    p0.assign(c0);
    p1.assign(c1);
    p2.assign(c2);
}
