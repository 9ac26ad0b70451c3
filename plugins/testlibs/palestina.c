/* Test stand-in for Palestina.DLL: "_ShowMap" records its arguments. Each call is appended as a line
 * "<map name> <owner window>" to the file named by KELVORA_TEST_MAP_LOG when that is set, and the last call can
 * be queried through the exports below. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kelvora_content.h"

static int call_count;
static char last_map[64];
static uintptr_t last_owner;

KELVORA_EXPORT void KELVORA_CALL _ShowMap(const char* map_name, uintptr_t owner_window);
KELVORA_EXPORT void KELVORA_CALL _ShowMap(const char* map_name, uintptr_t owner_window) {
    const char* log = getenv("KELVORA_TEST_MAP_LOG");
    ++call_count;
    strncpy(last_map, map_name ? map_name : "(null)", sizeof last_map - 1);
    last_owner = owner_window;
    if (log && *log) {
        FILE* f = fopen(log, "a");
        if (f) {
            fprintf(f, "%s %llu\n", last_map, (unsigned long long)owner_window);
            fclose(f);
        }
    }
}

KELVORA_EXPORT int kelvora_test_map_calls(void);
KELVORA_EXPORT int kelvora_test_map_calls(void) { return call_count; }

KELVORA_EXPORT const char* kelvora_test_last_map(void);
KELVORA_EXPORT const char* kelvora_test_last_map(void) { return last_map; }

KELVORA_EXPORT uintptr_t kelvora_test_last_owner(void);
KELVORA_EXPORT uintptr_t kelvora_test_last_owner(void) { return last_owner; }
