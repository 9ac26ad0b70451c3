// The export of the index of readings: the generated document with the readings of the day it is opened on.
#include <ctime>
#include <string>

#include "content/chteniya_today.h"
#include "kelvora_content.h"

extern "C" KELVORA_EXPORT const KelvoraContentStream* KELVORA_CALL _readChteniya(void) {
    static std::string text;
    static KelvoraMemoryStream stream;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    text = kelvora::chteniya::document({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    return kelvora_memory_stream_open(&stream, text.data(), text.size());
}
