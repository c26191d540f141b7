#include "engine/Engine.h"

#include <cstdio>

#include "effects/PartikelManager.h"
#include "effects/SkyBox.h"
#include "engine/Camera.h"
#include "engine/EngineIO.h"
#include "engine/Map.h"
#include "geometry/TArc.h"
#include "lighting/LightManager.h"
#include "lighting/SurfaceCache.h"
#include "platform/WorkerPool.h"
#include "render/Renderer.h"
#include "render/Text.h"
#include "visibility/Frustum.h"
#include "world/AnimationManager.h"

namespace {
Engine* theEngine = nullptr;

// Action codes of the key table.
constexpr int32_t ActionBackward = 1;
constexpr int32_t ActionForward = 2;
constexpr int32_t ActionLeft = 3;
constexpr int32_t ActionRight = 4;
constexpr int32_t ActionRise = 5;
constexpr int32_t ActionSink = 6;
constexpr int32_t ActionStatistics = 21;
constexpr int32_t ActionF3 = 23;
constexpr int32_t ActionF7 = 27;

// A mode is set on key-down only when it is free, and cleared on key-up only
// when it still holds this key's value; auto-repeat thus changes nothing.
void switchMode(bool down, int32_t value, int32_t current, void (Camera::*set)(int32_t), Camera& camera)
{
    if (down && current == 0) {
        (camera.*set)(value);
    } else if (!down && current == value) {
        (camera.*set)(0);
    }
}
}  // namespace

Engine* Engine::instance()
{
    if (!theEngine) {
        theEngine = new Engine();
    }
    return theEngine;
}

Engine::Engine()
{
    map = Map::instance();
    camera = Camera::instance();
    io = EngineIO::instance();
    lightManager = LightManager::instance();
    skyBox = SkyBox::instance();
    animationManager = AnimationManager::instance();
    partikelManager = PartikelManager::instance();
    surfaceCache = SurfaceCache::instance();
    renderer = Renderer::instance();
    statsText = new Text();
    texts.push_back(statsText);
}

Engine::~Engine()
{
    delete map;
    delete camera;
    delete io;
    delete lightManager;
    delete viewFrustum;
    delete TArc::instance();
    delete skyBox;
    delete animationManager;
    delete partikelManager;
    delete surfaceCache;
    delete renderer;
    texts.clear();
    delete statsText;
    if (theEngine == this) {
        theEngine = nullptr;
    }
}

bool Engine::loadWorld(const char* path) { return io->loadWorld(path); }

void Engine::resolveAnimations() { map->resolveAnimations(); }

void Engine::initTileLighting() { map->initTileLighting(); }

void Engine::calcLightMap() { map->calcLightMap(); }

// The one pool of the engine, lent to the renderer's back end and to the
// bake; the old one is taken back from both before it goes.
void Engine::setThreads(int32_t count)
{
    renderer->setWorkers(nullptr);
    map->bake.setWorkers(nullptr);
    workers = std::make_unique<WorkerPool>(count);
    renderer->setWorkers(workers.get());
    map->bake.setWorkers(workers.get());
}

bool Engine::setViewport(int32_t viewWidth, int32_t viewHeight, uint8_t* pixels, int32_t pitch)
{
    if (!renderer->setViewport(viewWidth, viewHeight, pixels, pitch)) {
        return false;
    }
    // A second viewport replaces the first frustum.
    delete viewFrustum;
    viewFrustum = new Frustum(viewWidth, viewHeight);
    width = viewWidth;
    height = viewHeight;
    ready = true;
    return true;
}

void Engine::buildViewMatrices()
{
    viewDirection.assign(camera->getDirection());
    viewOffset.assign(camera->getPosition());
    const int heading = viewDirection.heading();
    viewTranslation.identity();
    viewRotation.identity();
    viewOffset.scale(-1.0f);
    viewTranslation.setTranslation(viewOffset);
    viewRotation.setRotationY(360 - heading);
}

void Engine::renderFrame()
{
    // Before the viewport exists nothing happens, not even the camera.
    if (!ready) {
        return;
    }
    camera->update();
    busy = true;
    timer.start();
    buildViewMatrices();
    skyBox->clearVisible();
    visibleTiles.clear();
    mappedWhenSeen.clear();
    ++frameCount;
    visibleParticles.clear();
    traverseZone(camera->getZone(), viewFrustum);
    animate();
    if (skyBox->isVisible()) {
        drawSkyBox();
    }
    // The world is drawn over the sky whatever the sky's depth.
    renderer->clearDepth();
    drawTiles();
    drawParticles(camera->getZone(), viewFrustum);
    if (statsVisible) {
        drawStatistics();
    }
    renderer->flush();
    busy = false;
}

void Engine::drawStatistics()
{
    // The rate is the reciprocal of this frame's render time, not the rate
    // at which frames are shown.
    const double rate = 1.0 / timer.elapsed();
    char line[512];
    std::snprintf(line, sizeof line, "Frames=%.1lf, Tiles=%d, Surfaces=%d", rate, int(visibleTiles.size()),
                  surfaceCache->getLiveCount());
    statsText->setText(line);
    renderer->drawTexts(texts);
}

bool Engine::handleAction(bool down, int32_t action)
{
    if (!ready || busy) {
        return false;
    }
    switch (action) {
    case ActionBackward:
        switchMode(down, Camera::Backward, camera->getWalkMode(), &Camera::setWalkMode, *camera);
        return false;
    case ActionForward:
        switchMode(down, Camera::Forward, camera->getWalkMode(), &Camera::setWalkMode, *camera);
        return false;
    case ActionLeft:
        switchMode(down, Camera::TurnLeft, camera->getTurnMode(), &Camera::setTurnMode, *camera);
        return false;
    case ActionRight:
        switchMode(down, Camera::TurnRight, camera->getTurnMode(), &Camera::setTurnMode, *camera);
        return false;
    case ActionRise:
        switchMode(down, Camera::Rise, camera->getVerticalMode(), &Camera::setVerticalMode, *camera);
        return false;
    case ActionSink:
        switchMode(down, Camera::Sink, camera->getVerticalMode(), &Camera::setVerticalMode, *camera);
        return false;
    default:
        break;
    }
    if (!down) {
        return false;
    }
    if (action == ActionStatistics) {
        statsVisible = !statsVisible;
        return true;
    }
    // F3..F7 change nothing (lighting is fixed at load) but show a frame at once.
    return action >= ActionF3 && action <= ActionF7;
}
