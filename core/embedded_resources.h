#pragma once
// Resources compiled into the program: the scripture text and the index of
// parallel passages, both Windows-1251 with CR LF line ends.
#include <cstdint>
#include <span>
#include <string_view>

namespace kelvora::resources {

std::string_view bible();
// Where each line of bible() starts, made with the text at build time.
std::span<const std::int32_t> bibleLineStarts();
std::string_view parallelIndex();

}  // namespace kelvora::resources
