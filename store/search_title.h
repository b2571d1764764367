#pragma once
// What a search was, in a few words, for a page that lists what it found:
// "Search: love And hope", "Search: \"in the beginning\"", "Topic: Faith", with
// ", within the verses found before" when it searched only those.

#include <string>

struct SearchRequest;

std::string searchTitle(const SearchRequest& request);
