// Palestina.DLL: the map library of the reader. "_ShowMap" opens the map "one" (Palestine of the Old Testament),
// "two" (Palestine of the New Testament) or "three" (the Ancient East of the Old Testament) in a window of its own.
#include <QString>

#include "kelvora_content.h"
#include "map_window.h"

KELVORA_EXTERN_C KELVORA_EXPORT void KELVORA_CALL _ShowMap(const char* map_name, uintptr_t owner_window);
KELVORA_EXTERN_C KELVORA_EXPORT void KELVORA_CALL _ShowMap(const char* map_name, uintptr_t owner_window) {
    if (!map_name) return;
    kelvora::maps::showMap(QString::fromLatin1(map_name), static_cast<quintptr>(owner_window));
}
