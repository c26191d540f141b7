/*
 * Turns key script text into key events sorted by frame. Comments and separators are first blanked
 * to spaces, then each word is split at its colons and its key name looked up. The first bad entry
 * stops the parse with a message that quotes it. On failure the event list may already hold
 * earlier entries, still unsorted, so callers must not use it.
 */
#include "KeyScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/VirtualKeys.h"

// Names match exactly, including case. Zero doubles as the failure value, which parseEntry relies
// on.
int32_t virtualKeyNamed(const std::string& name)
{
    static const struct {
        const char* name;
        int32_t key;
    } names[] = {{"Up", platform::VK_UP},         {"Down", platform::VK_DOWN},
                 {"Left", platform::VK_LEFT},     {"Right", platform::VK_RIGHT},
                 {"PageUp", platform::VK_PRIOR},  {"PageDown", platform::VK_NEXT},
                 {"Delete", platform::VK_DELETE}, {"End", platform::VK_END}};
    for (const auto& entry : names) {
        if (name == entry.name) {
            return entry.key;
        }
    }
    // At most two digits get through, so stoi cannot overflow. F12 gives VK_F1 + 11, while F0 and
    // F13 fall out at the range test below.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
        std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int number = std::stoi(name.substr(1));
        if (number >= 1 && number <= 12) {
            return platform::VK_F1 + (number - 1);
        }
    }
    return 0;
}

namespace {

bool parseEntry(const std::string& entry, KeyEvent& event, std::string& error)
{
    const auto bad = [&](const char* why) {
        error = "key script entry \"" + entry + "\": " + why;
        return false;
    };
    const size_t first = entry.find(':');
    // Without a first colon this is npos too, so one test covers both missing colons.
    const size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
    if (second == std::string::npos) {
        return bad("expected FRAME:down:KEY or FRAME:up:KEY");
    }
    const std::string frame = entry.substr(0, first);
    const std::string action = entry.substr(first + 1, second - first - 1);
    const std::string key = entry.substr(second + 1);
    // Nine digits at most keep the value under 999999999, which fits an int, so stoi below cannot
    // throw.
    if (frame.empty() || frame.size() > 9 || !std::all_of(frame.begin(), frame.end(), ::isdigit)) {
        return bad("the frame must be a number from 0");
    }
    if (action != "down" && action != "up") {
        return bad("the action must be down or up");
    }
    event.frame = std::stoi(frame);
    event.down = action == "down";
    event.virtualKey = virtualKeyNamed(key);
    if (event.virtualKey == 0) {
        return bad("unknown key (Up Down Left Right PageUp PageDown Delete End F1..F12)");
    }
    return true;
}

// The script without its comments, every separator a space.
std::string entriesOf(const std::string& script)
{
    std::string plain;
    bool inComment = false;
    for (const char c : script) {
        // The newline itself ends the comment and becomes a space, so the next line starts a fresh
        // entry. A # directly after an entry works too: "3:down:Up#go" leaves "3:down:Up".
        inComment = c == '#' || (inComment && c != '\n');
        plain += inComment || c == ',' || std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    }
    return plain;
}

}  // namespace

bool parseKeyScript(const std::string& script, std::vector<KeyEvent>& events, std::string& error)
{
    events.clear();
    std::istringstream entries(entriesOf(script));
    std::string entry;
    while (entries >> entry) {
        KeyEvent event;
        if (!parseEntry(entry, event, error)) {
            return false;
        }
        events.push_back(event);
    }
    // Events of one frame keep their script order.
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });
    return true;
}
