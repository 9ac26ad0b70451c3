/* Test stand-in for TolkovPosl.DLL: streams that are missing or broken in every way the reader must survive. */
#include <string.h>

#include "kelvora_content.h"

/* No stream at all. */
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readParem(void);
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readParem(void) { return NULL; }

/* A read that fails after the first bytes. */
static int64_t KELVORA_CALL failing_read(void* context, void* buffer, size_t size) {
    int* calls = (int*)context;
    if ((*calls)++ > 0) return -1;
    if (size > 5) size = 5;
    memcpy(buffer, "{\\rtf", size);
    return (int64_t)size;
}

KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readPril(void);
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readPril(void) {
    static int calls;
    static KelvoraContentStream stream;
    calls = 0;
    stream.struct_size = sizeof stream;
    stream.version = KELVORA_CONTENT_STREAM_VERSION;
    stream.context = &calls;
    stream.read = failing_read;
    stream.seek = NULL;
    return &stream;
}

/* No read function. */
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readDeyan(void);
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readDeyan(void) {
    static KelvoraContentStream stream;
    stream.struct_size = sizeof stream;
    stream.version = KELVORA_CONTENT_STREAM_VERSION;
    return &stream;
}

/* A stream that never ends. */
static int64_t KELVORA_CALL endless_read(void* context, void* buffer, size_t size) {
    (void)context;
    memset(buffer, 'x', size);
    return (int64_t)size;
}

KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _read1ioan(void);
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _read1ioan(void) {
    static KelvoraContentStream stream;
    stream.struct_size = sizeof stream;
    stream.version = KELVORA_CONTENT_STREAM_VERSION;
    stream.read = endless_read;
    return &stream;
}

/* A read that claims more bytes than it was asked for. */
static int64_t KELVORA_CALL overlong_read(void* context, void* buffer, size_t size) {
    (void)context;
    (void)buffer;
    return (int64_t)size + 1;
}

KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _read2ioan(void);
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _read2ioan(void) {
    static KelvoraContentStream stream;
    stream.struct_size = sizeof stream;
    stream.version = KELVORA_CONTENT_STREAM_VERSION;
    stream.read = overlong_read;
    return &stream;
}

/* A structure too small to hold the read function. */
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _read3ioan(void);
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _read3ioan(void) {
    static KelvoraMemoryStream stream;
    kelvora_memory_stream_open(&stream, "text", 4);
    stream.stream.struct_size = 8;
    return &stream.stream;
}
