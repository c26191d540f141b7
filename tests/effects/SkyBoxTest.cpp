#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <string>

#include "ByteFile.h"
#include "effects/SkyBox.h"
#include "world/DataInputStream.h"

namespace {

class SkyBoxTest : public testing::Test {
protected:
    void SetUp() override { sky = SkyBox::instance(); }
    void TearDown() override { delete sky; }
    SkyBox* sky = nullptr;
};

struct Face {
    const char* name;
    int type;
    float corners[4][3];
    // The plane of corners 0, 3, 1: (c3 - c0) x (c1 - c0), normalised, and
    // d = -(c0 . normal); worked out by hand from the corner table.
    float normal[3];
    float d;
};

constexpr float h = 256.0f;
const Face faces[SkyBox::Faces] = {
    {"SkyBox_Left", 2, {{-h, h, -h}, {-h, h, h}, {-h, -h, h}, {-h, -h, -h}}, {-1, 0, 0}, -256},
    {"SkyBox_Front", 2, {{-h, h, h}, {h, h, h}, {h, -h, h}, {-h, -h, h}}, {0, 0, 1}, -256},
    {"SkyBox_Down", 1, {{-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}}, {0, -1, 0}, -256},
    {"SkyBox_Top", 1, {{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}, {0, 1, 0}, -256},
    {"SkyBox_Right", 2, {{h, h, h}, {h, h, -h}, {h, -h, -h}, {h, -h, h}}, {1, 0, 0}, -256},
    {"SkyBox_Back", 2, {{h, h, -h}, {-h, h, -h}, {-h, -h, -h}, {h, -h, -h}}, {0, 0, -1}, -256},
};

// Every face lies in its own plane of the cube (Left in x = -256, ...), with
// the normal pointing out of the cube, so the eye at the centre is on the
// back side of each: every face is seen from the inside.
TEST_F(SkyBoxTest, SixFacesInTableOrderAllSeenFromTheCentre)
{
    for (int slot = 0; slot < SkyBox::Faces; ++slot) {
        const Face& f = faces[slot];
        SCOPED_TRACE(f.name);
        const Tile& tile = sky->tile(slot);
        EXPECT_STREQ(tile.name, f.name);
        EXPECT_EQ(tile.type, f.type);
        EXPECT_EQ(tile.zoneId, 0);
        EXPECT_EQ(tile.targetZoneId, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tile.vertices[size_t(i)].x, f.corners[i][0]) << "corner " << i;
            EXPECT_EQ(tile.vertices[size_t(i)].y, f.corners[i][1]) << "corner " << i;
            EXPECT_EQ(tile.vertices[size_t(i)].z, f.corners[i][2]) << "corner " << i;
        }
        EXPECT_FLOAT_EQ(tile.normal.x, f.normal[0]);
        EXPECT_FLOAT_EQ(tile.normal.y, f.normal[1]);
        EXPECT_FLOAT_EQ(tile.normal.z, f.normal[2]);
        EXPECT_FLOAT_EQ(tile.d, f.d);
        EXPECT_EQ(tile.classify(Vec(0, 0, 0)), Plane::Back);
        EXPECT_EQ(tile.classify(Vec(f.normal[0] * 300, f.normal[1] * 300, f.normal[2] * 300)), Plane::Front);
    }
}

// Planar mapping spans each face once: corner 0 at (0, 0), corner 1 at
// u = 1, corner 2 at (1, -1), corner 3 at v = -1 (texel row = -v * height),
// and the stored model corners are the mapped ones, the closing copy too.
TEST_F(SkyBoxTest, PlanarMappingGivesEveryFaceUZeroToOneAndVMinusOneToZero)
{
    const float u[4] = {0, 1, 1, 0};
    const float v[4] = {0, 0, -1, -1};
    for (int slot = 0; slot < SkyBox::Faces; ++slot) {
        SCOPED_TRACE(faces[slot].name);
        const Tile& tile = sky->tile(slot);
        for (size_t i = 0; i < 5; ++i) {
            const size_t corner = i % 4;
            EXPECT_NEAR(tile.vertices[i].u, u[corner], 1e-6f) << "corner " << i;
            EXPECT_NEAR(tile.vertices[i].v, v[corner], 1e-6f) << "corner " << i;
            EXPECT_EQ(tile.viewVertices[i].u, tile.vertices[i].u);
            EXPECT_EQ(tile.viewVertices[i].v, tile.vertices[i].v);
            EXPECT_EQ(tile.viewVertices[i].x, tile.vertices[i].x);
        }
    }
}

TEST_F(SkyBoxTest, ReadFromTakesTheSkyZoneAndOneMaterialPerFaceInSlotOrder)
{
    ByteFile file;
    file.int32(17);
    for (int32_t m = 0; m < 6; ++m) {
        file.int32(30 + m);
    }
    file.int32(-1);
    const std::string path = file.write();
    DataInputStream in(path.c_str());
    sky->readFrom(in);
    EXPECT_EQ(in.position(), 28);
    EXPECT_EQ(sky->skyZone, 17);
    for (int slot = 0; slot < SkyBox::Faces; ++slot) {
        EXPECT_EQ(sky->tile(slot).material, 30 + slot) << faces[slot].name;
    }
}

TEST_F(SkyBoxTest, ReadFromLetsAShortReadThrough)
{
    ByteFile file;
    file.int32(17).int32(1).int32(2);
    const std::string path = file.write();
    DataInputStream in(path.c_str());
    EXPECT_THROW(sky->readFrom(in), std::exception);
}

TEST_F(SkyBoxTest, OnlyTheSkyZoneMarksTheSkyVisibleUntilCleared)
{
    sky->skyZone = 4;
    EXPECT_FALSE(sky->isVisible());
    sky->markZoneVisible(3);
    EXPECT_FALSE(sky->isVisible());
    sky->markZoneVisible(4);
    EXPECT_TRUE(sky->isVisible());
    sky->markZoneVisible(5);
    EXPECT_TRUE(sky->isVisible());
    sky->clearVisible();
    EXPECT_FALSE(sky->isVisible());
}

TEST_F(SkyBoxTest, NewSkyHasZoneZeroAndTheInstanceIsRenewedAfterDeletion)
{
    EXPECT_EQ(sky->skyZone, 0);
    EXPECT_EQ(SkyBox::instance(), sky);
    sky->skyZone = 9;
    delete sky;
    sky = SkyBox::instance();
    EXPECT_EQ(sky->skyZone, 0);
}

}  // namespace
