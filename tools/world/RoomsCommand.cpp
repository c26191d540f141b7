/*
 * Builds a world from a rooms description and writes it. writeRoomWorld is the shared last step,
 * with the command's name passed in so that each warning says which command it came from.
 */
#include "RoomsCommand.h"

#include <cstdio>

#include "worldfile/WorldWriter.h"

const char* const roomsHelp =
    "Builds a world from a list of rooms (JSON): boxes on the ground with their\n"
    "position, size, floor and ceiling heights and textures, openings and doors\n"
    "between rooms that share a wall, windows (onto the sky, or into the room behind\n"
    "a shared wall), rooms open to the sky, lights and particle systems. The builder\n"
    "makes every floor, ceiling, wall and portal pair; the format and an example are\n"
    "in docs/world-format.md. An opening whose floors differ by 50 units (the eye\n"
    "height) or more gets a warning: the camera cannot walk that step.";

int runRooms(const CommandArguments& arguments)
{
    return writeRoomWorld("corvane-world rooms", io::RoomWorld::fromRooms(arguments.inputs[0]), arguments.output);
}

int writeRoomWorld(const char* command, const io::RoomWorld& made, const std::string& output)
{
    // Printed before writing, so the warnings are seen even when writeWorld throws over a limit.
    // They leave the exit code at 0.
    for (const std::string& line : made.warnings) {
        std::fprintf(stderr, "%s: warning: %s\n", command, line.c_str());
    }
    writeWorld(made.world, output);
    return 0;
}
