// libFuzzer target: any bytes go through the commentary reader as the
// commentary window would read them (RTF, else plain Windows-1251 text), and
// the resulting document is laid out once.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/content/rtf_reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument document;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kelvora::content::readContent(bytes, document);
    document.setTextWidth(400);
    (void)document.size();
    return 0;
}
