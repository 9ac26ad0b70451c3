/* Test stand-in for Others.DLL: plain Windows-1251 texts with CR LF line breaks. */
#include <string.h>

#include "kelvora_content.h"

/* "Дидахе" CR LF "Учение" */
KELVORA_CONTENT_FROM_STRING(_readDidahe, "\xC4\xE8\xE4\xE0\xF5\xE5\r\n\xD3\xF7\xE5\xED\xE8\xE5")

/* Longer than one read: 300,000 bytes, "0123456789" over and over. */
static unsigned char long_text[300000];

KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readChteniya(void);
KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readChteniya(void) {
    static KelvoraMemoryStream stream;
    size_t i;
    for (i = 0; i < sizeof long_text; ++i) long_text[i] = (unsigned char)('0' + i % 10);
    return kelvora_memory_stream_open(&stream, long_text, sizeof long_text);
}

/* An empty text. */
KELVORA_CONTENT_FROM_MEMORY(_readHronPavel, "", 0)
