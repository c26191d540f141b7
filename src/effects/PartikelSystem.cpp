#include "effects/PartikelSystem.h"

#include "effects/Random.h"
#include "effects/Sprite.h"
#include "geometry/Matrix.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"

#include <string>

namespace {

// What an emitter type makes: count particles at the origin, each with the
// same motion and timing except the delay, delay + delayStep * k for particle
// k, and, for type 4, a random lifetime.
struct Emitter {
    int32_t count = 0;
    bool randomVelocity = false;
    Vec velocity{};  // the fixed velocity, or the low corner of the random box
    Vec velocityMax{};
    float speed = 0.0f;
    Vec gravity{};
    bool pixelSized = false;
    bool halfScale = false;
    uint32_t lifetime = 0;  // 0: endless
    bool randomLifetime = false;
    uint32_t delay = 0;
    uint32_t delayStep = 0;
    uint32_t frameInterval = 0;
    bool fadeOut = false;
};

// Types 2 .. 7; every other type makes nothing. Type 5's velocity is (0, 1, 0)
// normalised and scaled by 2.
const Emitter emitters[] = {
    {.count = 1, .velocity = {5, 5, 0}, .gravity = {0, 0.1f, 0}, .lifetime = 10000},
    {.count = 1, .frameInterval = 50},
    {.count = 10,
     .randomVelocity = true,
     .velocity = {-5, 80, -5},
     .velocityMax = {5, 100, 5},
     .speed = 10.0f,
     .gravity = {0, 0.4f, 0},
     .pixelSized = true,
     .randomLifetime = true},
    {.count = 3, .velocity = {0, 2, 0}, .halfScale = true, .lifetime = 500, .delayStep = 250, .fadeOut = true},
    {.count = 5,
     .randomVelocity = true,
     .velocity = {-5, 0, -5},
     .velocityMax = {5, 1, 5},
     .speed = 1.5f,
     .lifetime = 10000,
     .delayStep = 2000,
     .fadeOut = true},
    {.count = 1, .delay = 10000, .frameInterval = 100},
};
constexpr int32_t firstEmitterType = 2;
constexpr int32_t lastEmitterType = 7;

const Emitter* emitterFor(int32_t type)
{
    if (type < firstEmitterType || type > lastEmitterType) {
        return nullptr;
    }
    return &emitters[type - firstEmitterType];
}

}  // namespace

// One particle-system record: zone, type, origin, sprite indices. Only the
// first MaxSprites indices are kept; the rest are consumed so the stream
// stays in step. A count that is negative, absurd or larger than the rest of
// the file can hold fails like a read past the end.
void PartikelSystem::readFrom(DataInputStream& in)
{
    zoneId = in.readInt();
    type = in.readInt();
    const auto field = [this](const char* axis) {
        return [this, axis] {
            return "particles section: system of zone " + std::to_string(zoneId) + ", origin " + axis;
        };
    };
    const float x = readWorldDouble(in, field("x"));
    const float y = readWorldDouble(in, field("y"));
    const float z = readWorldDouble(in, field("z"));
    origin.set(x, y, z);
    const int32_t indexCount = in.readInt();
    if (indexCount > maxRecordCount && in.canHold(int64_t(indexCount) * 4)) {
        failPastRecordLimit(in, "particles section: system of zone " + std::to_string(zoneId), indexCount, 4,
                            "sprite indices", "a system");
    }
    if (indexCount < 0 || indexCount > maxRecordCount || !in.canHold(int64_t(indexCount) * 4)) {
        failAsEndOfFile(in, "particle system with " + std::to_string(indexCount) + " sprite indices");
    }
    spriteCount = indexCount < MaxSprites ? indexCount : MaxSprites;
    for (int32_t k = 0; k < spriteCount; ++k) {
        spriteIndices[k] = in.readInt();
    }
    in.skipBytes(int64_t(indexCount - spriteCount) * 4);
}

int32_t PartikelSystem::particlesOfType(int32_t type)
{
    const Emitter* emitter = emitterFor(type);
    return emitter ? emitter->count : 0;
}

// Runs the emitter of type, then gives every particle the frames named by
// spriteIndices; the last sprite found sets the particle's size.
void PartikelSystem::create(const std::vector<std::unique_ptr<Sprite>>& sprites)
{
    emit();
    for (const auto& particle : particles) {
        for (int32_t k = 0; k < spriteCount; ++k) {
            const int32_t index = spriteIndices[k];
            // An index outside the sprite list names nothing: that frame is skipped.
            if (index < 0 || size_t(index) >= sprites.size()) {
                continue;
            }
            Sprite* sprite = sprites[size_t(index)].get();
            particle->setSize(float(sprite->width), float(sprite->height));
            particle->addFrame(sprite);
        }
    }
}

// The particles of the emitter table, in index order k. The order of the
// calls matters: initRandom and the random lifetime draw from the one
// generator, velocity first.
void PartikelSystem::emit()
{
    const Emitter* emitter = emitterFor(type);
    if (!emitter) {
        count = 0;
        return;
    }
    count = emitter->count;
    for (int32_t k = 0; k < count; ++k) {
        auto particle = std::make_unique<Partikel>(0);
        if (emitter->pixelSized) {
            particle->setScaled(false);
        }
        if (emitter->halfScale) {
            particle->setScaled(true);
            particle->setHalfScale();
        }
        if (emitter->randomVelocity) {
            particle->initRandom(origin, emitter->velocity, emitter->velocityMax, emitter->speed,
                                 emitter->gravity);
        } else {
            particle->initFixed(origin, emitter->velocity, emitter->gravity);
        }
        if (emitter->fadeOut) {
            particle->setFadeOut();
        }
        const uint32_t lifetime =
            emitter->randomLifetime ? uint32_t(Random::instance()->next() % 5000) : emitter->lifetime;
        particle->setDelay(emitter->delay + emitter->delayStep * uint32_t(k))
            .setLifetime(lifetime)
            .setFrameInterval(emitter->frameInterval);
        particles.push_back(std::move(particle));
    }
}

void PartikelSystem::update()
{
    for (const auto& particle : particles) {
        particle->update();
    }
}

void PartikelSystem::transform(const Matrix& translate, const Matrix& rotate)
{
    for (const auto& particle : particles) {
        particle->transform(translate, rotate);
    }
}

void PartikelSystem::project(float focal)
{
    for (const auto& particle : particles) {
        particle->project(focal);
    }
}
