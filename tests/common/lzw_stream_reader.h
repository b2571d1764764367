#pragma once
// Test-side view of a compressed stream: its codes with the width each was
// written at, following the width rules of the format (only the count of
// defined codes matters for them, not the strings), and a packer that writes
// chosen codes, for damaged streams.

#include <string>
#include <vector>

struct StreamCode {
    int value;
    int width;
};

// Reads codes up to the end code and the three zero codes behind it. ok is false
// when the bytes end first or bytes remain after the last code.
std::vector<StreamCode> readStreamCodes(const std::string& stream, bool& ok);

// Packs the codes most significant bit first, each at its given width; the bits
// of an incomplete last byte are dropped, as the compressor does.
std::string packCodes(const std::vector<StreamCode>& codes);
