#pragma once

#include <cstdint>

class AnimationManager;
class DataInputStream;
class Camera;
class LightManager;
class Map;
class MaterialManager;
class PartikelManager;
class SkyBox;
class TextMapper;

// Reads one world file into the engine's managers: the header, then eight
// sections in fixed order, each by the reader of the subsystem that owns it.
class EngineIO {
public:
    static constexpr int Magic = 721963;
    static constexpr int Version = 1;

    // Whether a file whose first four bytes read as this magic starts like
    // JSON (blanks, then "{"): the description the tools build worlds from.
    static bool startsLikeJson(int32_t magic);
    static constexpr const char* JsonHint = "this looks like a JSON description: build it with corvane-world build";

    static EngineIO* instance();
    virtual ~EngineIO();

    // True when the header matched and no error reached the loader. Prints the
    // engine's own messages ("EOF", "Fehler beim laden der Texturen") on stdout.
    bool loadWorld(const char* path);

    Map* map = nullptr;
    MaterialManager* materialManager = nullptr;
    Camera* camera = nullptr;
    LightManager* lightManager = nullptr;
    SkyBox* skyBox = nullptr;
    AnimationManager* animationManager = nullptr;
    PartikelManager* partikelManager = nullptr;
    TextMapper* textMapper = nullptr;

private:
    EngineIO();
    // What no section can check alone, once all are read: the tiles' textures
    // and the light bake's work. Refuses the world past either bound.
    void refuseOverLimits(DataInputStream& in) const;
};
