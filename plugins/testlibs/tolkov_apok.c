/* Test stand-in for TolkovApok.DLL: "_readVors" is there, "_readDart" is missing. */
#include "kelvora_content.h"

KELVORA_CONTENT_FROM_STRING(_readVors, "{\\rtf1 Vors}")

/* Not exported: the loader must not find it. */
const KelvoraContentStream* _readDart(void);
const KelvoraContentStream* _readDart(void) { return 0; }
