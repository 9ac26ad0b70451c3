#pragma once
// Access to the content libraries (commentaries, supplements) and the map
// library, as plugins/kelvora_content.h defines them.
//
// Libraries are loaded only from the program's own directory, by an absolute
// path: never from the working directory or a library search path, so that a
// library planted there cannot run. The file is opened once and checked
// through that descriptor, which is what gets loaded: it must be a regular
// file owned by root or the user running the program and writable by no one
// else. The folder that really holds it (after a symbolic link) must be so as
// well, and every folder above that one closed to others or sticky like /tmp.
//
// A content library is loaded for one text: the text's bytes are copied out of
// its stream and the library is unloaded again. The map library stays loaded
// for the rest of the run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvora::content {

enum class ContentStatus {
    Ok,
    LibraryNotLoaded,  // missing, not a loadable library, or refused: the reader gets its message
                       // (cannotLoadMessage of core/content_items.h)
    ExportMissing,     // no such export: nothing is shown
    NoStream,          // the export returned no stream: nothing is shown
    StreamFailed,      // reading the stream failed or it is far too long: nothing is shown
};

struct ContentText {
    ContentStatus status = ContentStatus::Ok;
    std::string bytes;   // the stream from its position when handed over to its end
    std::string detail;  // why it failed, for diagnostics; never shown to the reader
    bool ok() const { return status == ContentStatus::Ok; }
};

enum class MapStatus { Shown, LibraryNotLoaded, ExportMissing };

// Longest text accepted from a stream; a stream that goes on beyond it is broken.
inline constexpr std::size_t kMaxContentBytes = std::size_t{64} << 20;

// The directory that holds the running program (empty if it cannot be found).
std::filesystem::path programDirectory();

class ContentLibraries {
public:
    // Libraries beside the running program.
    ContentLibraries();
    // Libraries in another directory (tests); the same checks apply.
    explicit ContentLibraries(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }

    // Loads the library, calls the export with no arguments, copies the
    // stream's bytes out and unloads the library.
    ContentText readText(std::string_view libraryFile, std::string_view exportName) const;

    // Loads the map library (it stays loaded) and calls its "_ShowMap" with the
    // map name and the owner window's native handle.
    MapStatus showMap(std::string_view libraryFile, std::string_view mapName, std::uintptr_t ownerWindow,
                      std::string* detail = nullptr) const;

private:
    std::filesystem::path directory_;
};

}  // namespace kelvora::content
