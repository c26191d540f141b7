/*
 * Turns a legend's JSON into a map from paint colour to room style and answers lookups in it.
 * Reading settles the two door sizes first and then takes each colour entry, which starts from
 * that colour's default style and is altered by the fields it gives. Lookups fall back on the same
 * default, so a colour the legend leaves out still gets a style.
 */
#include "worldgen/SketchLegend.h"

#include "worldgen/LayoutJsonReader.h"

namespace io {

namespace {

// Openings this small or large are no doorway.
constexpr double MinDoor = 16;
constexpr double MaxDoor = 512;

// "#rrggbb" as 0xRRGGBB; -1 for anything else.
int64_t parseColour(const std::string& text)
{
    // The result is signed and 64 bits wide so that -1 can't collide with a colour; "#c08040"
    // gives 0xc08040.
    if (text.size() != 7 || text[0] != '#') return -1;
    uint32_t value = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return -1;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

}  // namespace

RoomStyle SketchLegend::defaultFor(uint32_t colour)
{
    return colour == Courtyard ? courtyardStyle() : RoomStyle{};
}

RoomStyle SketchLegend::styleFor(uint32_t colour) const
{
    const auto given = styles.find(colour);
    return given != styles.end() ? given->second : defaultFor(colour);
}

std::vector<uint32_t> SketchLegend::colours() const
{
    std::vector<uint32_t> list;
    for (const auto& [colour, style] : styles) list.push_back(colour);
    return list;
}

SketchLegend SketchLegend::read(const std::string& path)
{
    const LayoutJsonReader in(path, platform::LegendInput);
    const Json& root = in.root();
    in.expectObject(root, "", {}, {"doorWidth", "doorHeight", "colours"});
    SketchLegend legend;
    legend.file = path;
    // The door sizes have to be known before the colours are read, because door entries add
    // legend.doorHeight to their floor.
    for (auto [key, size] : {std::pair<const char*, double*>{"doorWidth", &legend.doorWidth},
                             {"doorHeight", &legend.doorHeight}}) {
        if (!root.contains(key)) continue;
        *size = in.measure(root[key], key);
        if (*size < MinDoor || *size > MaxDoor) {
            in.fail(key, root[key].dump() + " is not within " + std::to_string(int(MinDoor)) + ".." +
                             std::to_string(int(MaxDoor)));
        }
    }
    if (!root.contains("colours")) return legend;
    const Json& colours = root["colours"];
    if (!colours.is_object()) in.fail("colours", "expected an object of \"#rrggbb\": { ... } entries");
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        const std::string where = "colours[\"" + it.key() + "\"]";
        const int64_t colour = parseColour(it.key());
        if (colour < 0) in.fail(where, "not a colour: write \"#rrggbb\" in hex, e.g. \"#c08040\"");
        if (colour == Rock) in.fail(where, "white is solid rock, not a room");
        in.expectStyleObject(it.value(), where, {"door"});
        RoomStyle style = defaultFor(uint32_t(colour));
        if (it.value().contains("door") && in.boolean(it.value()["door"], where + ".door")) {
            // A door passage is as high as its door unless told otherwise.
            style.door = true;
            style.ceilingHeight = style.floorHeight + legend.doorHeight;
            // Read ahead of readStyle because the ceiling depends on it: floorHeight 32 with
            // doorHeight 128 puts the ceiling at 160.
            if (it.value().contains("floorHeight")) {
                style.ceilingHeight = in.measure(it.value()["floorHeight"], where + ".floorHeight") + legend.doorHeight;
            }
        }
        // Runs after the door preset, which would otherwise overwrite a ceilingHeight given in the
        // entry.
        in.readStyle(it.value(), where, style, false);
        // Hex digits parse alike in either case, so "#C08040" and "#c08040" share one slot and the
        // one visited last stays.
        legend.styles[uint32_t(colour)] = style;
    }
    return legend;
}

}  // namespace io
