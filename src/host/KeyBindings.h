#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace host {

// What a bound key does: an engine action code (the same codes the key table
// gives, so everything downstream is unchanged), one of the window's own
// commands, or nothing at all (a key unbound on purpose).
struct Binding {
    enum class Kind { Action, Fullscreen, Quit, Screenshot, Nothing };
    Kind kind = Kind::Nothing;
    int32_t action = 0;   // Kind::Action
    bool operator==(const Binding&) const = default;
};

// A key with the Ctrl and Alt keys held with it (Shift is not told apart).
struct KeyChord {
    int32_t virtualKey = 0;
    uint32_t modifiers = 0;   // platform::ModifierCtrl | platform::ModifierAlt
    bool operator==(const KeyChord&) const = default;
    auto operator<=>(const KeyChord&) const = default;
};

// The keys besides the engine's own key table: W/S walk, A/D turn, R/F
// rise and sink, F11 and Alt+Enter fullscreen, Ctrl+Q quit, PrintScreen a
// screenshot. A config file may rebind any key, the key table's included;
// a key without a binding falls through to the key table.
class KeyBindings {
public:
    KeyBindings();

    void bind(const KeyChord& chord, const Binding& binding) { bindings[chord] = binding; }
    // The binding of a key pressed with these modifiers (Shift ignored).
    std::optional<Binding> find(int32_t virtualKey, uint32_t modifiers) const;

    // "W", "Ctrl+Q", "Alt+Return", "F11", "PageDown" ... (case does not
    // matter); nothing for a name no key has.
    static std::optional<KeyChord> parseChord(const std::string& text);
    // "forward", "backward", "turn-left", "turn-right", "rise", "sink",
    // "statistics", "fullscreen", "quit", "screenshot", "none".
    static std::optional<Binding> parseBinding(const std::string& text);

private:
    std::map<KeyChord, Binding> bindings;
};

}  // namespace host
