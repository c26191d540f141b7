// Worlds at and past each bound a legal world file can push: each is loaded
// (light bake included) and drawn for a few frames in a child process whose
// address space is held to the guaranteed 1.5 GB and whose processor time to
// 60 s, and is either drawn within them or refused with its one line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <new>
#include <string>

#include "engine/Canvas3D.h"
#include "engine/Engine.h"
#include "lighting/SurfaceCache.h"
#include "platform/Clock.h"
#include "support/LimitWorlds.h"
#include "support/TestWorlds.h"
#include "world/Limits.h"
#include "worldfile/WorldWriter.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

constexpr rlim_t guaranteedBytes = rlim_t(1536) << 20;
constexpr rlim_t guaranteedSeconds = 60;
constexpr int framesDrawn = 1;

// The child's exit codes.
enum ChildExit { Drawn = 0, Refused = 10, OutOfMemory = 20 };

// What the child saw of its frames, printed as one line on stderr.
struct Frames {
    int visits = -1;
    long long entries = -1;
    long long listed = -1;
    long long particles = -1;
    int surfaces = -1;
};

Frames parseFrames(const std::string& text)
{
    Frames frames;
    const size_t at = text.find("frames: ");
    if (at != std::string::npos) {
        std::sscanf(text.c_str() + at, "frames: visits %d entries %lld listed %lld particles %lld surfaces %d",
                    &frames.visits, &frames.entries, &frames.listed, &frames.particles, &frames.surfaces);
    }
    return frames;
}

// In the child: the window program's load and frames on one thread.
int loadAndDraw(const std::string& path)
{
    try {
        platform::ScopedVirtualClock clock;
        Canvas3D* canvas = Canvas3D::instance();
        canvas->engine->setThreads(1);
        if (!canvas->loadWorld(path.c_str())) {
            return Refused;
        }
        if (!canvas->setViewport(Canvas3D::FrameWidth, Canvas3D::FrameHeight)) {
            return OutOfMemory;
        }
        for (int frame = 0; frame < framesDrawn; ++frame) {
            clock->advance(10);
            canvas->renderFrame();
        }
        const Engine& engine = *canvas->engine;
        std::fprintf(stderr, "frames: visits %d entries %lld listed %lld particles %lld surfaces %d\n",
                     engine.getZoneVisits(), static_cast<long long>(engine.getTileEntries()),
                     static_cast<long long>(engine.visibleTiles.size()),
                     static_cast<long long>(engine.visibleParticles.size()), engine.surfaceCache->getLiveCount());
        return Drawn;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

struct ChildRun {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string stderrText;
    double cpuSeconds = 0;
    long peakKilobytes = 0;
};

// Runs loadAndDraw in a fork with its stderr in a pipe and stdout dropped.
// extraBytes > 0 limits the address space to what the child already maps
// plus that much instead of the guarantee.
ChildRun runInChild(const std::string& path, rlim_t extraBytes = 0)
{
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        rlimit cpu{guaranteedSeconds, guaranteedSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!addressSanitizer) {
            rlim_t bytes = guaranteedBytes;
            if (extraBytes > 0) {
                long pages = 0;
                if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                    if (std::fscanf(statm, "%ld", &pages) != 1) {
                        pages = 0;
                    }
                    std::fclose(statm);
                }
                bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + extraBytes;
            }
            rlimit space{bytes, bytes};
            setrlimit(RLIMIT_AS, &space);
        }
        _exit(loadAndDraw(path));
    }
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        run.stderrText.append(buffer, size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.exited = WIFEXITED(status);
    run.code = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

struct LimitCase {
    const char* name;
    std::function<io::WorldDescription()> world;
    // Empty: the world is drawn; otherwise the refusal line holds this.
    const char* refusal;
    std::function<void(const Frames&)> check;
    // Takes most of the guarantee's memory: run only where the address
    // space is limited, so it cannot take a sanitizer build's machine.
    bool heavy = false;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

void noCheck(const Frames&) {}

int countLines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

class WorldLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(WorldLimits, LoadsAndDrawsWithinTheGuaranteeOrIsRefusedInOneLine)
{
    const LimitCase& c = GetParam();
    if (c.heavy && addressSanitizer) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
    }
    const std::string path = testworld::writeTemp(c.world(), std::string(c.name) + ".dat");
    const ChildRun run = runInChild(path);
    std::remove(path.c_str());
    std::printf("%s: %.2f s of processor time, %ld MB at most\n", c.name, run.cpuSeconds, run.peakKilobytes / 1024);
    if (addressSanitizer) {
        std::printf("address sanitizer: address space not limited\n");
    }
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.stderrText;
    if (*c.refusal == '\0') {
        ASSERT_EQ(run.code, Drawn) << run.stderrText;
        EXPECT_EQ(run.stderrText.find("refused"), std::string::npos) << run.stderrText;
        c.check(parseFrames(run.stderrText));
        return;
    }
    ASSERT_EQ(run.code, Refused) << run.stderrText;
    EXPECT_EQ(countLines(run.stderrText), 1) << run.stderrText;
    EXPECT_EQ(run.stderrText.rfind("corvane: world refused: ", 0), 0u) << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.refusal), std::string::npos) << run.stderrText;
}

