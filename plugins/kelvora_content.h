/*
 * kelvora_content.h - the interface between the reader and its content libraries.
 *
 * A content library is a shared library that lies in the reader's own directory under a fixed file name
 * ("TolkovEv.DLL", "TolkovApok.DLL", "TolkovPavel.DLL", "TolkovPosl.DLL", "Others.DLL"). For each text it holds it
 * exports one function under a fixed name ("_readMatf", "_readMark", ...). The reader loads the library, calls the
 * function with no arguments, reads the stream it returns from the current position to the end, and unloads the
 * library again. The text is rich text (RTF); anything that does not start as RTF is shown as plain Windows-1251
 * text with CR LF line breaks.
 *
 * The map library "Palestina.DLL" exports "_ShowMap"; the reader calls it with the map name ("one", "two" or
 * "three", NUL-terminated) and the native handle of the reader's main window (an X11 window id on X11). The map
 * library stays loaded for the rest of the run; what it shows, and for how long, is its own affair.
 *
 * Rules for the stream object:
 *  - the library owns it; the reader never frees it and never uses it after unloading the library;
 *  - it is positioned at the start of the text when the export returns;
 *  - read() returns the number of bytes copied (0 at the end) or a negative value on failure;
 *  - seek() returns the new position or a negative value on failure; it may be left NULL;
 *  - struct_size lets later versions add fields at the end: the reader uses only what struct_size covers.
 *
 * Writing a content library takes one small C or C++ file:
 *
 *     #include "kelvora_content.h"
 *     KELVORA_CONTENT_FROM_STRING(_readMatf, "{\\rtf1\\ansi\\ansicpg1251 ...}")
 *     KELVORA_CONTENT_FROM_FILE(_readMark, "/absolute/path/mark.rtf")      (GCC and Clang, ELF)
 *     KELVORA_CONTENT_FROM_MEMORY(_readLuka, luka_bytes, luka_size)
 *
 * built as a shared library (position-independent code) with the fixed file name and no "lib" prefix.
 * The header is plain C99 and works unchanged from C++.
 */
#ifndef KELVORA_CONTENT_H
#define KELVORA_CONTENT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Calling convention and visibility of the exports. */
#if defined(_WIN32) && !defined(_WIN64)
#define KELVORA_CALL __cdecl
#else
#define KELVORA_CALL
#endif

#if defined(_WIN32)
#define KELVORA_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define KELVORA_EXPORT __attribute__((visibility("default")))
#else
#define KELVORA_EXPORT
#endif

#ifdef __cplusplus
#define KELVORA_EXTERN_C extern "C"
#else
#define KELVORA_EXTERN_C
#endif

#define KELVORA_CONTENT_STREAM_VERSION 1

/* Origins for seek(): the usual three. */
#define KELVORA_SEEK_SET 0
#define KELVORA_SEEK_CUR 1
#define KELVORA_SEEK_END 2

typedef struct KelvoraContentStream {
    uint32_t struct_size; /* sizeof(KelvoraContentStream) as the library was built */
    uint32_t version;     /* KELVORA_CONTENT_STREAM_VERSION */
    void* context;        /* passed back to read() and seek() */
    int64_t(KELVORA_CALL* read)(void* context, void* buffer, size_t size);
    int64_t(KELVORA_CALL* seek)(void* context, int64_t offset, int whence);
} KelvoraContentStream;

/* Every text export: "_readMatf", "_readMark", ... Returns NULL when the library has no such text. */
typedef const KelvoraContentStream*(KELVORA_CALL* KelvoraContentExport)(void);

/* The map export "_ShowMap": map name ("one", "two", "three") and the owner window's native handle. */
typedef void(KELVORA_CALL* KelvoraShowMapExport)(const char* map_name, uintptr_t owner_window);
#define KELVORA_SHOW_MAP_EXPORT "_ShowMap"

/* ---- Helper: a stream over bytes held in the library itself ------------------------------------------------ */

typedef struct KelvoraMemoryStream {
    KelvoraContentStream stream; /* first member: &memory_stream.stream is what the export returns */
    const unsigned char* data;
    size_t size;
    size_t position;
} KelvoraMemoryStream;

