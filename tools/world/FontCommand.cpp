/*
 * Builds the glyph sheet in memory and writes it as an indexed PNG, passing its transparent key
 * along with the palette; the output name is all it takes from the arguments.
 */
#include "FontCommand.h"

#include "picture/Png.h"
#include "worldfile/FontSheet.h"

const char* const fontHelp =
    "Writes the built-in glyph sheet of the text overlay (the demo world's font)\n"
    "as an indexed PNG with palette entry 0 transparent: a world's \"font\" with\n"
    "\"transparentKey\": 0.";

int runFont(const CommandArguments& arguments)
{
    const io::TextureRecord font = io::FontSheet::build();
    io::writeIndexedPng(arguments.output, font.width, font.height, font.palette, font.pixels, font.transparentKey);
    return 0;
}
