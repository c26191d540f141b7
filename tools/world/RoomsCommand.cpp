#include "RoomsCommand.h"

#include "io/RoomLayoutBuilder.h"
#include "io/RoomsDescription.h"
#include "io/WorldWriter.h"

const char* const roomsHelp =
    "Builds a world from a list of rooms (JSON): boxes on the ground with their\n"
    "position, size, floor and ceiling heights and textures, openings and doors\n"
    "between rooms that share a wall, windows onto the sky, rooms open to the sky,\n"
    "lights and particle systems. The builder makes every floor, ceiling, wall and\n"
    "portal pair; the format and an example are in docs/world-format.md.";

int runRooms(const CommandArguments& arguments)
{
    io::writeWorldFile(io::RoomLayoutBuilder::build(io::RoomsDescription::read(arguments.inputs[0])), arguments.output);
    return 0;
}
