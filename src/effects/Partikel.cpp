#include "effects/Partikel.h"

#include "effects/Random.h"
#include "platform/Clock.h"

namespace {

// One component of a random velocity: r % trunc(max - min) + min, in whole
// steps from min. A range that truncates to 0 takes min (no remainder by
// zero), and so does a range no int can hold, which only a non-finite or
// absurd box could give.
float randomComponent(int r, float min, float max)
{
    const float range = max - min;
    if (!(range > -2147483648.0f && range < 2147483648.0f)) {
        return min;
    }
    const int steps = int(range);
    if (steps == 0) {
        return min;
    }
    return float(r % steps) + min;
}

}  // namespace

Partikel::Partikel(int32_t oneShot) : oneShot(oneShot) {}

void Partikel::initFixed(const Vec& startPoint, const Vec& fixedVelocity, const Vec& constantGravity)
{
    start.assign(startPoint);
    position.assign(startPoint);
    randomVelocity = false;
    velocity.assign(fixedVelocity);
    gravity.assign(constantGravity);
}

void Partikel::initRandom(const Vec& startPoint, const Vec& boxMin, const Vec& boxMax, float length,
                          const Vec& constantGravity)
{
    start.assign(startPoint);
    position.assign(startPoint);
    velocityMin.assign(boxMin);
    velocityMax.assign(boxMax);
    speed = length;
    randomVelocity = true;
    randomizeVelocity();
    gravity.assign(constantGravity);
}

// A direction drawn from the box, one draw per component in the order x, y,
// z (a draw is taken even where the range is 0), then scaled to speed.
void Partikel::randomizeVelocity()
{
    Random& random = *Random::instance();
    const float x = randomComponent(random.next(), velocityMin.x, velocityMax.x);
    const float y = randomComponent(random.next(), velocityMin.y, velocityMax.y);
    const float z = randomComponent(random.next(), velocityMin.z, velocityMax.z);
    velocity.set(x, y, z);
    velocity.normalize();
    velocity.scale(speed);
}

// Waiting -> alive after delay, alive -> waiting after lifetime (0: never).
// All differences are unsigned 32-bit, so a wrapping tick count carries on;
// a stored tick of 0 means "not started" and takes the current tick.
int32_t Partikel::stepState()
{
    if (state == Dead) {
        return 4;
    }
    const uint32_t now = platform::tickCount();
    if (phaseStart == 0) {
        phaseStart = now;
    }
    if (state == Waiting && now - phaseStart > delay) {
        lifeStart = now;
        state = Alive;
        return 3;
    }
    if (lifetime == 0) {
        return state;
    }
    if (lifeStart == 0) {
        lifeStart = now;
    }
    if (state == Alive && now - lifeStart > lifetime) {
        phaseStart = now;
        state = Waiting;
        return 2;
    }
    return state;
}

// Motion counts updates, not milliseconds: the first alive update is at
// start, then start + v*t - g*t*t*0.5.
void Partikel::update()
{
    switch (stepState()) {
    case 1: {
        const float t = age;
        age = t + 1.0f;
        position.x = start.x + velocity.x * t - gravity.x * t * t * 0.5f;
        position.y = start.y + velocity.y * t - gravity.y * t * t * 0.5f;
        position.z = start.z + velocity.z * t - gravity.z * t * t * 0.5f;
        break;
    }
    case 2:
        if (oneShot == 1) {
            state = Dead;
        }
        break;
    case 3:
        position.assign(start);
        if (randomVelocity) {
            randomizeVelocity();
        }
        age = 0.0f;
        break;
    default:
        break;
    }
}

// Share of the lifetime that has passed; raw, so it can pass 1 when the
// particle is drawn just after its life ran out (the sprite mapper clamps).
double Partikel::fadeProgress()
{
    if (lifetime == 0) {
        return 0.0;
    }
    const uint32_t now = platform::tickCount();
    if (lifeStart == 0) {
        lifeStart = now;
    }
    return double(now - lifeStart) / double(lifetime);
}

// One step of the animation per draw, at most one per frameInterval + 1 ms.
void Partikel::nextFrame()
{
    if (frameCount > 1) {
        const uint32_t now = platform::tickCount();
        if (frameTick == 0) {
            frameTick = now;
        }
        if (now - frameTick > frameInterval) {
            frameIndex += 1;
            frameTick = now;
            if (frameIndex >= frameCount) {
                frameIndex = 0;
            }
        }
    }
    currentFrame = frames[frameIndex];
}

Partikel& Partikel::setLifetime(uint32_t milliseconds)
{
    lifetime = milliseconds;
    return *this;
}

Partikel& Partikel::setDelay(uint32_t milliseconds)
{
    delay = milliseconds;
    return *this;
}

Partikel& Partikel::setFrameInterval(uint32_t milliseconds)
{
    frameInterval = milliseconds;
    return *this;
}

Partikel& Partikel::setFadeOut()
{
    fadeOut = true;
    return *this;
}

// The frame list is fixed-size: frames beyond MaxFrames are ignored.
void Partikel::addFrame(Sprite* sprite)
{
    if (frameCount >= MaxFrames) {
        return;
    }
    frames[frameCount] = sprite;
    frameCount += 1;
    currentFrame = frames[0];
}
