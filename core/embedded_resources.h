#pragma once
// Resources compiled into the program: the scripture text and the index of
// parallel passages, both Windows-1251 with CR LF line ends.
#include <string_view>

namespace kelvora::resources {

std::string_view bible();
std::string_view parallelIndex();

}  // namespace kelvora::resources
