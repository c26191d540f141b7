// What the programs do with inputs made to break them: each run in a child
// process under limits of its own (address space and processor time, and a
// wall clock after which it is killed), so that a crash, a hang or runaway
// memory fails the row instead of the machine. Every input is made here by a
// small generator, none is committed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "support/TempFiles.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The latter is tested in
// an #if of its own because a preprocessor that lacks it cannot parse the call, not even behind a
// defined() in the same condition. The result decides which limits runLimited sets.
constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitized = true;
#else
constexpr bool addressSanitized = false;
#endif
#else
constexpr bool addressSanitized = false;
#endif

// The temporary stream closes at the end of the statement, so the file is complete before a child
// process reads it. Binary mode matters for the PNG bytes that also pass through here.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string repeated(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The brackets balance, nested(2) being "[[]]", so depth is the one thing wrong with the text. The
// rows expect the complaint at the 101st level: column 101 for bare brackets, but column 110 after
// the ten characters of {"zones": and a space, since the object itself is the first level and the
// 100th bracket the 101st.
std::string nested(size_t depth) { return repeated("[", depth) + repeated("]", depth); }

// An 8-bit RGB PNG of one colour, w x h, written by hand (stored blocks).
void writeOneColourPng(const std::string& path, uint32_t w, uint32_t h)
{
    // CRC-32 bit by bit, lowest bit first. 0u - (c & 1u) is all ones when the bit shifted out is
    // set and zero otherwise, so the polynomial is applied without a branch.
    auto crc = [](const std::string& data) {
        uint32_t c = 0xffffffffu;
        for (unsigned char byte : data) {
            c ^= byte;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG integers have their highest byte first: 4 becomes 00 00 00 04.
    auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        // The length counts the data alone, while the checksum covers the type as well; a reader
        // rejects the chunk if either differs.
        return be(uint32_t(data.size())) + type + data + be(crc(type + data));
    };
    std::string raw;
    for (uint32_t r = 0; r < h; ++r) {
        // Each row starts with its filter type, 0 for unfiltered, so a row takes 3 * w + 1 bytes:
        // 52 bytes in all for a 4 x 4 picture.
        raw += '\0';
        // This colour is #c86432 in hexadecimal, the key the legends in the table use. Change both
        // together, or those legends no longer match the picture.
        raw += repeated(std::string{char(200), char(100), char(50)}, w);
    }
    // zlib stream of stored blocks, with its Adler-32.
    std::string z = "\x78\x01";
    // A stored block holds at most 65535 bytes because its length field has 16 bits. The 256 x 256
    // picture has 256 * 769 = 196864 bytes and so takes four blocks, the last of 259. With no rows
    // there would be no final block, so h must be at least 1.
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // The first byte marks the last block with 1. The length follows, low byte first, and then
        // its complement: 52 bytes give 34 00 cb ff.
        z += char(at + n == raw.size() ? 1 : 0);
        z += char(n & 0xff);
        z += char(n >> 8);
        z += char(~n & 0xff);
        z += char((~n >> 8) & 0xff);
        z += raw.substr(at, n);
    }
    uint32_t a = 1, b = 0;
    // Adler-32 runs over the uncompressed rows, not over the blocks. The bytes must be unsigned:
    // 200 would count as negative where char is signed.
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // Unlike the block lengths, this checksum is stored highest byte first.
    z += be(b << 16 | a);
    // After the size come bit depth 8, colour type 2 (RGB), and 0 for compression, filter method
    // and interlacing.
    const std::string header = be(w) + be(h) + std::string{8, 2, 0, 0, 0};
    writeText(path, std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", z) + chunk("IEND", ""));
}

// The second room begins at x = 512, where the first ends, so they share a wall for an opening to
// go through. The text is two list elements without the brackets.
const std::string twoRooms = R"({"name": "a", "position": [0, 0], "size": [512, 512]},
                                {"name": "b", "position": [512, 0], "size": [512, 512]})";

