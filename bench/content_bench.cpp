// Reading a commentary into a QTextDocument: a generated 1 MB RTF document in
// the shape commentaries have (headings, paragraphs of Cyrillic text written
// as \'hh escapes, italic references, bold words, colour, the odd \u escape),
// and the same amount of plain Windows-1251 text.
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <string>

#include <benchmark/benchmark.h>

#include "app/content/rtf_reader.h"

namespace {

// The generators stop at the first paragraph or line that brings the size to at least 1 << 20 =
// 1,048,576 bytes, so each document ends a little past it.
constexpr std::size_t kDocumentBytes = 1 << 20;

// Windows-1251 words of a commentary.
const char* const kWords[] = {
    "\xd1\xeb\xee\xe2\xee",                  // Слово
    "\xc3\xee\xf1\xef\xee\xe4\xed\xe5",      // Господне
    "\xe8",                                  // и
    "\xf2\xee\xeb\xea\xee\xe2\xe0\xed\xe8\xe5",  // толкование
    "\xe0\xef\xee\xf1\xf2\xee\xeb",          // апостол
    "\xe3\xee\xe2\xee\xf0\xe8\xf2",          // говорит
    "\xed\xe5",                              // не
    "\xf1\xe2\xe5\xf2",                      // свет
    "\xe2",                                  // в
    "\xec\xe8\xf0\xe5",                      // мире
};

// Each byte becomes an RTF \'hh escape, high nibble first, so byte 0xd1 becomes \'d1. The cast to
// unsigned char keeps bytes above 0x7f from turning negative before the shift and mask index kHex.
void appendEscaped(std::string& out, const char* word) {
    static const char kHex[] = "0123456789abcdef";
    for (const char* p = word; *p; ++p) {
        out += "\\'";
        out += kHex[(static_cast<unsigned char>(*p) >> 4) & 15];
        out += kHex[static_cast<unsigned char>(*p) & 15];
    }
}

std::string makeRtfCommentary() {
    // The header declares code page 1251 and Cyrillic font charsets, which tell the reader how to
    // decode the \'hh escapes. Colour 1 of the table is the one the headings switch to with \cf1.
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}"
        "{\\f1\\fswiss\\fcharset204 Arial;}}{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue128;}"
        "{\\*\\generator Kelvora bench;}\\viewkind4\\uc1\\pard\\f0\\fs24 ";
    // A fixed seed makes every run produce the same document, so timings can be compared between
    // runs.
    unsigned seed = 1;
    int paragraph = 0;
    while (rtf.size() < kDocumentBytes) {
        // Paragraph 0 and every 20th after it get a centred bold heading numbered from 1:
        // paragraph 0 gives 1, and 20 gives 2.
        if (paragraph % 20 == 0) {
            rtf += "\\pard\\qc\\b\\f1\\fs28\\cf1 ";
            appendEscaped(rtf, kWords[3]);
            rtf += ' ';
            rtf += std::to_string(paragraph / 20 + 1);
            rtf += "\\cf0\\b0\\f0\\fs24\\par\\pard\\qj\\fi360 ";
        }
        // The italic reference cycles chapter 1..28 and verse 1..17, so paragraph 30 gives 3:14.
        rtf += "{\\i ";
        rtf += std::to_string(paragraph % 28 + 1);
        rtf += ':';
        rtf += std::to_string(paragraph % 17 + 1);
        rtf += "} ";
        for (int w = 0; w < 90; ++w) {
            seed = seed * 1103515245u + 12345u;
            const char* word = kWords[(seed >> 16) % std::size(kWords)];
            if ((seed >> 8) % 23 == 0) {
                rtf += "{\\b ";
                appendEscaped(rtf, word);
                rtf += "}";
            } else if ((seed >> 8) % 41 == 0) {
                rtf += "\\u1025?";
            } else {
                appendEscaped(rtf, word);
            }
            // A comma follows every 15th word, at w = 14, 29, 44 and so on.
            rtf += (w % 15 == 14) ? ", " : " ";
        }
        rtf += "\\par\r\n";
        ++paragraph;
    }
    rtf += "}";
    return rtf;
}

std::string makePlainCommentary() {
    std::string text;
    unsigned seed = 1;
    // This uses the same generator and seed as the RTF text, so its words follow the same sequence
    // in 90-word CRLF lines.
    while (text.size() < kDocumentBytes) {
        for (int w = 0; w < 90; ++w) {
            seed = seed * 1103515245u + 12345u;
            text += kWords[(seed >> 16) % std::size(kWords)];
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

void BM_ReadRtfCommentary(benchmark::State& state) {
    const std::string rtf = makeRtfCommentary();
    // A fresh document is made in each iteration so no content carries over. DoNotOptimize keeps
    // the read from being optimised away.
    for (auto _ : state) {
        QTextDocument doc;
        kelvora::content::readContent(rtf, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // The throughput counts input bytes, so the RTF and plain readers can be compared per byte.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(BM_ReadRtfCommentary)->Unit(benchmark::kMillisecond);

// Reads a document and lays it out at a window's width, as the commentary window will show it.
void readAndLayOut(benchmark::State& state, const std::string& rtf) {
    for (auto _ : state) {
        QTextDocument doc;
        kelvora::content::readContent(rtf, doc);
        // Setting a width forces the layout, and doc.size() then reports the laid-out size.
        doc.setTextWidth(640);
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}

void BM_ReadAndLayOutRtfCommentary(benchmark::State& state) { readAndLayOut(state, makeRtfCommentary()); }
BENCHMARK(BM_ReadAndLayOutRtfCommentary)->Unit(benchmark::kMillisecond);

// The largest generated supplement (the vespers readings with their full text), read and laid out, beside the
// synthetic commentary above.
void BM_ReadAndLayOutParemii(benchmark::State& state) {
    QFile file(KELVORA_CONTENT_DIR "/paremii.rtf");
    // A missing file marks only this benchmark as skipped. The others still run.
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("resources/content/paremii.rtf is missing");
        return;
    }
    const QByteArray bytes = file.readAll();
    readAndLayOut(state, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
BENCHMARK(BM_ReadAndLayOutParemii)->Unit(benchmark::kMillisecond);

void BM_ReadPlainCommentary(benchmark::State& state) {
    const std::string text = makePlainCommentary();
    for (auto _ : state) {
        QTextDocument doc;
        kelvora::content::readContent(text, doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadPlainCommentary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QGuiApplication is built, so the benchmarks run without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows, so anything left over is reported and the program
    // exits with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
