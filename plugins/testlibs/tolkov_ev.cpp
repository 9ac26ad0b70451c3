// Test stand-in for TolkovEv.DLL: rich texts, written in C++ to show the interface header works from C++ too.
#include "kelvora_content.h"

// "Толкование" in bold, a paragraph, italic "от Матфея", and a red Unicode escape with its fallback.
KELVORA_CONTENT_FROM_STRING(_readMatf,
                            "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Times New Roman;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;}"
                            "\\pard\\b \\'d2\\'ee\\'eb\\'ea\\'ee\\'e2\\'e0\\'ed\\'e8\\'e5\\b0\\par "
                            "\\i \\'ee\\'f2 \\'cc\\'e0\\'f2\\'f4\\'e5\\'ff\\i0  \\cf1 \\u1040?\\cf0\\par}")

// The text of the Gospel of Mark's commentary is kept in a file beside this one.
KELVORA_CONTENT_FROM_FILE(_readMark, KELVORA_TEST_MARK_RTF)
