/*
 * Tick-driven life cycle on top of a billboard: update() asks stepState() for the phase and moves,
 * respawns or retires the particle accordingly, while drawing reads fadeProgress() and nextFrame()
 * separately.
 */
#pragma once

#include <cstdint>

#include "effects/Object2D.h"

class Sprite;

// One billboard of a particle system: waits, lives, waits again (or dies for
// good when one-shot). Timing runs on the tick count, motion on updates.
class Partikel : public Object2D {
public:
    static constexpr int MaxFrames = 50;
    // Stored states; stepState() also returns 2 and 3 for a single call, and these never enter
    // state.
    static constexpr int32_t Waiting = 0;
    static constexpr int32_t Alive = 1;
    static constexpr int32_t Dead = 4;

    explicit Partikel(int32_t oneShot);
    ~Partikel() override = default;

    void initFixed(const Vec& start, const Vec& velocity, const Vec& gravity);
    void initRandom(const Vec& start, const Vec& velocityMin, const Vec& velocityMax, float speed,
                    const Vec& gravity);
    void randomizeVelocity();
    // 0 waiting, 1 alive, 2 expired, 3 born, 4 dead.
    int32_t stepState();
    void update();
    double fadeProgress();
    void nextFrame();

    Partikel& setLifetime(uint32_t milliseconds);
    Partikel& setDelay(uint32_t milliseconds);
    Partikel& setFrameInterval(uint32_t milliseconds);
    Partikel& setFadeOut();
    bool isAlive() const { return state == Alive; }
    void addFrame(Sprite* sprite);

    bool fadeOut = false;
    Sprite* currentFrame = nullptr;
    Vec start;
    Vec velocity;
    Vec velocityMin;
    Vec velocityMax;
    // Subtracted, so positive y pulls down: 0.1 at t = 10 lowers the particle by 5.
    Vec gravity;
    float age = 0.0f;
    bool randomVelocity = false;
    float speed = 0.0f;
    uint32_t lifetime = 0;
    uint32_t lifeStart = 0;
    // Compared with a strict >, so even 0 waits until the tick count changes.
    uint32_t delay = 0;
    uint32_t phaseStart = 0;
    uint32_t frameInterval = 0;
    uint32_t frameTick = 0;
    int32_t state = Waiting;
    int32_t oneShot = 0;
    int32_t frameCount = 0;
    // Not owned: the sprites must outlive the particle.
    Sprite* frames[MaxFrames] = {};
    int32_t frameIndex = 0;
};
