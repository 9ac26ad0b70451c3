/* A library that must never run: a test plants it in the working directory under the name of a content
 * library. Loading it creates the file named by KELVORA_TEST_PLANT_MARKER. */
#include <stdio.h>
#include <stdlib.h>

#include "kelvora_content.h"

__attribute__((constructor)) static void planted_loaded(void) {
    const char* marker = getenv("KELVORA_TEST_PLANT_MARKER");
    if (marker && *marker) {
        FILE* f = fopen(marker, "w");
        if (f) fclose(f);
    }
}

KELVORA_CONTENT_FROM_STRING(_readrim, "{\\rtf1 planted}")