static inline int64_t KELVORA_CALL kelvora_memory_read(void* context, void* buffer, size_t size) {
    KelvoraMemoryStream* s = (KelvoraMemoryStream*)context;
    size_t left = s->position < s->size ? s->size - s->position : 0;
    size_t n = size < left ? size : left;
    size_t i;
    for (i = 0; i < n; ++i) ((unsigned char*)buffer)[i] = s->data[s->position + i];
    s->position += n;
    return (int64_t)n;
}

static inline int64_t KELVORA_CALL kelvora_memory_seek(void* context, int64_t offset, int whence) {
    KelvoraMemoryStream* s = (KelvoraMemoryStream*)context;
    int64_t base;
    if (whence == KELVORA_SEEK_SET)
        base = 0;
    else if (whence == KELVORA_SEEK_CUR)
        base = (int64_t)s->position;
    else if (whence == KELVORA_SEEK_END)
        base = (int64_t)s->size;
    else
        return -1;
    if ((offset < 0 && base + offset < 0) || (offset > 0 && offset > (int64_t)s->size - base)) return -1;
    s->position = (size_t)(base + offset);
    return (int64_t)s->position;
}

/* Points the stream at the bytes and rewinds it; returns what an export hands to the reader. */
static inline const KelvoraContentStream* kelvora_memory_stream_open(KelvoraMemoryStream* s, const void* data,
                                                                     size_t size) {
    s->stream.struct_size = (uint32_t)sizeof(KelvoraContentStream);
    s->stream.version = KELVORA_CONTENT_STREAM_VERSION;
    s->stream.context = s;
    s->stream.read = kelvora_memory_read;
    s->stream.seek = kelvora_memory_seek;
    s->data = (const unsigned char*)data;
    s->size = size;
    s->position = 0;
    return &s->stream;
}

/* Defines the export NAME returning a stream over SIZE bytes at DATA. */
#define KELVORA_CONTENT_FROM_MEMORY(NAME, DATA, SIZE)                                   \
    KELVORA_EXTERN_C KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL NAME(void); \
    KELVORA_EXTERN_C KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL NAME(void) { \
        static KelvoraMemoryStream stream_##NAME;                                       \
        return kelvora_memory_stream_open(&stream_##NAME, (DATA), (SIZE));              \
    }

/* Defines the export NAME returning a stream over a string literal (without its closing NUL). */
#define KELVORA_CONTENT_FROM_STRING(NAME, LITERAL) \
    KELVORA_CONTENT_FROM_MEMORY(NAME, LITERAL, sizeof(LITERAL) - 1)

/* Defines the export NAME returning a stream over the bytes of a file embedded at build time. PATH is a string
 * literal; give an absolute path (the assembler resolves a relative one against the compiler's working
 * directory). GCC and Clang on ELF targets. */
#if defined(__GNUC__) && defined(__ELF__)
#define KELVORA_CONTENT_FROM_FILE(NAME, PATH)                                                      \
    __asm__(".pushsection .rodata\n"                                                               \
            ".balign 16\n"                                                                         \
            "kelvora_embedded_" #NAME ":\n"                                                        \
            ".incbin \"" PATH "\"\n"                                                               \
            "kelvora_embedded_" #NAME "_end:\n"                                                    \
            ".popsection\n");                                                                      \
    extern const unsigned char kelvora_embedded_##NAME[] __asm__("kelvora_embedded_" #NAME)        \
        __attribute__((visibility("hidden")));                                                     \
    extern const unsigned char kelvora_embedded_##NAME##_end[] __asm__("kelvora_embedded_" #NAME "_end") \
        __attribute__((visibility("hidden")));                                                     \
    KELVORA_CONTENT_FROM_MEMORY(NAME, kelvora_embedded_##NAME,                                      \
                                (size_t)(kelvora_embedded_##NAME##_end - kelvora_embedded_##NAME))
#endif

#ifdef __cplusplus
}
#endif

#endif /* KELVORA_CONTENT_H */