// Evaluations of the walls' 64 x 64 textures: 5 x 5 samples each.
constexpr int32_t boundWalls = 1024;
constexpr int32_t lightsAtTheBound = int32_t(maxLightEvaluations / (25 * boundWalls));

INSTANTIATE_TEST_SUITE_P(
    Bounds, WorldLimits,
    testing::Values(
        // 12 tiles a visit: the visits run out before the tile entries.
        LimitCase{"PortalsSeeingThemselvesMeetTheVisitCap", [] { return limitworld::selfSeeingPortals(10, false); }, "",
                  [](const Frames& f) {
                      EXPECT_EQ(f.visits, Engine::MaxZoneVisits);
                      EXPECT_LT(f.entries, (long long)Engine::MaxTileEntries);
                  }},
        // 102 tiles a visit: the tile entries run out first.
        LimitCase{"PortalsSeeingThemselvesMeetTheTileBudget", [] { return limitworld::selfSeeingPortals(100, false); }, "",
                  [](const Frames& f) {
                      EXPECT_LT(f.visits, Engine::MaxZoneVisits);
                      EXPECT_GE(f.entries, (long long)Engine::MaxTileEntries);
                      EXPECT_LT(f.entries, (long long)Engine::MaxTileEntries + 102);
                      EXPECT_LE(f.listed, f.entries);
                  }},
        LimitCase{"LightsAtTheBakeBound",
                  [] { return limitworld::manyLights(boundWalls, lightsAtTheBound, false); }, "", noCheck},
        LimitCase{"LightsPastTheBakeBound",
                  [] { return limitworld::manyLights(boundWalls, lightsAtTheBound + 1, false); },
                  "light evaluations (lights of a zone times the light samples of its tiles), more than the 1073741824",
                  noCheck},
        LimitCase{"LightsReachingEveryWall", [] { return limitworld::manyLights(64, 400, true); }, "", noCheck},
        // 512 light maps of 256 KiB fill their budget, 1000 lit surfaces of
        // 1 MiB the cache: the most memory tiles can take, all within 1.5 GB.
        LimitCase{"TileTexturesAtTheBound", [] { return limitworld::largeTextures(1024, maxTileTextureSize); }, "",
                  [](const Frames& f) { EXPECT_EQ(f.surfaces, SurfaceCache::Slots); }, true},
        LimitCase{"TileTexturesPastTheBound", [] { return limitworld::largeTextures(2, maxTileTextureSize + 1); },
                  "zones section: tile 0 of zone 1 shows texture 0 of 513 x 513 texels, more than the 512 x 512",
                  noCheck},
        LimitCase{"ParticlesAtTheBound", [] { return limitworld::manySystems(int32_t(maxParticles), 3); }, "",
                  [](const Frames& f) { EXPECT_EQ(f.particles, maxParticles); }},
        LimitCase{"ParticlesPastTheBound", [] { return limitworld::manySystems(int32_t(maxParticles) + 1, 3); },
                  "particles section: system 256 at byte", noCheck},
        // Ten particles a system: the 26th system passes the bound.
        LimitCase{"FountainsPastTheBound", [] { return limitworld::manySystems(26, 4); },
                  "system 25 at byte", noCheck}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Memory that runs out while the world is read fails the load with one line
// and no abort: the child gets only a little more address space than it has.
TEST(WorldLimits, RunningOutOfMemoryWhileLoadingFailsTheLoad)
{
    if (addressSanitizer) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
    }
    const std::string path = testworld::writeTemp(limitworld::selfSeeingPortals(40000), "memory.dat");
    const ChildRun run = runInChild(path, rlim_t(16) << 20);
    std::remove(path.c_str());
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.stderrText;
    EXPECT_EQ(run.code, Refused) << run.stderrText;
    EXPECT_EQ(countLines(run.stderrText), 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("out of memory"), std::string::npos) << run.stderrText;
}

}  // namespace
