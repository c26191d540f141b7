/*
 * Copies position and texture coordinates together; the inherited assign copies the position
 * alone.
 */
#include "geometry/Vertex.h"

void Vertex::assign(const Vertex& src)
{
    Vec::assign(src);
    u = src.u;
    v = src.v;
}

void Vertex::setTexCoord(float nu, float nv)
{
    u = nu;
    v = nv;
}
