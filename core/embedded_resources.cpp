#include "core/embedded_resources.h"

namespace {
#include "core/generated/line_starts.inc"
}  // namespace

// The files are pulled in by the assembler, so they travel inside the binary
// without a conversion step. KELVORA_RESOURCE_DIR is set by the build.
#define KELVORA_INCBIN(name, file)                                  \
    __asm__(".section .rodata\n"                                     \
            ".global " #name "_begin\n"                              \
            ".balign 16\n" #name "_begin:\n"                         \
            ".incbin \"" KELVORA_RESOURCE_DIR "/" file "\"\n"        \
            ".global " #name "_end\n" #name "_end:\n"                \
            ".byte 0\n"                                              \
            ".previous\n");                                          \
    extern "C" const char name##_begin[];                            \
    extern "C" const char name##_end[];

KELVORA_INCBIN(kelvora_bible, "bible.txt")
KELVORA_INCBIN(kelvora_parallel, "parallel.txt")

namespace kelvora::resources {

std::string_view bible() {
    return {kelvora_bible_begin, static_cast<size_t>(kelvora_bible_end - kelvora_bible_begin)};
}

std::span<const std::int32_t> bibleLineStarts() { return {kTextLineStarts, static_cast<size_t>(kTextLineCount)}; }

std::string_view parallelIndex() {
    return {kelvora_parallel_begin, static_cast<size_t>(kelvora_parallel_end - kelvora_parallel_begin)};
}

}  // namespace kelvora::resources
