#include "engine/Camera.h"

#include <cmath>

#include "engine/Map.h"
#include "geometry/TArc.h"
#include "world/AnimationManager.h"
#include "world/DataInputStream.h"
#include "world/Limits.h"

namespace {
Camera* theCamera = nullptr;

Vec readVec(DataInputStream& in, const char* name)
{
    const auto field = [name](const char* axis) {
        return [name, axis] { return std::string("camera section: ") + name + " " + axis; };
    };
    const float x = readWorldDouble(in, field("x"));
    const float y = readWorldDouble(in, field("y"));
    const float z = readWorldDouble(in, field("z"));
    return Vec(x, y, z);
}
}  // namespace

Camera* Camera::instance()
{
    if (!theCamera) {
        theCamera = new Camera();
    }
    return theCamera;
}

Camera::~Camera()
{
    if (theCamera == this) {
        theCamera = nullptr;
    }
}

void Camera::readFrom(DataInputStream& in)
{
    zone = in.readInt();
    eyeHeight = readWorldInt(in, [] { return std::string("camera section: eye height"); });
    position = readVec(in, "position");
    direction = readVec(in, "direction");
}

void Camera::setWalkMode(int32_t mode)
{
    if (mode == 0 || mode == Forward || mode == Backward) {
        walkMode = mode;
    }
}

void Camera::setVerticalMode(int32_t mode)
{
    if (mode == 0 || mode == Rise || mode == Sink) {
        verticalMode = mode;
    }
}

void Camera::setTurnMode(int32_t mode)
{
    if (mode == 0 || mode == TurnLeft || mode == TurnRight) {
        turnMode = mode;
    }
}

void Camera::update()
{
    // Walking first: its camera-space tests use the direction the last frame
    // was rendered with.
    if (walkMode == Forward) {
        moveForward();
    } else if (walkMode == Backward) {
        moveBackward();
    }
    if (turnMode == TurnLeft) {
        turnLeft();
    } else if (turnMode == TurnRight) {
        turnRight();
    }
    if (verticalMode == Rise) {
        rise();
    } else if (verticalMode == Sink) {
        sink();
    }
}

void Camera::moveForward() { walk(1.0f); }

void Camera::moveBackward() { walk(-1.0f); }

void Camera::walk(float sign)
{
    step.assign(direction);
    step.scale(sign * stepSize);
    candidate.assign(position);
    candidate.add(step);
    if (collide(sign)) {
        return;
    }
    position.assign(candidate);
    followFloor();
    if (sign > 0.0f) {
        headBob();
    }
}

void Camera::triggerDoor(const Tile& wall)
{
    AnimationManager* animations = AnimationManager::instance();
    Animation& door = animations->get(wall.animation)->trigger();
    // The link is followed one level only.
    if (door.linkedIndex != -1) {
        animations->get(door.linkedIndex)->trigger();
    }
}

bool Camera::collide(float sign)
{
    const Zone* here = Map::instance()->findZone(zone);
    if (!here) {
        return false;
    }
    // Camera space: the eye at the origin, the view along +z.
    const Vec eye(0.0f, 0.0f, 0.0f);
    const Vec wallProbe(0.0f, 0.0f, sign * probeDistance);
    const Vec portalProbe(0.0f, 0.0f, sign * stepSize);
    const Vec doorTrigger(0.0f, 0.0f, sign * triggerDistance);
    // The first decision in the zone's order ends the test: a wall listed
    // before a portal blocks, a portal listed before a wall lets the step through.
    for (const auto& tile : here->tiles) {
        if (tile->type == Tile::Wall) {
            // A door is triggered even when it is the wall that blocks the step.
            if (tile->animation != -1 && tile->intersectsSegment(eye, doorTrigger)) {
                triggerDoor(*tile);
            }
            if (tile->intersectsSegment(eye, wallProbe)) {
                return true;
            }
        } else if (tile->type == Tile::Portal && tile->intersectsSegment(eye, portalProbe)) {
            zone = tile->targetZone();
            return false;
        }
    }
    return false;
}

void Camera::followFloor()
{
    // From the eye without its head bob straight down for twice the eye height.
    const float eye = float(eyeHeight);
    const Vec top(0.0f, -bobOffset, 0.0f);
    const Vec bottom(0.0f, -bobOffset - 2.0f * eye, 0.0f);
    // The floors of the camera's zone in the order a walk over every tile of
    // every zone would meet them.
    for (Tile* tile : Map::instance()->floorsOf(zone)) {
        if (!tile->intersectsSegment(top, bottom)) {
            continue;
        }
        const float t = tile->getLastT();
        position.y += eye - 2.0f * eye * t;
        return;
    }
    // No floor within reach: no gravity, the eye keeps its height.
}

void Camera::headBob()
{
    position.y -= bobOffset;
    const float argument = float(bobPhase) * 0.314f;
    bobOffset = float(std::sin(double(argument)));
    position.y += bobOffset;
    // 21 steps: sin(0) to sin(6.28).
    if (++bobPhase > 20) {
        bobPhase = 0;
    }
}

void Camera::turn(int32_t steps)
{
    for (; steps > 0; --steps) {
        turnRight();
    }
    for (; steps < 0; ++steps) {
        turnLeft();
    }
}

void Camera::turnLeft() { direction.rotateY(TArc::instance()->wrap(-turnStep)); }

void Camera::turnRight() { direction.rotateY(TArc::instance()->wrap(turnStep)); }

void Camera::rise()
{
    candidate.assign(position);
    candidate.y += stepSize;
    position.assign(candidate);
}

void Camera::sink()
{
    candidate.assign(position);
    candidate.y -= stepSize;
    position.assign(candidate);
}
