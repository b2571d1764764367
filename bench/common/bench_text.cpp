/*
 * Builds filler text of an exact byte length from a small pool of verses. Verses are drawn by a
 * generator with a fixed seed, some are altered with a name or lengthened by a sentence, and each
 * is written as a numbered line. Groups of lines form chapters that end in a zero byte, and the
 * result is cut to the length asked for.
 */
#include "bench/common/bench_text.h"

#include <random>
#include <vector>

namespace {

const char* const Verses[] = {
    "In the beginning God created the heaven and the earth.",
    "And the earth was without form, and void; and darkness was upon the face of the deep. And "
    "the Spirit of God moved upon the face of the waters.",
    "And God said, Let there be light: and there was light.",
    "And God saw the light, that it was good: and God divided the light from the darkness.",
    "And God called the light Day, and the darkness he called Night. And the evening and the "
    "morning were the first day.",
    "The LORD is my shepherd; I shall not want.",
    "He maketh me to lie down in green pastures: he leadeth me beside the still waters.",
    "He restoreth my soul: he leadeth me in the paths of righteousness for his name's sake.",
    "Blessed are the poor in spirit: for theirs is the kingdom of heaven.",
    "Blessed are they that mourn: for they shall be comforted.",
    "And he opened his mouth, and taught them, saying, Ask, and it shall be given you; seek, and "
    "ye shall find; knock, and it shall be opened unto you.",
    "For God so loved the world, that he gave his only begotten Son, that whosoever believeth in "
    "him should not perish, but have everlasting life.",
};

const char* const Names[] = {"Abraham", "Isaac",  "Jacob",   "Moses",  "Aaron",   "Joshua",
                             "Samuel",  "David",  "Solomon", "Elijah", "Isaiah",  "Jeremiah",
                             "Ezekiel", "Daniel", "Peter",   "Paul",   "Timothy", "Barnabas"};

}  // namespace

std::string scriptureLikeText(std::size_t size) {
    // The seed is fixed and the draws are reduced with % instead of a library distribution, whose
    // results may differ between implementations, so a given size yields the same text on every
    // run.
    std::mt19937 random(1611);
    std::string text;
    // The loop can run past size by one line and a zero byte; the spare room spares a reallocation
    // for that.
    text.reserve(size + 512);
    int chapter = 1;
    while (text.size() < size) {
        // Gives 10 to 49 verses; the inner loop stops sooner once size is reached.
        int verses = 10 + static_cast<int>(random() % 40);
        for (int v = 1; v <= verses && text.size() < size; ++v) {
            std::string verse = Verses[random() % std::size(Verses)];
            // Put a name in place of a word now and then, as the histories do.
            if (random() % 3 == 0) {
                std::size_t at = verse.find(" he ");
                if (at != std::string::npos) {
                    // at is the space before "he", so at + 1 with length 2 replaces the word and
                    // keeps both spaces: "the darkness he called" may become "the darkness Moses
                    // called". Only the first match changes, and a capital "He" is not matched.
                    verse.replace(at + 1, 2, Names[random() % std::size(Names)]);
                }
            }
            if (random() % 4 == 0) {
                verse += " And ";
                verse += Names[random() % std::size(Names)];
                verse += " went up unto ";
                verse += Names[random() % std::size(Names)];
                verse += " in the " + std::to_string(1 + random() % 40) + "th year.";
            }
            text += std::to_string(v) + " " + verse + "\n";
        }
        // The zero byte is part of the data, so the text must be handled by its size and not as a
        // C string.
        text += '\0';
        ++chapter;
    }
    // Cuts to the exact length, possibly in the middle of a verse.
    text.resize(size);
    return text;
}
