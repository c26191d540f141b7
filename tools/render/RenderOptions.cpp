#include "RenderOptions.h"

#include <stdexcept>

const char* const renderUsage =
    "usage: corvane-render WORLD [options]\n"
    "Renders frames of a world file headlessly: the same loader and the same frame as the window.\n"
    "\n"
    "  --frames N            frames to render (default 1; 0 = load and prepare only)\n"
    "  --keys SCRIPT         key events \"FRAME:down:KEY,FRAME:up:KEY,...\" delivered before that frame\n"
    "                        (frames count from 0; keys: Up Down Left Right PageUp PageDown Delete End F1..F12)\n"
    "  --png FILE            the last frame's 640 x 400 frame buffer as an RGB PNG\n"
    "  --png-dir DIR         every frame as DIR/frame-NNNNN.png\n"
    "  --depth FILE          the last frame's depth buffer: 640*400 little-endian float32, top row first\n"
    "  --trace FILE          one JSON object per frame: frame, zone, pos, dir, tiles, surfaces,\n"
    "                        particles, sky, ms\n"
    "  --clock virtual|real  time source (default virtual: 10 ms per frame, identical runs)\n"
    "  --timedemo            real clock, no output files; prints frames, seconds and fps on stderr\n"
    "  --threads N           threads for the light bake and the tiles (default: every core it may use);\n"
    "                        the picture never changes\n"
    "  --reference           the plain scalar span loop, kept for comparison (same picture)\n"
    "  --help                this text\n"
    "\n"
    "Exit codes: 0 success, 255 world file cannot be opened, 254 loading failed, 1 any other error.\n";

namespace {

int parseCount(const std::string& option, const std::string& value)
{
    size_t used = 0;
    int number = -1;
    try {
        number = std::stoi(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != value.size() || number < 0) {
        throw std::invalid_argument(option + " needs a whole number from 0, not \"" + value + "\"");
    }
    return number;
}

}  // namespace

RenderOptions parseRenderOptions(int argc, char** argv)
{
    RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(arg + " needs a value");
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames") {
            options.frames = parseCount(arg, value());
        } else if (arg == "--keys") {
            options.keys = parseKeyScript(value());
        } else if (arg == "--png") {
            options.png = value();
        } else if (arg == "--png-dir") {
            options.pngDir = value();
        } else if (arg == "--depth") {
            options.depth = value();
        } else if (arg == "--trace") {
            options.trace = value();
        } else if (arg == "--clock") {
            const std::string clock = value();
            if (clock != "virtual" && clock != "real") {
                throw std::invalid_argument("--clock is virtual or real, not \"" + clock + "\"");
            }
            options.virtualClock = clock == "virtual";
        } else if (arg == "--timedemo") {
            options.timedemo = true;
        } else if (arg == "--threads") {
            options.threads = parseCount(arg, value());
        } else if (arg == "--reference") {
            options.reference = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw std::invalid_argument("unknown option " + arg + " (see --help)");
        } else if (options.world.empty()) {
            options.world = arg;
        } else {
            throw std::invalid_argument("only one world file, not also \"" + arg + "\"");
        }
    }
    if (!options.help && options.world.empty()) {
        throw std::invalid_argument("no world file given (see --help)");
    }
    if (options.timedemo) {
        options.virtualClock = false;
    }
    return options;
}
