#pragma once
// The reader's own choices, kept in Kelvora.ini beside Settings.dat (whose
// fixed record has no room for them). A small text file of "[Section]"
// headers and "Key=Value" lines:
//
//   [Keys]
//   SystemWide=true
//
// Reading is lenient: other sections, keys, comments and blank lines are
// allowed and are kept as they are when a choice is written back; a value
// that cannot be understood counts as the default. Lines may end in CR LF.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/atomic_file.h"

namespace kelvora {

inline constexpr const char* kChoicesFile = "Kelvora.ini";

struct Choices {
    // The five command keys reach the program from every window of the
    // desktop, not only from its own windows.
    bool systemWideKeys = true;
    bool operator==(const Choices&) const = default;
};

// The value of `key` in `section` (both matched without regard to ASCII case,
// spaces around them ignored); the first one wins. Nothing when absent.
std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key);

// `text` with `key` in `section` set to `value`: the first such line is
// replaced, otherwise the line is added to the section, or the section with
// the line is added at the end. Every other line stays as it was.
std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

// "true"/"false", "1"/"0", "yes"/"no", "on"/"off" in any case; nothing else.
std::optional<bool> iniBool(std::string_view value);

struct ChoicesLoad {
    enum class Source {
        File,        // read (values it lacks or garbles keep their defaults)
        Absent,      // no file: every default
        Unreadable,  // not a readable regular file, or too large to be ours: defaults, and never overwritten
    };
    Source source = Source::Absent;
    Choices choices;
    std::string text;  // the file as read, so that a save keeps what it does not know

    SavePolicy savePolicy() const { return source == Source::Unreadable ? SavePolicy::Keep : SavePolicy::Replace; }
};

ChoicesLoad loadChoices(const std::filesystem::path& path);

// Writes `choices` into the text that was read (or a new one) and replaces
// the file safely. With the Keep policy nothing is written. `load.text`
// becomes what was written.
WriteResult saveChoices(const std::filesystem::path& path, ChoicesLoad& load, SavePolicy& policy);

}  // namespace kelvora
