#pragma once
// The scripture text: Windows-1251 bytes with CR LF line ends, and the index
// of its line starts. Positions (TextPosition) are byte offsets into the
// text, a line break counting two. Immutable once built.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

using TextPosition = std::int32_t;

class ScriptureText {
public:
    explicit ScriptureText(std::string bytes);
    ScriptureText(const ScriptureText& other);
    ScriptureText& operator=(const ScriptureText&) = delete;

    // The text the program carries inside itself, loaded on first use.
    static const ScriptureText& embedded();

    std::string_view bytes() const { return bytes_; }
    TextPosition size() const { return static_cast<TextPosition>(bytes_.size()); }
    char at(TextPosition p) const { return bytes_[static_cast<size_t>(p)]; }

    // Lines are the CR LF-separated lines, numbered from 0. After the final
    // CR LF there is one more, empty, line, as a text view shows it.
    int lineCount() const { return static_cast<int>(lineStarts_.size()); }
    int lineOf(TextPosition p) const;
    TextPosition lineStart(int line) const { return lineStarts_[static_cast<size_t>(line)]; }
    // Position just after the last character of the line, i.e. of its CR.
    TextPosition lineEnd(int line) const;
    std::string_view line(int line) const;

    // Mapping to and from a text view that counts one position per line
    // break. A position on the LF of a CR LF maps to the end of its line.
    int toViewPosition(TextPosition p) const;
    TextPosition fromViewPosition(int viewPosition) const;

    // A view onto bytes that outlive the text (the program's own resource).
    // The line index may come ready-made with them, outliving it too; it is
    // checked against the text's length and rebuilt when it does not fit.
    struct Borrowed {};
    ScriptureText(std::string_view bytes, std::span<const TextPosition> lineStarts, Borrowed);

private:
    void indexLines();

    std::string owned_;       // the bytes, unless they are borrowed
    std::string_view bytes_;  // what the text is: owned_ or the borrowed bytes
    bool borrowed_ = false;
    std::vector<TextPosition> ownStarts_;        // the index, unless it is borrowed
    std::span<const TextPosition> lineStarts_;  // ownStarts_ or the borrowed index
};

}  // namespace kelvora
