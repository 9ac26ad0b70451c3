#include "core/scripture_text.h"

#include <algorithm>
#include <cstring>

#include "core/embedded_resources.h"

namespace kelvora {

ScriptureText::ScriptureText(std::string bytes) : owned_(std::move(bytes)), bytes_(owned_) { indexLines(); }

ScriptureText::ScriptureText(std::string_view bytes, std::span<const TextPosition> lineStarts, Borrowed)
    : bytes_(bytes), borrowed_(true) {
    // A text ends with a line break, so its last line (the empty one) starts
    // at its end; an index that does not end there belongs to another text.
    if (!lineStarts.empty() && lineStarts.front() == 0 && lineStarts.back() == size() && !bytes_.empty() &&
        bytes_.back() == '\n')
        lineStarts_ = lineStarts;
    else
        indexLines();
}

ScriptureText::ScriptureText(const ScriptureText& other)
    : owned_(other.owned_), bytes_(other.borrowed_ ? other.bytes_ : std::string_view(owned_)),
      borrowed_(other.borrowed_), ownStarts_(other.ownStarts_),
      lineStarts_(other.ownStarts_.empty() ? other.lineStarts_ : std::span<const TextPosition>(ownStarts_)) {}

void ScriptureText::indexLines() {
    ownStarts_.reserve(bytes_.size() / 100 + 1);
    ownStarts_.push_back(0);
    const char* base = bytes_.data();
    const char* end = base + bytes_.size();
    for (const char* p = base; p < end;) {
        const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
        if (!lf) break;
        p = static_cast<const char*>(lf) + 1;
        ownStarts_.push_back(static_cast<TextPosition>(p - base));
    }
    lineStarts_ = ownStarts_;
}

const ScriptureText& ScriptureText::embedded() {
    // The text and its line index are read in place from the program's
    // image: nothing is copied, and only the pages a reader looks at are
    // touched.
    static const ScriptureText text(resources::bible(), resources::bibleLineStarts(), Borrowed{});
    return text;
}

int ScriptureText::lineOf(TextPosition p) const {
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), p);
    return std::max(0, static_cast<int>(it - lineStarts_.begin()) - 1);
}

TextPosition ScriptureText::lineEnd(int line) const {
    if (line + 1 >= lineCount()) return size();
    TextPosition next = lineStarts_[static_cast<size_t>(line) + 1];
    // The break is CR LF, or a bare LF in a foreign text.
    return next >= 2 && bytes_[static_cast<size_t>(next) - 2] == '\r' ? next - 2 : next - 1;
}

std::string_view ScriptureText::line(int line) const {
    TextPosition s = lineStart(line);
    return std::string_view(bytes_).substr(static_cast<size_t>(s), static_cast<size_t>(lineEnd(line) - s));
}

int ScriptureText::toViewPosition(TextPosition p) const {
    p = std::clamp(p, 0, size());
    int line = lineOf(p);
    p = std::min(p, lineEnd(line));
    return p - line;
}

TextPosition ScriptureText::fromViewPosition(int v) const {
    if (v <= 0) return 0;
    // View start of line n is lineStarts_[n] - n, increasing with n.
    int lo = 0, hi = lineCount() - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (lineStarts_[static_cast<size_t>(mid)] - mid <= v) lo = mid; else hi = mid - 1;
    }
    TextPosition p = lineStarts_[static_cast<size_t>(lo)] + (v - (lineStarts_[static_cast<size_t>(lo)] - lo));
    return std::min(p, lineEnd(lo));
}

}  // namespace kelvora
