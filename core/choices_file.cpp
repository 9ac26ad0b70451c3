/*
 * Reads and rewrites the INI text that holds the reader's choices, keeping every line it does not
 * set. Text is split into lines that keep their own ends. Section headers switch a flag that gates
 * key matching, so lookup and rewrite both see only lines under a matching section. loadChoices
 * reads at most 64 KiB, keeps the raw text in ChoicesLoad and parses one boolean. saveChoices
 * writes that boolean back into the kept text and updates the text only after a write that
 * happened.
 */
#include "core/choices_file.h"

#include <vector>

namespace kelvora {
namespace {

// Files up to this size are read whole; larger ones are treated as not ours to rewrite.
constexpr std::uintmax_t kLargestChoicesFile = 64 * 1024;

std::string_view trimmed(std::string_view s) {
    // Only ASCII blanks, tabs and line ends are trimmed.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Only A..Z are folded, so all other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The lines of `text` with their line ends.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Each line keeps its LF; a last line without one is returned as it is, and empty text
        // gives no lines.
        const size_t end = text.find('\n');
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// "[Name]" gives "Name"; any other line nothing.
std::optional<std::string_view> sectionOf(std::string_view line) {
    line = trimmed(line);
    // Trimming comes first, so "  [ Keys ]\r\n" gives "Keys".
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return trimmed(line.substr(1, line.size() - 2));
}

// Whether `line` is "key = value" for `key`; `value` receives the value.
bool isKeyLine(std::string_view line, std::string_view key, std::string_view* value = nullptr) {
    line = trimmed(line);
    // Lines starting with ';' or '#' never match a key, even when they contain '='.
    if (line.empty() || line.front() == ';' || line.front() == '#') return false;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || !sameIgnoringCase(trimmed(line.substr(0, equals)), key)) return false;
    if (value) *value = trimmed(line.substr(equals + 1));
    return true;
}

// The line end the file uses, so that added lines match it.
std::string_view lineEndOf(std::string_view text) {
    const size_t end = text.find('\n');
    // Only the first line decides; text with no LF, or empty text, gets LF.
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    for (std::string_view line : linesOf(text)) {
        if (auto name = sectionOf(line)) {
            // A later header with the same name enters the section again; any other header leaves
            // it.
            inSection = sameIgnoringCase(*name, section);
            continue;
        }
        std::string_view value;
        if (inSection && isKeyLine(line, key, &value)) return std::string(value);
    }
    return std::nullopt;
}

std::string withIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
    const std::string eol(lineEndOf(text));
    std::vector<std::string> lines;
    for (std::string_view line : linesOf(text)) lines.emplace_back(line);
    // Gives the last line the file's line end, so that a line appended after it starts on a line
    // of its own.
    if (!lines.empty() && lines.back().back() != '\n') lines.back() += eol;
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    bool inSection = false, replaced = false;
    size_t insertAt = std::string::npos;  // after the section's last line that is not blank
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = sectionOf(lines[i])) {
            inSection = sameIgnoringCase(*name, section);
            // The first matching header sets the insertion point, so a key goes straight under an
            // empty section.
            if (inSection && insertAt == std::string::npos) insertAt = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (isKeyLine(lines[i], key)) {
            // The replaced line keeps its own CR LF or LF end, whatever the file's first line
            // uses.
            const bool crlf = lines[i].size() >= 2 && lines[i][lines[i].size() - 2] == '\r';
            lines[i] = keyLine;
            lines[i] += crlf ? "\r\n" : "\n";
            replaced = true;
            break;
        }
        // Blank lines do not move insertAt, so in "[Keys]\nA=1\n\n[Other]\n" a new key goes after
        // "A=1", ahead of the blank line.
        if (!trimmed(lines[i]).empty()) insertAt = i + 1;
    }
    if (!replaced) {
        // With no matching section, a header and the line are appended at the end.
        if (insertAt == std::string::npos) {
            std::string header = "[";
            header.append(section).append("]").append(eol);
            lines.push_back(std::move(header));
            insertAt = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine + eol);
    }
    std::string result;
    for (const std::string& line : lines) result += line;
    return result;
}

std::optional<bool> iniBool(std::string_view value) {
    value = trimmed(value);
    // Values are trimmed and compared without ASCII case, so " YES " gives true.
    for (const char* yes : {"true", "1", "yes", "on"})
        if (sameIgnoringCase(value, yes)) return true;
    for (const char* no : {"false", "0", "no", "off"})
        if (sameIgnoringCase(value, no)) return false;
    return std::nullopt;
}

ChoicesLoad loadChoices(const std::filesystem::path& path) {
    ChoicesLoad load;
    ReadResult file = readFileHead(path, kLargestChoicesFile);
    // With no file, every default stays, source remains Absent and the text stays empty.
    if (file.status == ReadResult::Status::Absent) return load;
    // A file larger than ours can be is not ours to rewrite.
    if (file.status == ReadResult::Status::Unreadable || file.fileSize > kLargestChoicesFile) {
        load.source = ChoicesLoad::Source::Unreadable;
        return load;
    }
    load.source = ChoicesLoad::Source::File;
    load.text = std::move(file.bytes);
    // A missing or unparsable value leaves the default in place.
    if (auto value = iniValue(load.text, "Keys", "SystemWide"))
        if (auto on = iniBool(*value)) load.choices.systemWideKeys = *on;
    return load;
}

WriteResult saveChoices(const std::filesystem::path& path, ChoicesLoad& load, SavePolicy& policy) {
    // The key is written as "SystemWide=true" with no blanks, whatever spacing the old line had.
    const std::string text =
        withIniValue(load.text, "Keys", "SystemWide", load.choices.systemWideKeys ? "true" : "false");
    WriteResult result = saveFile(path, text, policy);
    // The kept text follows only a write that happened, so a skipped or failed save leaves
    // load.text as it was read.
    if (result && !result.skipped) load.text = text;
    return result;
}

}  // namespace kelvora