// One row of the table: make prepares the folder, then command runs there under sh, so its
// relative paths mean files in that folder. A null make suits commands that need no input
// prepared.
struct Hostile {
    const char* name;
    std::function<void(const std::string& folder)> make;  // the inputs, in the folder
    const char* command;
    // The status of the whole command line. After && it comes from the first program that fails,
    // and after ; from whatever stands last, so such a row relies on its stderr text to judge the
    // program.
    int exitCode;
    const char* line;   // held by the one line of the program's own on stderr; "" for none
    // Holds for each process of the command separately, and is not applied under the address
    // sanitizer.
    int megabytes;      // the address-space limit
    // Processor time is also counted per process, whereas the wall clock covers the whole command.
    // The address sanitizer gets four times both.
    int seconds;        // processor time, and twice that of wall-clock time
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in place of the
// struct's raw bytes.
void PrintTo(const Hostile& row, std::ostream* os) { *os << row.name; }

const Hostile rows[] = {
    // Nesting that once ended the stack while the error was written.
    {"DeepDescription", [](const std::string& f) { writeText(f + "/d.json", nested(60000)); },
     "corvane-world build d.json -o w.dat", 1, "d.json: line 1, column 101: not valid JSON: arrays and objects nested", 512, 10},
    {"DeepField", [](const std::string& f) { writeText(f + "/d.json", "{\"zones\": " + nested(60000) + "}"); },
     "corvane-world build d.json -o w.dat", 1, "line 1, column 110: not valid JSON: arrays and objects nested", 512, 10},
    {"DeepRooms", [](const std::string& f) { writeText(f + "/r.json", nested(60000)); },
     "corvane-world rooms r.json -o w.dat", 1, "r.json: line 1, column 101", 512, 10},
    {"DeepLegend",
     [](const std::string& f) {
         writeText(f + "/l.json", nested(60000));
         // The picture is a valid one, which leaves the legend as the cause of the error.
         writeOneColourPng(f + "/p.png", 4, 4);
     },
     "corvane-world sketch p.png --legend l.json -o w.dat", 1, "l.json: line 1, column 101", 512, 10},
    {"NumberOverflow", [](const std::string& f) { writeText(f + "/d.json", "{\"x\": 1e400}"); },
     "corvane-world build d.json -o w.dat", 1, "d.json: line 1, column 7: not valid JSON: the number 1e400 is too large", 512, 10},
    // Quadratic in the keys, 200,000 took 20 s; linear, a fraction of one.
    {"ManyKeys",
     [](const std::string& f) {
         std::string text = "{";
         // The keys all differ and only the first goes without a comma, so the text is valid JSON:
         // {"k0":1,"k1":1 and so on. The row expects the first of them to be named.
         for (int i = 0; i < 200000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
         writeText(f + "/d.json", text + "}");
     },
     "corvane-world build d.json -o w.dat", 1, "top level: unknown field \"k0\"", 1024, 5},
    {"LongFieldName", [](const std::string& f) { writeText(f + "/d.json", "{\"" + std::string(32 << 20, 'a') + "\": 1}"); },
     "corvane-world build d.json -o w.dat", 1, "unknown field \"aaaa", 1024, 10},
    {"ZeroDeviceDescription", nullptr, "corvane-world build /dev/zero -o w.dat", 1,
     "/dev/zero: is a device, not a JSON description", 256, 5},
    {"ZeroDeviceRooms", nullptr, "corvane-world rooms /dev/zero -o w.dat", 1, "/dev/zero: is a device, not a rooms description", 256, 5},
    {"ZeroDeviceLegend", [](const std::string& f) { writeOneColourPng(f + "/p.png", 4, 4); },
     "corvane-world sketch p.png --legend /dev/zero -o w.dat", 1, "/dev/zero: is a device, not a legend", 256, 5},
    {"ZeroDeviceDump", nullptr, "corvane-world dump /dev/zero -o d.json", 1, "/dev/zero: is a device, not a world file", 256, 5},
    {"ZeroDeviceCheck", nullptr, "corvane-world check /dev/zero", 1, "/dev/zero: is a device, not a world file", 256, 5},
    {"ZeroDeviceKeys", [](const std::string& f) { writeText(f + "/w.dat", ""); },
     "corvane-render w.dat --keys @/dev/zero", 1, "/dev/zero: is a device, not a key script", 256, 5},
    {"PipeDescription", [](const std::string& f) { ASSERT_EQ(mkfifo((f + "/d.json").c_str(), 0600), 0); },
     "corvane-world build d.json -o w.dat", 1, "d.json: is a named pipe (FIFO), not a JSON description", 256, 5},
    {"FolderAsPicture", [](const std::string& f) { std::filesystem::create_directory(f + "/p.png"); },
     "corvane-world sketch p.png -o w.dat", 1, "p.png: is a folder, not a PNG picture", 256, 5},
    {"ShortPicture", [](const std::string& f) { writeText(f + "/p.png", "\x89PN"); },
     "corvane-world sketch p.png -o w.dat", 1, "p.png: not a readable PNG: the file ends before the picture does", 256, 5},
    // Geometry: a width whose remainder once stopped the tile loop.
    {"FractionalOpening",
     [](const std::string& f) {
         // 128.5 is 2056 sixteenths, a whole number, so the opening gets past the check that the
         // next row's 100.3 (1604.8 sixteenths) fails, and reaches the geometry.
         writeText(f + "/r.json", "{\"rooms\": [" + twoRooms +
                                      "], \"openings\": [{\"between\": [\"a\", \"b\"], \"width\": 128.5, \"height\": 128.5, \"door\": true}]}");
     },
     "corvane-world rooms r.json -o w.dat && corvane-world check w.dat 2>&1 | grep error: >&2; true", 0, "", 512, 10},
    {"UnexactFraction", [](const std::string& f) { writeText(f + "/r.json", "{\"rooms\": [{\"name\": \"a\", \"position\": [0, 0], \"size\": [100.3, 64]}]}"); },
     "corvane-world rooms r.json -o w.dat", 1, "rooms[0].size[0]: 100.3 is not a whole number of sixteenths", 256, 5},
    // Limits: refused before the world is made, not after gigabytes.
    {"HugeSketchedRoom", [](const std::string& f) { writeOneColourPng(f + "/p.png", 256, 256); },
     "corvane-world sketch p.png --cell 1024 -o w.dat", 1, "tiles a zone may have", 512, 10},
    {"HugeRoom", [](const std::string& f) { writeText(f + "/r.json", "{\"rooms\": [{\"name\": \"a\", \"position\": [0, 0], \"size\": [100000, 100000]}]}"); },
     "corvane-world rooms r.json -o w.dat", 1, "a needs more than the 1048576 tiles a zone may have", 1024, 10},
    {"TooManyParticles",
     [](const std::string& f) {
         writeOneColourPng(f + "/p.png", 4, 4);
         // 59 entries with a comma and one without make 60, as JSON allows no comma after the
         // last.
         writeText(f + "/l.json", "{\"colours\": {\"#c86432\": {\"particles\": [" +
                                      repeated("{\"type\": \"fireflies\"},", 59) + "{\"type\": \"fireflies\"}]}}}");
     },
     // Nothing written: the shell's test is the exit code.
     "corvane-world sketch p.png --legend l.json -o w.dat; test ! -e w.dat", 0, "particles, more than the 256 a world may make", 512, 10},
    {"TooManyLights",
     [](const std::string& f) {
         writeOneColourPng(f + "/p.png", 4, 4);
         // A million lights in a few megabytes of text: 999999 with a comma and the last without.
         writeText(f + "/l.json", "{\"colours\": {\"#c86432\": {\"lights\": [" + repeated("[10, 10, 10],", 999999) + "[1, 1, 1]]}}}");
     },
     "corvane-world sketch p.png --legend l.json -o w.dat", 1, "light evaluations, more than the 1073741824", 1024, 10},
    // Outputs over inputs, compared as files.
    {"BuildOverItsTexture", nullptr,
     "corvane-world demo -o d.dat && corvane-world dump d.dat -o w/w.json && corvane-world build w/w.json -o ./w/../w/w-texture-000.png",
     1, "cannot write ./w/../w/w-texture-000.png: it is a file this command reads", 1024, 20},
    {"TraceOverKeys", [](const std::string& f) { writeText(f + "/walk.keys", "0:down:Up\n"); },
     "corvane-world demo -o d.dat && corvane-render d.dat --keys @walk.keys --trace walk.keys", 1,
     "cannot write walk.keys: it is a file this command reads", 1024, 20},
    // Writes checked through their close, and before the work.
    {"TraceOnFullDisk", nullptr, "corvane-world demo -o d.dat && corvane-render d.dat --frames 3 --trace /dev/full", 1,
     "cannot write /dev/full: No space left on device", 1024, 20},
    {"PictureUnderAFile", nullptr,
     "corvane-world demo -o d.dat && corvane-render d.dat --frames 100000 --png d.dat/x.png", 1,
     "cannot write d.dat/x.png: cannot make the folder d.dat", 1024, 20},
    {"PlanIntoNewFolder", nullptr, "corvane-world demo -o d.dat && corvane-world plan d.dat -o new/er/p.png && test -s new/er/p.png", 0,
     "", 1024, 20},
};

class HostileInput : public ::testing::TestWithParam<Hostile> {};

struct Outcome {
    int exitCode = -1;
    // Set just for the wall-clock limit; a process ended by another signal shows in exitCode.
    bool killed = false;
    std::string err;
};

// The command under sh in `folder`, with the build's programs first on
// PATH, in a process group of its own under the row's limits.
Outcome runLimited(const std::string& folder, const Hostile& row)
{
    const std::string errPath = folder + "/.stderr";
    const pid_t child = fork();
    // The child must never return from this branch, or a second copy of the test program would go
    // on running tests. _exit also leaves alone the stdio buffers copied from the parent.
    if (child == 0) {
        // The group takes the child's own id, so kill(-child) reaches the shell and what it
        // started, but not the test program.
        setpgid(0, 0);
        // The sanitizer's shadow memory takes terabytes of address space.
        if (!addressSanitized) {
            // Widened before the shift: an int would overflow from 2048 megabytes on. Limits
            // survive exec and are inherited by the programs the shell starts.
            const rlim_t bytes = rlim_t(row.megabytes) << 20;
            const rlimit memory{bytes, bytes};
            setrlimit(RLIMIT_AS, &memory);
        }
        const rlim_t cpu = rlim_t(row.seconds) * (addressSanitized ? 4 : 1);
        const rlimit processor{cpu, cpu};
        setrlimit(RLIMIT_CPU, &processor);
        // Opened before the chdir, so that a relative errPath names the same file here as in the
        // parent.
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int none = open("/dev/null", O_RDWR);
        // A program that reads standard input meets its end at once instead of waiting for a
        // terminal. Standard output is dropped, as the rows judge stderr.
        dup2(none, 0);
        dup2(none, 1);
        dup2(err, 2);
        // 126 here and 127 after a failed exec are codes no row expects, so a broken set-up cannot
        // pass for a program's answer.
        if (chdir(folder.c_str()) != 0) _exit(126);
        const std::string path = std::string(CORVANE_BINARY_DIR) + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
        setenv("PATH", path.c_str(), 1);
        execl("/bin/sh", "sh", "-c", row.command, static_cast<char*>(nullptr));
        _exit(127);
    }
    Outcome outcome;
    // A row of 10 seconds gets 20 on the wall clock, or 80 with the sanitizer. The steady clock is
    // unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2 * row.seconds * (addressSanitized ? 4 : 1));
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends soon; it reaps the child and
            // fills in status for the exit code below.
            waitpid(child, &status, 0);
            outcome.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(-child, SIGKILL);  // whatever the shell left running
    // The shell's convention for signals: a segmentation fault, signal 11, becomes 139.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream file(errPath);
    std::stringstream text;
    text << file.rdbuf();
    outcome.err = text.str();
    return outcome;
}

TEST_P(HostileInput, GetsItsLineAndExitCodeWithinItsLimits)
{
    const std::filesystem::path programs(CORVANE_BINARY_DIR);
    if (!std::filesystem::exists(programs / "corvane-world") || !std::filesystem::exists(programs / "corvane-render")) {
        GTEST_SKIP() << "the programs are not built";
    }
    const Hostile& row = GetParam();
    const std::string folder = testsupport::tempPath("run");
    // tempPath makes the test's folder but not the entry named in it. Everything placed here goes
    // when the test ends.
    std::filesystem::create_directories(folder);
    // A row's nullptr makes an empty std::function, and calling that would throw.
    if (row.make) row.make(folder);
    const Outcome outcome = runLimited(folder, row);
    ASSERT_FALSE(outcome.killed) << "still running after " << 2 * row.seconds << " s";
    EXPECT_EQ(outcome.exitCode, row.exitCode) << outcome.err;
    // The programs' own lines: the bake's progress lines are the engine's.
    std::vector<std::string> lines;
    std::istringstream err(outcome.err);
    for (std::string line; std::getline(err, line);) {
        // rfind from position 0 can match at the start only, which makes it a test for the prefix.
        if (line.rfind("Map::calcLightMap", 0) != 0) lines.push_back(line);
    }
    if (std::string(row.line).empty()) {
        EXPECT_TRUE(lines.empty()) << outcome.err;
        return;
    }
    // A message broken over two lines fails here too.
    ASSERT_EQ(lines.size(), 1u) << outcome.err;
    EXPECT_NE(lines[0].find(row.line), std::string::npos) << lines[0];
    // Long input must not be echoed in full: LongFieldName's key alone has 33554432 letters.
    EXPECT_LT(lines[0].size(), 1000u);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, HostileInput, ::testing::ValuesIn(rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
