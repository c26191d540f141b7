#pragma once

#include <cstdint>

#include "geometry/Vec.h"

class DataInputStream;
class Tile;
class Zone;

// The viewer: eye position, horizontal view direction, the zone the eye is
// in, and the movement the keys have switched on. Collision, portal crossing
// and floor following are tested in camera space, against the corners the
// last frame's traversal left in the tiles.
class Camera {
public:
    static constexpr int32_t Forward = 1;
    static constexpr int32_t Backward = 2;
    static constexpr int32_t Rise = 7;
    static constexpr int32_t Sink = 8;
    static constexpr int32_t TurnLeft = 9;
    static constexpr int32_t TurnRight = 10;

    static Camera* instance();
    virtual ~Camera();

    void readFrom(DataInputStream& in);
    const Vec& getPosition() const { return position; }
    const Vec& getDirection() const { return direction; }
    int32_t getZone() const { return zone; }

    void setWalkMode(int32_t mode);
    int32_t getWalkMode() const { return walkMode; }
    void setVerticalMode(int32_t mode);
    int32_t getVerticalMode() const { return verticalMode; }
    void setTurnMode(int32_t mode);
    int32_t getTurnMode() const { return turnMode; }

    // Walk, then turn, then rise or sink, once.
    void update();
    // Turns by whole turn steps at once, right for positive steps, left for
    // negative ones (the mouse turns the view this way).
    void turn(int32_t steps);

    int32_t walkMode = 0;
    int32_t verticalMode = 0;
    int32_t turnMode = 0;
    Vec position;
    Vec direction{-1.0f, 0.0f, 0.0f};
    Vec candidate;
    Vec step;
    float probeDistance = 30.0f;
    float triggerDistance = 200.0f;
    float stepSize = 20.0f;
    int32_t turnStep = 2;
    int32_t zone = 2;
    // No frame renders before a world is loaded; 50 is a sensible eye height
    // for a camera that was never read.
    int32_t eyeHeight = 50;
    int32_t bobPhase = 0;
    float bobOffset = 0.0f;

private:
    Camera() = default;
    void moveForward();
    void moveBackward();
    void walk(float sign);
    bool collide(float sign);
    void triggerDoor(const Tile& wall);
    void followFloor();
    void headBob();
    void turnLeft();
    void turnRight();
    void rise();
    void sink();
};
