#include "effects/SkyBox.h"

#include "world/DataInputStream.h"

namespace {

SkyBox* single = nullptr;

// Half the edge of the cube, which is centred on the eye.
constexpr float half = 256.0f;

}  // namespace

SkyBox* SkyBox::instance()
{
    if (!single) {
        single = new SkyBox();
    }
    return single;
}

// The six faces, each with its corners ordered so that its plane's back side
// faces the centre: seen from the eye, every face is in view. Planar mapping
// gives every face u 0..1 and v -1..0 across its own extent; storing the
// result makes the mapped corners the model corners every frame starts from.
SkyBox::SkyBox()
{
    const Vec a(-half, half, half);
    const Vec b(half, half, half);
    const Vec c(half, -half, half);
    const Vec d(-half, -half, half);
    const Vec e(-half, half, -half);
    const Vec f(half, half, -half);
    const Vec g(half, -half, -half);
    const Vec h(-half, -half, -half);
    tiles[0] = std::make_unique<Tile>("SkyBox_Left", e, a, d, h, Tile::Wall);
    tiles[1] = std::make_unique<Tile>("SkyBox_Front", a, b, c, d, Tile::Wall);
    tiles[2] = std::make_unique<Tile>("SkyBox_Down", d, c, g, h, Tile::Floor);
    tiles[3] = std::make_unique<Tile>("SkyBox_Top", e, f, b, a, Tile::Floor);
    tiles[4] = std::make_unique<Tile>("SkyBox_Right", b, f, g, c, Tile::Wall);
    tiles[5] = std::make_unique<Tile>("SkyBox_Back", f, e, h, g, Tile::Wall);
    for (auto& face : tiles) {
        face->planarMapping();
    }
    for (auto& face : tiles) {
        face->storeVertices();
    }
}

SkyBox::~SkyBox()
{
    if (single == this) {
        single = nullptr;
    }
}

// Section 5: the sky zone and one material index per face, in slot order.
// Errors reach the loader.
void SkyBox::readFrom(DataInputStream& in)
{
    skyZone = in.readInt();
    for (auto& face : tiles) {
        face->material = in.readInt();
    }
}

void SkyBox::markZoneVisible(int32_t zoneId)
{
    if (zoneId == skyZone) {
        visible = true;
    }
}
