// kelvora-cli: the reader's core from the command line, for scripts and
// tests. Arguments and output are UTF-8.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/cp1251.h"
#include "core/decimal_number.h"
#include "core/goto_keys.h"
#include "core/locator.h"
#include "core/parallel_index.h"
#include "core/scripture_text.h"
#include "core/search_scan.h"

using namespace kelvora;

namespace {

using Args = std::vector<std::string>;

void printLine(const std::string& cp1251Text) { std::cout << cp1251::toUtf8(cp1251Text) << '\n'; }

// The book named by a catalogue abbreviation (any letter case), or 0 after
// saying so on stderr.
BookNumber bookArgument(const std::string& utf8) {
    const BookNumber book = BookCatalogue::instance().findByAbbreviationNoCase(cp1251::fromUtf8(utf8));
    if (book == 0) std::cerr << "unknown book abbreviation: " << utf8 << '\n';
    return book;
}

// A number argument: digits only, within min..max; otherwise nothing, after
// saying so on stderr.
std::optional<long> numberArgument(const char* what, const std::string& arg, long min, long max) {
    const std::optional<std::int64_t> value = parseDecimal(arg, min, max);
    if (!value) std::cerr << what << " must be a whole number in " << min << ".." << max << ": '" << arg << "'\n";
    return value ? std::optional<long>(static_cast<long>(*value)) : std::nullopt;
}

// The book, chapter and verse arguments of goto and parallel; nothing after
// saying on stderr what is wrong.
struct VerseArguments {
    BookNumber book = 0;
    long chapter = 0;
    long verse = 0;
};
std::optional<VerseArguments> verseArguments(const Args& args, const char* usage) {
    if (args.size() != 3) {
        std::cerr << usage;
        return std::nullopt;
    }
    VerseArguments v;
    v.book = bookArgument(args[0]);
    if (v.book == 0) return std::nullopt;
    const auto chapter = numberArgument("chapter", args[1], 1, BookCatalogue::instance().book(v.book).chapterCount);
    if (!chapter) return std::nullopt;
    const auto verse = numberArgument("verse", args[2], 1, 999);
    if (!verse) return std::nullopt;
    v.chapter = *chapter;
    v.verse = *verse;
    return v;
}

int catalogue(const Args&) {
    const BookCatalogue& cat = BookCatalogue::instance();
    for (const Book& b : cat.books())
        std::cout << b.number << '\t' << cp1251::toUtf8(b.abbreviation) << '\t' << b.startOffset << '\t'
                  << b.chapterCount << '\t' << cat.totalVerses(b.number) << '\n';
    return 0;
}

int locate(const Args& args) {
    if (args.size() != 1) {
        std::cerr << "usage: kelvora-cli locate POS\n";
        return 2;
    }
    const ScriptureText& text = ScriptureText::embedded();
    const auto pos = numberArgument("position", args[0], 0, text.size());
    if (!pos) return 2;
    LocatorState state;
    Location loc = locateReference(text, BookCatalogue::instance(), static_cast<TextPosition>(*pos), state);
    for (const std::string& panel : loc.panels) printLine(panel);
    printLine("");
    return 0;
}

// text [--cp1251]: the whole scripture text, in UTF-8 or as the raw
// Windows-1251 resource.
int text(const Args& args) {
    const bool raw = args.size() == 1 && args[0] == "--cp1251";
    if (!args.empty() && !raw) {
        std::cerr << "usage: kelvora-cli text [--cp1251]\n";
        return 2;
    }
    std::string_view bytes = ScriptureText::embedded().bytes();
    if (raw) {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        const std::string utf8 = cp1251::toUtf8(bytes);
        std::cout.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    }
    return std::cout.flush() ? 0 : 1;
}

// goto ABBR CHAPTER VERSE: the position the go-to jump lands on, then the
// status panels 0 to 3 after a locate there. A verse the chapter lacks lands
// on the chapter line, with a note on stderr.
int goTo(const Args& args) {
    const auto v = verseArguments(args, "usage: kelvora-cli goto ABBR CHAPTER VERSE\n");
    if (!v) return 2;
    const BookCatalogue& cat = BookCatalogue::instance();
    const BookNumber book = v->book;
    const long verse = v->verse;
    const ScriptureText& text = ScriptureText::embedded();
    auto target = goToChapterVerse(text, chapterKey(static_cast<int>(v->chapter)), verseKey(static_cast<int>(verse)),
                                   cat.book(book).startOffset);
    if (!target) {
        std::cerr << "chapter line not found\n";
        return 1;
    }
    if (!target->verseFound) std::cerr << "no verse " << verse << " in the chapter: at the chapter line\n";
    std::cout << target->versePosition << '\n';
    LocatorState state;
    Location loc = locateReference(text, cat, target->versePosition, state);
    for (const std::string& panel : loc.panels) printLine(panel);
    printLine("");
    return 0;
}

// search [--case] [--from ABBR] [--to ABBR] TEXT: the caption, then one line
// per occurrence, "position TAB entry". A text the find button ignores
// prints nothing.
int search(const Args& args) {
    const char* usage = "usage: kelvora-cli search [--case] [--from ABBR] [--to ABBR] [--] TEXT\n";
    bool matchCase = false;
    BookInterval interval;
    const std::string* pattern = nullptr;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!pattern && a == "--case") {
            matchCase = true;
        } else if (!pattern && (a == "--from" || a == "--to") && i + 1 < args.size()) {
            const BookNumber b = bookArgument(args[++i]);
            if (b == 0) return 2;
            (a == "--from" ? interval.from : interval.to) = b;
        } else if (!pattern && a == "--" && i + 1 < args.size()) {
            pattern = &args[++i];
        } else if (!pattern && (a.empty() || a[0] != '-' || a.size() == 1)) {
            pattern = &a;
        } else {
            std::cerr << usage;
            return 2;
        }
    }
    if (!pattern) {
        std::cerr << usage;
        return 2;
    }
    const std::string text = cp1251::fromUtf8(*pattern);
    if (cp1251::toUtf8(text) != *pattern) {
        std::cerr << "the text holds characters that Windows-1251 lacks\n";
        return 2;
    }
    if (isSilentSearchStop(text)) return 0;
    SearchResult r = ScriptureSearch::embedded().find(text, matchCase, interval);
    printLine(r.caption);
    for (const SearchMatch& m : r.matches) std::cout << m.position << '\t' << cp1251::toUtf8(m.entry) << '\n';
    if (r.limitReached) std::cerr << cp1251::toUtf8(searchLimitMessage()) << '\n';
    return 0;
}

// parallel ABBR CHAPTER VERSE: the items of the parallel-passage panel for
// the verse, one a line, the way back last; nothing when the verse has none.
int parallel(const Args& args) {
    const auto v = verseArguments(args, "usage: kelvora-cli parallel ABBR CHAPTER VERSE\n");
    if (!v) return 2;
    ParallelList list;
    parallelLookup(ParallelIndex::embedded(), BookCatalogue::instance(), std::to_string(v->book),
                   std::to_string(v->chapter), std::to_string(v->verse), list);
    for (const std::string& item : list.items) printLine(item);
    return 0;
}

const std::map<std::string, std::function<int(const Args&)>>& commands() {
    static const std::map<std::string, std::function<int(const Args&)>> table = {
        {"catalogue", catalogue},
        {"goto", goTo},
        {"locate", locate},
        {"parallel", parallel},
        {"search", search},
        {"text", text},
    };
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2 || !commands().count(argv[1])) {
        std::cerr << "usage: kelvora-cli COMMAND [ARGS]\ncommands:";
        for (const auto& [name, fn] : commands()) std::cerr << ' ' << name;
        std::cerr << '\n';
        return 2;
    }
    Args args(argv + 2, argv + argc);
    return commands().at(argv[1])(args);
}
