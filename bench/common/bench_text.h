#pragma once
// A large scripture-like text for the codec benchmarks: a few paragraphs of
// verses, repeated with their numbers, word order and spellings varied so that
// the codec sees fresh strings throughout.

#include <cstddef>
#include <string>

std::string scriptureLikeText(std::size_t size);
