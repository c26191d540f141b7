/*
 * Keeps a map from key chords to bindings and translates the names a settings file uses into both.
 * The constructor fills the map with the defaults, bind replaces the entry of an equal chord, and
 * find looks up a key press. parseChord and parseBinding are static and leave the map alone: their
 * results take effect once passed to bind.
 */
#include "host/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "platform/VirtualKeys.h"
#include "platform/Window.h"

namespace host {

namespace {

using platform::ModifierAlt;
using platform::ModifierCtrl;

// The engine's action codes, as the key table gives them.
constexpr int32_t ActionBackward = 1;
constexpr int32_t ActionForward = 2;
constexpr int32_t ActionTurnLeft = 3;
constexpr int32_t ActionTurnRight = 4;
constexpr int32_t ActionRise = 5;
constexpr int32_t ActionSink = 6;
// The constructor binds no chord to this code; in this table it is reached through the name
// "statistics".
constexpr int32_t ActionStatistics = 21;

struct NamedKey {
    const char* name;
    int32_t virtualKey;
};

// Names are in lower case because parseChord lowers its text before the comparison; an entry with
// a capital would never match. Two names may share a code, as return and enter do.
constexpr NamedKey namedKeys[] = {
    {"up", platform::VK_UP},         {"down", platform::VK_DOWN},          {"left", platform::VK_LEFT},
    {"right", platform::VK_RIGHT},   {"pageup", platform::VK_PRIOR},       {"pagedown", platform::VK_NEXT},
    {"home", platform::VK_HOME},     {"end", platform::VK_END},            {"insert", platform::VK_INSERT},
    {"delete", platform::VK_DELETE}, {"return", platform::VK_RETURN},      {"enter", platform::VK_RETURN},
    {"space", platform::VK_SPACE},   {"tab", platform::VK_TAB},            {"escape", platform::VK_ESCAPE},
    {"printscreen", platform::VK_SNAPSHOT},
};

struct NamedBinding {
    const char* name;
    Binding binding;
};

// Also in lower case, for parseBinding. "none" gives a real binding of Kind::Nothing, so find
// returns a value for such a key instead of the nullopt that means unbound.
const NamedBinding namedBindings[] = {
    {"forward", {Binding::Kind::Action, ActionForward}},
    {"backward", {Binding::Kind::Action, ActionBackward}},
    {"turn-left", {Binding::Kind::Action, ActionTurnLeft}},
    {"turn-right", {Binding::Kind::Action, ActionTurnRight}},
    {"rise", {Binding::Kind::Action, ActionRise}},
    {"sink", {Binding::Kind::Action, ActionSink}},
    {"statistics", {Binding::Kind::Action, ActionStatistics}},
    {"fullscreen", {Binding::Kind::Fullscreen, 0}},
    {"quit", {Binding::Kind::Quit, 0}},
    {"screenshot", {Binding::Kind::Screenshot, 0}},
    {"none", {Binding::Kind::Nothing, 0}},
};

std::string lowered(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A key's own name, without modifiers: a letter, a digit, F1 ... F12 or a
// named key.
std::optional<int32_t> keyNamed(const std::string& name)
{
    // Counts on the letter codes being consecutive: "d" is VK_A + 3. The name must already be
    // lowered.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return platform::VK_A + (name[0] - 'a');
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return platform::VK_0 + (name[0] - '0');
    }
    // A lone "f" was taken as a letter above. With one or two digits at most, std::stoi can
    // neither throw nor overflow. "f12" gives VK_F1 + 11, while "f0" and "f13" are refused.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
        std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int32_t number = std::stoi(name.substr(1));
        if (number >= 1 && number <= 12) {
            return platform::VK_F1 + number - 1;
        }
        return std::nullopt;
    }
    for (const NamedKey& key : namedKeys) {
        if (name == key.name) {
            return key.virtualKey;
        }
    }
    return std::nullopt;
}

}  // namespace

KeyBindings::KeyBindings()
{
    const Binding::Kind action = Binding::Kind::Action;
    // The offset from 'A' picks the letter's code, here VK_A + 22. Modifiers of 0 mean the key
    // without Ctrl or Alt, so Ctrl+W does not walk.
    bind({platform::VK_A + ('W' - 'A'), 0}, {action, ActionForward});
    bind({platform::VK_A + ('S' - 'A'), 0}, {action, ActionBackward});
    bind({platform::VK_A + ('A' - 'A'), 0}, {action, ActionTurnLeft});
    bind({platform::VK_A + ('D' - 'A'), 0}, {action, ActionTurnRight});
    bind({platform::VK_A + ('R' - 'A'), 0}, {action, ActionRise});
    bind({platform::VK_A + ('F' - 'A'), 0}, {action, ActionSink});
    bind({platform::VK_F11, 0}, {Binding::Kind::Fullscreen, 0});
    bind({platform::VK_RETURN, ModifierAlt}, {Binding::Kind::Fullscreen, 0});
    bind({platform::VK_A + ('Q' - 'A'), ModifierCtrl}, {Binding::Kind::Quit, 0});
    bind({platform::VK_SNAPSHOT, 0}, {Binding::Kind::Screenshot, 0});
}

std::optional<Binding> KeyBindings::find(int32_t virtualKey, uint32_t modifiers) const
{
    // The map compares chords exactly, so any other modifier bit has to be masked off first or a
    // key pressed with it would miss its binding.
    const auto found = bindings.find({virtualKey, modifiers & (ModifierCtrl | ModifierAlt)});
    if (found == bindings.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Strips modifiers from the front, one per turn, until the key's name is left. "Ctrl+Alt+F5" sets
// both bits and leaves "f5"; a repeated modifier changes nothing. Spaces are not trimmed, so "Ctrl
// + Q" is refused.
std::optional<KeyChord> KeyBindings::parseChord(const std::string& text)
{
    std::string rest = lowered(text);
    KeyChord chord;
    for (;;) {
        const size_t plus = rest.find('+');
        // A plus at the very end stays in rest, where keyNamed finds no such key; empty text ends
        // up there too.
        if (plus == std::string::npos || plus + 1 == rest.size()) {
            break;   // "Ctrl++" is not a key; a lone "+" neither
        }
        const std::string modifier = rest.substr(0, plus);
        if (modifier == "ctrl" || modifier == "control") {
            chord.modifiers |= ModifierCtrl;
        } else if (modifier == "alt") {
            chord.modifiers |= ModifierAlt;
        } else {
            // Shift lands here as well: a chord naming it is refused, not read as the plain key.
            return std::nullopt;
        }
        rest = rest.substr(plus + 1);
    }
    const std::optional<int32_t> key = keyNamed(rest);
    if (!key) {
        return std::nullopt;
    }
    chord.virtualKey = *key;
    return chord;
}

std::optional<Binding> KeyBindings::parseBinding(const std::string& text)
{
    const std::string name = lowered(text);
    for (const NamedBinding& named : namedBindings) {
        if (name == named.name) {
            return named.binding;
        }
    }
    return std::nullopt;
}

}  // namespace host
