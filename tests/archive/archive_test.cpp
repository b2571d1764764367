// Archives read back: their bytes, volumes on one medium and across media,
// stored and compressed files, dates, and every way a bad archive ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "common/lzw.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace archivetest;
using testing::ElementsAre;
using testing::HasSubstr;

// Error messages offer only OK, while requests for a diskette can be cancelled, so checking the
// style tells the two kinds of message apart.
constexpr int Stop = mb::Ok | mb::IconStop;
constexpr int Prompt = mb::OkCancel | mb::IconExclamation;

// Builds one 51-byte directory entry by hand, independently of encodeEntry, so the tests can hold
// the codec against fixed positions: time at 22, date at 24, size at 26, name at 30, offset at 45,
// compressed flag at 49. Bytes not set here stay zero.
std::string entryBytes(const std::string& name, std::uint32_t size, std::uint32_t offset,
                       bool compressed) {
    std::string e(51, '\0');
    // Low byte first, this is 0x7305: 14 in the top five bits, 24 in the next six, and 5 in the
    // last five, which counts two-second steps and so means 10 seconds.
    e[22] = 0x05, e[23] = 0x73;  // 14:24:10
    // Low byte first, this is 0x2663: year 19 counted from 1980, month 3, day 3.
    e[24] = 0x63, e[25] = 0x26;  // 3 March 1999
    // Both numbers are stored low byte first whatever the host's byte order. A size of 70000
    // (0x11170) becomes 70 11 01 00.
    for (int i = 0; i < 4; ++i) {
        e[26 + i] = static_cast<char>(size >> (8 * i));
        e[45 + i] = static_cast<char>(offset >> (8 * i));
    }
    // Replacing exactly as many bytes as the name has keeps the entry at 51 bytes and leaves zeros
    // behind the name. The name field ends at byte 42, so a name of more than 13 characters would
    // run out of it.
    e.replace(30, name.size(), name);
    e[49] = compressed ? 1 : 0;
    return e;
}

// Neither encodeEntry nor archiveStream takes part here, so an error made alike in writing and
// reading cannot hide.
TEST(ArchiveBytes, HandWrittenArchiveExtractsWithItsDate) {
    TempDir dir;
    Installation installation;
    Prompts prompts;
    // The explicit length of 4 is needed because the header contains a NUL. Its last two bytes are
    // the file count, 2. The data starts behind the two entries at 4 + 102 = 106, and the empty
    // file's offset, 111, is the very end of the stream.
    std::string bytes = std::string("\xD2\x04\x02\x00", 4) +
                        entryBytes("hello.txt", 5, 4 + 2 * 51, false) +
                        entryBytes("empty", 0, 4 + 2 * 51 + 5, false) + "hello";
    writeVolumes(dir.path(), "vl12test", bytes, 1 << 20);

    EXPECT_EQ(installArchive(dir.file("vl12test.000"), dir.file("out")), 0);
    EXPECT_EQ(readAll(dir.file("out/hello.txt")), "hello");
    EXPECT_TRUE(exists(dir.file("out/empty")));
    EXPECT_EQ(readAll(dir.file("out/empty")), "");
    // The empty file is checked too: it must be created and dated although no data is ever copied
    // for it.
    for (const char* name : {"out/hello.txt", "out/empty"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
        std::time_t t = st.st_mtime;
        std::tm local{};
        // The entry's date carries no time zone and is taken as local time, so the file's time has
        // to be turned back into local fields before comparing. The test then holds in any zone.
        localtime_r(&t, &local);
        EXPECT_EQ(local.tm_year + 1900, 1999) << name;
        EXPECT_EQ(local.tm_mon + 1, 3);
        EXPECT_EQ(local.tm_mday, 3);
        EXPECT_EQ(local.tm_hour, 14);
        EXPECT_EQ(local.tm_min, 24);
        EXPECT_EQ(local.tm_sec, 10);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// The values are picked to expose byte-order and width errors: 70000 does not fit in 16 bits, and
// the four bytes of 0x01020304 all differ.
TEST(ArchiveBytes, EntryEncodesAsTheHandWrittenBytes) {
    ArchiveEntry entry;
    entry.fileTime = 0x7305;
    entry.fileDate = 0x2663;
    entry.fileSize = 70000;
    entry.fileName = "kjv.ref";
    entry.dataOffset = 0x01020304;
    entry.compressed = 1;
    EXPECT_EQ(encodeEntry(entry), entryBytes("kjv.ref", 70000, 0x01020304, true));
    // The temporary string lives until the end of this full expression, so the pointer is good for
    // the call to decodeEntry and no longer.
    ArchiveEntry back = decodeEntry(reinterpret_cast<const std::uint8_t*>(
        entryBytes("kjv.ref", 70000, 0x01020304, true).data()));
    EXPECT_EQ(back.fileName, "kjv.ref");
    EXPECT_EQ(back.fileSize, 70000u);
    EXPECT_EQ(back.dataOffset, 0x01020304u);
    EXPECT_EQ(back.compressed, 1);
    EXPECT_EQ(back.fileDate, 0x2663);
    EXPECT_EQ(back.fileTime, 0x7305);
}

// The number comes from the second argument and replaces whatever number the path already has. It
// is padded to three digits, but 1000 gets four digits instead of being cut or wrapped.
TEST(ArchiveBytes, VolumeNamesGrowPast999) {
    EXPECT_EQ(volumePath("/m/vl12base.000", 0), "/m/vl12base.000");
    EXPECT_EQ(volumePath("/m/vl12base.000", 7), "/m/vl12base.007");
    EXPECT_EQ(volumePath("/m/vl12base.007", 999), "/m/vl12base.999");
    EXPECT_EQ(volumePath("/m/vl12base.999", 1000), "/m/vl12base.1000");
}

struct ArchiveCase {
    const char* what;
    std::vector<pack::PackedFile> files;
    std::size_t volumeSize;
};

// The sizes aim at edges. With 7-byte volumes the header and directory, 106 bytes, spread over 16
// volumes, so a single entry crosses several. In the last case file a fills bytes 106 to 155 and b
// starts on byte 156, the first of the second volume.
std::vector<ArchiveCase> archiveCases() {
    const std::size_t directoryOf2 = 4 + 2 * 51;
    return {
        {"one volume", {packed("a.txt", text(5000)), packed("b.bin", noise(3000))}, 1 << 20},
        {"several volumes, compressed and stored",
         {packed("a.txt", text(20000)), packed("b.bin", noise(7000)), packed("c.txt", text(300))},
         1000},
        {"volumes smaller than the directory", {packed("a.bin", noise(100)), packed("b", "x")}, 7},
        {"stored files of 2048 and 2049 bytes",
         {packed("s2048", noise(2048), false), packed("s2049", noise(2049), false)},
         1 << 20},
        {"an empty file between two", {packed("a", "abc"), packed("e", ""), packed("z", "xyz")}, 5},
        {"data beginning exactly at a volume boundary",
         {packed("a", noise(50), false), packed("b", noise(40), false)},
         directoryOf2 + 50},
    };
}

TEST(ArchiveExtraction, TableOfArchivesExtractsEveryFile) {
    for (const ArchiveCase& c : archiveCases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Installation installation;
        Prompts prompts;
        // The stream and the volumes must be made with the same size, because the offsets in the
        // directory count from volume starts.
        std::string stream = pack::archiveStream(c.files, c.volumeSize);
        std::string first = writeVolumes(dir.path(), "vl12test", stream, c.volumeSize);
        ASSERT_EQ(installArchive(first, dir.file("out")), 0);
        std::uint32_t total = 0;
        for (const pack::PackedFile& f : c.files) {
            std::string back = readAll(dir.file("out/" + f.name));
            std::string expected = f.data;
            // For a compressed file, data holds the packed stream and size the expanded length, so
            // only the length can be compared here. CompressedFilesExpandToTheirBytes compares the
            // contents.
            if (f.compressed) {
                EXPECT_EQ(back.size(), f.size) << f.name;
            } else {
                EXPECT_EQ(back, expected) << f.name;
            }
            struct stat st {};
            ASSERT_EQ(::stat(dir.file("out/" + f.name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mtime, dosToSeconds(f.date, f.time)) << f.name;
            total += f.size;
        }
        // The progress count covers this case alone, although earlier cases ran in the same
        // process, and it counts expanded bytes, not packed ones.
        EXPECT_EQ(bytesDone(), total);
        EXPECT_TRUE(prompts.shown.empty());
    }
}

// Volumes of 512 bytes make the packed streams cross many volume boundaries, so the expander has
// to carry on from one volume to the next in the middle of a file.
TEST(ArchiveExtraction, CompressedFilesExpandToTheirBytes) {
    TempDir dir;
    Installation installation;
    Prompts prompts;
    const std::string a = text(30000), b = text(12345) + noise(100);
    std::vector<pack::PackedFile> files{packed("a.txt", a), packed("b.txt", b)};
    // Had either file been stored, the comparison below would test plain copying and say nothing
    // about expansion.
    ASSERT_TRUE(files[0].compressed && files[1].compressed);
    std::string first = writeVolumes(dir.path(), "vl12test", pack::archiveStream(files, 512), 512);
    ASSERT_EQ(installArchive(first, dir.file("out")), 0);
    EXPECT_EQ(readAll(dir.file("out/a.txt")), a);
    EXPECT_EQ(readAll(dir.file("out/b.txt")), b);
}

// File b starts at stream position 156, where the second volume begins. Its offset is nevertheless
// 156 and not 0, because the byte read just before it, 155, lies in the first volume and offsets
// count from that volume.
TEST(ArchiveExtraction, BoundaryOffsetIsTheEndOfThePreviousVolume) {
    const std::size_t volume = 4 + 2 * 51 + 50;
    std::string stream =
        pack::archiveStream({packed("a", noise(50), false), packed("b", noise(40), false)}, volume);
    // The second entry follows the 4-byte header and the first entry of 51 bytes.
    ArchiveEntry second =
        decodeEntry(reinterpret_cast<const std::uint8_t*>(stream.data()) + 4 + 51);
    EXPECT_EQ(second.dataOffset, volume);
}

// The hook sees the count after a chunk has been added: 2049 bytes report 2048 and then 2049,
// exactly 2048 bytes give no second, empty chunk, and an empty file reports nothing.
TEST(ArchiveExtraction, StoredFilesAreCopiedInChunksOf2048) {
    for (auto [size, expected] : std::vector<std::pair<std::size_t, std::vector<std::uint32_t>>>{
             {2048, {2048}}, {2049, {2048, 2049}}, {0, {}}}) {
        TempDir dir;
        Installation installation;
        Prompts prompts;
        std::vector<std::uint32_t> seen;
        setProgressHook([&] { seen.push_back(bytesDone()); });
        std::string first =
            writeVolumes(dir.path(), "vl12test",
                         pack::archiveStream({packed("s", noise(size), false)}, 1 << 20), 1 << 20);
        ASSERT_EQ(installArchive(first, dir.file("out")), 0);
        EXPECT_EQ(seen, expected) << size;
    }
}

// Only full steps of 10000 are reported. The last 5000 of the 35000 bytes bring no call, so a
// progress display cannot rely on a final report from the expansion.
TEST(ArchiveExtraction, ExpansionReportsProgressEvery10000Bytes) {
    TempDir dir;
    Installation installation;
    Prompts prompts;
    std::vector<std::uint32_t> seen;
    setProgressHook([&] { seen.push_back(bytesDone()); });
    std::string first = writeVolumes(
        dir.path(), "vl12test", pack::archiveStream({packed("t", text(35000))}, 1 << 20), 1 << 20);
    ASSERT_EQ(installArchive(first, dir.file("out")), 0);
    EXPECT_THAT(seen, ElementsAre(10000, 20000, 30000));
}

// ---- volumes and media ----

struct MediaFixture {
    // Must stay the first member: drive and aside are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    std::string drive = dir.file("drive");
    std::string aside = dir.file("aside");
    std::string first;
    // Stored unpacked, these 6000 bytes make a stream of 4 + 51 + 6000 = 6055 bytes, hence volumes
    // of 2500, 2500 and 1055.
    std::string bytes = text(3000) + noise(3000);

    // Three volumes; the ones from keepFrom on are put aside.
    explicit MediaFixture(int keepFrom) {
        std::filesystem::create_directories(drive);
        std::filesystem::create_directories(aside);
        std::string stream = pack::archiveStream({packed("f.bin", bytes, false)}, 2500);
        first = writeVolumes(drive, "vl12test", stream, 2500);
        for (int n = keepFrom; n < 3; ++n) {
            std::filesystem::rename(volumePath(first, n), volumePath(aside + "/vl12test.000", n));
        }
    }
    // Plays the part of changing the diskette: it moves volume n from aside into the drive. The
    // volume must still be aside, since a second call for the same n finds no file to rename and
    // throws.
    void insert(int n) {
        std::filesystem::rename(volumePath(aside + "/vl12test.000", n), volumePath(first, n));
    }
};

// Even on removable media a prompt may come only when the next volume is absent, not at each
// change of volume.
TEST(ArchiveMedia, VolumesOnOneMediumReadWithoutPrompt) {
    MediaFixture media(3);
    Installation installation(true);
    Prompts prompts;
    int newVolumes = 0;
    setProgressHook([&] { ++newVolumes; });
    ASSERT_EQ(installArchive(media.first, media.dir.file("out")), 0);
    EXPECT_EQ(readAll(media.dir.file("out/f.bin")), media.bytes);
    EXPECT_TRUE(prompts.shown.empty());
}

// The queued answers are used in turn, one for each prompt. The first confirms without bringing
// the volume, so the same diskette is asked for again with the "Wrong Diskette." text and its
// number stays 2.
TEST(ArchiveMedia, MissingVolumeOnRemovableMediaAsksForTheNextDiskette) {
    MediaFixture media(1);
    Installation installation(true);
    Prompts prompts;
    prompts.then([] { return mb::IdOk; });  // a diskette without the volume
    // Both remaining volumes arrive together, so volume 2 must be found without a third prompt.
    // The number in the text counts diskettes, not volumes.
    prompts.then([&] {
        media.insert(1);
        media.insert(2);  // the second diskette holds the rest
        return mb::IdOk;
    });
    ASSERT_EQ(installArchive(media.first, media.dir.file("out")), 0);
    EXPECT_EQ(readAll(media.dir.file("out/f.bin")), media.bytes);
    EXPECT_THAT(prompts.texts(),
                ElementsAre("Please insert \"Test Module\" diskette number 2 into the disk drive",
                            "Wrong Diskette. Please insert \"Test Module\" diskette number 2 into "
                            "the disk drive"));
    for (const Shown& s : prompts.shown) {
        EXPECT_EQ(s.caption, "Versalume");
        EXPECT_EQ(s.style, Prompt);
    }
}

// Here the two volumes arrive one at a time, so a second prompt is due, and the diskette number
// rises to 3 only after diskette 2 has delivered its volume.
TEST(ArchiveMedia, EachChangeOfDisketteCountsOn) {
    MediaFixture media(1);
    Installation installation(true);
    Prompts prompts;
    prompts.then([&] {
        media.insert(1);
        return mb::IdOk;
    });
    prompts.then([&] {
        media.insert(2);
        return mb::IdOk;
    });
    ASSERT_EQ(installArchive(media.first, media.dir.file("out")), 0);
    EXPECT_THAT(prompts.texts(),
                ElementsAre(HasSubstr("diskette number 2"), HasSubstr("diskette number 3")));
}

// Even the header cannot be read before the prompt, yet this is a plain request for diskette 1
// without the "Wrong Diskette." text, as nothing has been tried yet.
TEST(ArchiveMedia, FirstVolumeMissingAsksForDiskette1) {
    MediaFixture media(0);
    Installation installation(true);
    Prompts prompts;
    prompts.then([&] {
        media.insert(0);
        media.insert(1);
        media.insert(2);
        return mb::IdOk;
    });
    ASSERT_EQ(installArchive(media.first, media.dir.file("out")), 0);
    EXPECT_THAT(prompts.texts(),
                ElementsAre("Please insert \"Test Module\" diskette number 1 into the disk drive"));
}

// Volume 0 has been read by the time of the prompt, so there may be partial output to remove.
// Cancelling is the user's own choice, so no error message follows the prompt.
TEST(ArchiveMedia, CancelAtThePromptEndsWith1AndRemovesWhatWasWritten) {
    MediaFixture media(1);
    Installation installation(true);
    Prompts prompts;
    prompts.then([] { return mb::IdCancel; });
    EXPECT_EQ(extractArchive(media.first, media.dir.file("out")), 1);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_FALSE(exists(media.dir.file("out")));
}

// The same gap that brings a prompt on removable media is final on a fixed disk. It is tried with
// the first volume and with a later one, and the message must name the very volume that is
// lacking.
TEST(ArchiveMedia, MissingVolumeOnAFixedDiskEndsWith1WithoutPrompt) {
    for (int missing : {0, 1}) {
        MediaFixture media(missing);
        Installation installation(false);
        Prompts prompts;
        EXPECT_EQ(extractArchive(media.first, media.dir.file("out")), 1);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].caption, "Versalume Installation");
        EXPECT_EQ(prompts.shown[0].style, Stop);
        EXPECT_THAT(prompts.shown[0].text,
                    HasSubstr("I'm sorry but " + volumePath(media.first, missing) +
                              " seems to be missing and therefore the installation cannot "
                              "complete."));
        EXPECT_FALSE(exists(media.dir.file("out")));  // the target it made is gone again
    }
}

// The archive's stream cut at the given sizes, the last volume taking the rest.
std::string writeMixedVolumes(const std::string& dir, const std::string& stream,
                              const std::vector<std::size_t>& sizes) {
    const std::string first = dir + "/vl12test.000";
    std::size_t at = 0;
    // The loop ends with the stream, so sizes left over create no files. A listed size larger than
    // what remains is harmless, since substr stops at the end of the stream.
    for (std::size_t n = 0; at < stream.size(); ++n) {
        std::size_t size = n < sizes.size() ? sizes[n] : stream.size() - at;
        // The stream object is a temporary and closes at the end of the statement, so the volume
        // is completely written before the next one is begun.
        std::ofstream(volumePath(first, static_cast<int>(n)), std::ios::binary)
            << stream.substr(at, size);
        at += size;
    }
    return first;
}

// The archive of stored files for volumes of the given sizes (the last size
// repeats): each file's offset counts from the volume that holds the last byte
// read before it, as the format has it.
std::string streamForVolumes(const std::vector<pack::PackedFile>& files,
                             const std::vector<std::size_t>& sizes) {
    // The last size repeats here, whereas writeMixedVolumes puts all that is left into one volume.
    // The two agree as long as offsets count from a volume that starts no later than the sum of
    // the sizes. The list must not be empty.
    auto sizeOf = [&](std::size_t n) { return n < sizes.size() ? sizes[n] : sizes.back(); };
    // Finds the start of the volume holding pos. With sizes 1000, 3000, 500 and position 2656, the
    // first volume ends at 1000 and the second at 4000, so the result is 1000. The last size must
    // not be zero, or a position beyond the listed volumes would never be reached.
    auto volumeStart = [&](std::size_t pos) {
        std::size_t start = 0;
        for (std::size_t n = 0; start + sizeOf(n) <= pos; ++n) {
            start += sizeOf(n);
        }
        return start;
    };
    std::size_t pos = 4 + 51 * files.size();
    // The last byte read before the first file is the last byte of the directory, hence pos - 1.
    // Using pos would pick the following volume whenever the data begins exactly on a boundary.
    std::size_t standIn = volumeStart(pos - 1);
    std::string directory;
    std::string data;
    for (const pack::PackedFile& file : files) {
        ArchiveEntry entry;
        entry.fileName = file.name;
        entry.fileSize = file.size;
        entry.compressed = file.compressed ? 1 : 0;
        // With three files and sizes starting 1000, 3000, the first file has offset 157 from the
        // start of volume 0. It ends at 2657, its last byte lies in the volume starting at 1000,
        // and so the second file's offset is 1657.
        entry.dataOffset = static_cast<std::uint32_t>(pos - standIn);
        directory += encodeEntry(entry);
        data += file.data;
        // Advances by the packed length actually in the stream, not by fileSize, which is the
        // expanded length.
        pos += file.data.size();
        if (!file.data.empty()) {
            standIn = volumeStart(pos - 1);
        }
    }
    return encodeHeader(static_cast<int>(files.size())) + directory + data;
}

// Both lists of sizes are run twice, with all volumes side by side and with one volume to a
// diskette. The reader must take the real length of each volume as it finds it and cannot assume
// one common size.
TEST(ArchiveMedia, VolumesOfDifferentSizesInstall) {
    const std::vector<pack::PackedFile> files{packed("a.bin", noise(2500), false),
                                              packed("b.txt", text(6000)),
                                              packed("c.bin", noise(1800), false)};
    for (const std::vector<std::size_t>& sizes :
         std::vector<std::vector<std::size_t>>{{1000, 3000, 500, 1457}, {5000, 700}}) {
        for (bool disks : {false, true}) {
            SCOPED_TRACE(std::to_string(sizes.size()) + (disks ? " on diskettes" : " together"));
            TempDir dir;
            Installation installation(disks);
            Prompts prompts;
            std::string first =
                writeMixedVolumes(dir.path(), streamForVolumes(files, sizes), sizes);
            // One diskette per volume: each is put in when asked for.
            int volumes = 0;
            // The number of volumes depends on how far b.txt packs, so it is counted from the
            // files. This must happen before any of them is moved aside.
            while (exists(volumePath(first, volumes))) {
                ++volumes;
            }
            std::filesystem::create_directories(dir.file("aside"));
            // Volume 0 stays in place, and without diskettes the loop does nothing. The answers
            // are queued in volume order, which is the order in which the prompts will come.
            for (int n = 1; disks && n < volumes; ++n) {
                std::filesystem::rename(volumePath(first, n),
                                        dir.file("aside/" + std::to_string(n)));
                // n is captured by value because the answer runs long after the loop has moved on.
                // The other captures outlive the installation call, so references do for them.
                prompts.then([&, n] {
                    std::filesystem::rename(dir.file("aside/" + std::to_string(n)),
                                            volumePath(first, n));
                    return mb::IdOk;
                });
            }
            ASSERT_EQ(installArchive(first, dir.file("out")), 0)
                << testing::PrintToString(prompts.texts());
            EXPECT_EQ(readAll(dir.file("out/a.bin")), noise(2500));
            EXPECT_EQ(readAll(dir.file("out/b.txt")), text(6000));
            EXPECT_EQ(readAll(dir.file("out/c.bin")), noise(1800));
            // One prompt for every volume after the first also shows that no diskette was asked
            // for twice.
            EXPECT_EQ(prompts.shown.size(), disks ? static_cast<std::size_t>(volumes - 1) : 0u);
        }
    }
}

// Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
// check the kind of file first would hang this test instead of failing it.
TEST(ArchiveMedia, AVolumeThatIsNoFileIsRefusedWithoutReadingIt) {
    for (const char* kind : {"fifo", "directory"}) {
        SCOPED_TRACE(kind);
        MediaFixture media(3);
        Installation installation;
        Prompts prompts;
        const std::string second = volumePath(media.first, 1);
        // The regular volume has to go first, since neither a FIFO nor a directory can be made
        // under a name already taken.
        std::filesystem::remove(second);
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(second.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directories(second);
        }
        EXPECT_EQ(extractArchive(media.first, media.dir.file("out")), 255);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  second +
                      " is not a file, so it cannot be read as a volume of the archive. Please "
                      "tell the supplier of your Versalume media about it.");
        EXPECT_EQ(prompts.shown[0].style, Stop);
        EXPECT_FALSE(exists(media.dir.file("out")));
    }
}

TEST(ArchiveMedia, AnEmptyOrCutFirstVolumeIsDamagedNotMissing) {
    // A module of one volume: nothing beside it to go on with.
    const std::string stream = pack::archiveStream(
        {packed("a.bin", noise(3000), false), packed("b", "b", false)}, 1 << 20);
    // The cuts leave nothing at all, part of the header, part of the directory (its second entry
    // starts at 55 and ends at 106), and part of the data of a.bin, which runs from 106 to 3106.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{60}, std::size_t{2000}}) {
        SCOPED_TRACE(cut);
        TempDir dir;
        Installation installation;
        Prompts prompts;
        std::string first = writeVolumes(dir.path(), "vl12test", stream.substr(0, cut), 1 << 20);
        // Makes sure that a file of length zero exists. Without a file the volume would be
        // missing, which is a different case with a different ending.
        if (cut == 0) {
            std::ofstream(first, std::ios::binary);
        }
        EXPECT_EQ(extractArchive(first, dir.file("out")), 255);
        EXPECT_THAT(prompts.texts(),
                    ElementsAre(HasSubstr("The archive \"" + first + "\" is damaged")));
        EXPECT_FALSE(exists(dir.file("out")));
    }
}

// The last of three volumes keeps 10 of its 1055 bytes. A removable drive asks for diskette 2,
// because all three volumes came from the first diskette. A fixed disk reports volume 3, which was
// never made, as missing.
TEST(ArchiveMedia, ALastVolumeCutShortAsksForMoreOrIsMissing) {
    // Volumes may be of any size, so what a short last volume lacks may lie
    // on a further diskette.
    for (bool removable : {true, false}) {
        SCOPED_TRACE(removable);
        MediaFixture media(3);
        std::filesystem::resize_file(volumePath(media.first, 2), 10);
        Installation installation(removable);
        Prompts prompts;
        EXPECT_EQ(extractArchive(media.first, media.dir.file("out")), 1);
        EXPECT_THAT(prompts.texts(),
                    ElementsAre(HasSubstr(removable ? "diskette number 2"
                                                    : volumePath(media.first, 3) +
                                                          " seems to be missing")));
        EXPECT_FALSE(exists(media.dir.file("out")));
    }
}

TEST(ArchiveMedia, AChainTooLongIsDamagedMediaAndRemovesWhatWasWritten) {
    TempDir dir;
    std::string first = writeVolumes(
        dir.path(), "vl12test",
        pack::archiveStream({packed("a.txt", "aaa"), packed("t.txt", text(20000))}, 1 << 20),
        1 << 20);
    // A stream that repeats one byte builds a chain a code longer each time.
    {
        std::string stream;
        std::string bytes(9000000, 'x');
        MemorySource source(bytes.data(), bytes.size());
        StringSink sink(stream);
        lzwCompress(source, sink);
        pack::PackedFile runaway;
        runaway.name = "r";
        // This is the true expanded size, so a wrong length cannot be what ends the extraction;
        // only the chain can.
        runaway.size = static_cast<std::uint32_t>(bytes.size());
        runaway.compressed = true;
        runaway.data = stream;
        // The small file in front is extracted before the failure, which gives the removal
        // something to undo.
        std::string archive = pack::archiveStream({packed("a.txt", "aaa"), runaway}, 1 << 20);
        std::filesystem::remove(first);
        first = writeVolumes(dir.path(), "vl12test", archive, 1 << 30);
    }
    // The extraction returns with the status its caller reports; the codec
    // ends nothing itself.
    Installation installation;
    Prompts messages;
    EXPECT_EQ(extractArchive(first, dir.file("out")), 255);
    // The user sees only that the archive is damaged; extractionFailure keeps the precise reason
    // for the caller.
    EXPECT_TRUE(extractionFailure().is(StatusCode::Damaged));
    EXPECT_EQ(extractionFailure().message(), "Error during code expansion");
    EXPECT_THAT(messages.texts(), ElementsAre(HasSubstr("is damaged")));
    EXPECT_FALSE(exists(dir.file("out")));
    // A sound archive after it reports nothing.
    MediaFixture sound(3);
    EXPECT_EQ(extractArchive(sound.first, sound.dir.file("out")), 0);
    EXPECT_TRUE(extractionFailure().ok());
}

// ---- bad archives ----

TEST(ArchiveSafety, NamesThatAreNotBareFileNamesMakeNoArchive) {
    for (const std::string name :
         {"../x", "/etc/x", "a/b", "", ".", "..", "a b", "thirteen.chr", "x\\y"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        Installation installation;
        Prompts prompts;
        std::string bytes = std::string("\xD2\x04\x02\x00", 4) +
                            entryBytes("ok.txt", 2, 106, false) + entryBytes(name, 2, 108, false) +
                            "okno";
        if (name == "thirteen.chr") {
            // The name has 12 characters, so its 13th byte, the last of the field in the second
            // entry, would be the closing NUL. Overwriting it leaves a name with no end inside its
            // field.
            bytes[4 + 51 + 30 + 12] = 'X';  // the name fills its field without a NUL
        }
        std::string first = writeVolumes(dir.path(), "vl12test", bytes, 1 << 20);
        EXPECT_EQ(extractArchive(first, dir.file("out/t")), 255);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "File \"" + first + "\" is not an archive\n");
        EXPECT_EQ(prompts.shown[0].caption, "Versalume 1.2 Installation");
        EXPECT_EQ(prompts.shown[0].style, Stop);
        // The target is out/t, so this also shows that not even the parent directory was made. The
        // next two checks look where "../x" and "/etc/x" would have landed.
        EXPECT_FALSE(exists(dir.file("out")));
        EXPECT_FALSE(exists(dir.file("out/x")));
        EXPECT_FALSE(exists("/etc/x"));
    }
    // The rule must not be too strict either: a hyphen, an underscore and a missing extension
    // pass, and so does a name of exactly 12 characters, the most that fits with its NUL.
    EXPECT_TRUE(validEntryName("velumi-cli"));
    EXPECT_TRUE(validEntryName("kjv_1.ref"));
    EXPECT_TRUE(validEntryName("twelve.chars"));
}

TEST(ArchiveSafety, FileThatCannotBeCreatedDeletesWhatWasMade) {
    TempDir dir;
    Installation installation;
    Prompts prompts;
    // A regular file stands where the target's parent directory should be, so the system refuses
    // with "Not a directory". The file itself must come through untouched.
    dir.write("file", "");
    std::string first = writeVolumes(
        dir.path(), "vl12test",
        pack::archiveStream({packed("a.txt", "aaa"), packed("b.txt", "bbb")}, 1 << 20), 1 << 20);
    // The target cannot take the file: a failure of the target (1), with
    // the system's reason, not damaged media (255).
    EXPECT_EQ(extractArchive(first, dir.file("file/out")), 1);
    EXPECT_THAT(prompts.texts(), ElementsAre("Unable to open output file \"" +
                                             dir.file("file/out/a.txt") +
                                             "\" (Not a directory)."));
    EXPECT_EQ(readAll(dir.file("file")), "");
}

TEST(ArchiveSafety, ADirectoryInAFilesPlaceMovesNothingIntoPlace) {
    TempDir dir;
    Installation installation;
    Prompts prompts;
    std::filesystem::create_directories(dir.file("out/b.txt"));
    dir.write("out/a.txt", "old");
    std::string first = writeVolumes(
        dir.path(), "vl12test",
        pack::archiveStream({packed("a.txt", "aaa"), packed("b.txt", "bbb")}, 1 << 20), 1 << 20);
    ASSERT_EQ(extractArchive(first, dir.file("out")), 0);
    std::string failure;
    EXPECT_FALSE(commitInstallation(failure));
    EXPECT_EQ(failure, dir.file("out/b.txt") + " is a directory");
    EXPECT_EQ(readAll(dir.file("out/a.txt")), "old");
    // Only the old a.txt and the directory b.txt may remain; a third item would be a leftover of
    // the extraction.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("out")), {}), 2);
}

// Writing through the link would change a file outside the target. The link itself must give way
// to a regular file, and what it pointed to keeps its content.
TEST(ArchiveSafety, SymbolicLinkInTheTargetIsReplacedNotFollowed) {
    TempDir dir;
    Installation installation;
    Prompts prompts;
    std::filesystem::create_directories(dir.file("out"));
    dir.write("outside", "keep");
    std::filesystem::create_symlink(dir.file("outside"), dir.file("out/a.txt"));
    std::string first = writeVolumes(
        dir.path(), "vl12test", pack::archiveStream({packed("a.txt", "new")}, 1 << 20), 1 << 20);
    EXPECT_EQ(installArchive(first, dir.file("out")), 0);
    EXPECT_EQ(readAll(dir.file("outside")), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("out/a.txt")));
    EXPECT_EQ(readAll(dir.file("out/a.txt")), "new");
}

// Both archives belong to the same Installation, so a failure in the second undoes the first as
// well, although that one had been extracted with success.
TEST(ArchiveSafety, NotAnArchiveRemovesTheFilesOfEarlierModules) {
    TempDir dir;
    Installation installation;
    Prompts prompts;
    std::string good = writeVolumes(
        dir.path(), "vl12good", pack::archiveStream({packed("a.txt", "aaa")}, 1 << 20), 1 << 20);
    std::string bad = writeVolumes(dir.path(), "vl12bad", "not an archive", 1 << 20);
    ASSERT_EQ(extractArchive(good, dir.file("out")), 0);
    EXPECT_EQ(extractArchive(bad, dir.file("out")), 255);
    EXPECT_FALSE(exists(dir.file("out/a.txt")));
}

// A damaged archive in volumes of 1000 bytes: damage(stream, volumes) changes it.
struct DamageCase {
    const char* what;
    std::function<void(std::string& stream)> damageStream;
    std::function<void(const std::string& first)> damageVolumes;
    int code;
    const char* text;
};

// The directory ends at 106, where the data of t.txt starts. Its offset 0x006A becomes 0x306A, or
// 12394, far past a volume of 1000. Its size 9000, 0x2328, becomes 0x3028, or 12328, more than the
// data expands to. Byte 120 lies 14 bytes into the packed data. A count of two 0xFF bytes reads as
// -1.
TEST(ArchiveSafety, DamagedArchivesEndCleanly) {
    const std::vector<DamageCase> cases = {
        {"magic", [](std::string& s) { s[0] = 'X'; }, nullptr, 255, "is not an archive"},
        {"count 26", [](std::string& s) { s[2] = 26; }, nullptr, 255, "is not an archive"},
        {"count -1", [](std::string& s) { s[2] = s[3] = '\xFF'; }, nullptr, 255,
         "is not an archive"},
        {"offset past its volume", [](std::string& s) { s[4 + 45 + 1] = 0x30; }, nullptr, 255,
         "is damaged"},
        {"declared size larger than the expanded data",
         [](std::string& s) { s[4 + 26 + 1] = 0x30; }, nullptr, 255, "is damaged"},

        {"first volume truncated", nullptr,
         [](const std::string& first) { std::filesystem::resize_file(first, 500); }, 255,
         "is damaged"},
        {"compressed data flipped", [](std::string& s) { s[120] = static_cast<char>(~s[120]); },
         nullptr, 255, "is damaged"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Installation installation(true);  // a prompt would come: no volume may be asked for
        Prompts prompts;
        std::vector<pack::PackedFile> files{packed("t.txt", text(9000)),
                                            packed("n.bin", noise(2000), false)};
        // The cases that change the size and the packed data rely on t.txt being compressed.
        ASSERT_TRUE(files[0].compressed);
        std::string stream = pack::archiveStream(files, 1000);
        if (c.damageStream) {
            c.damageStream(stream);
        }
        std::string first = writeVolumes(dir.path(), "vl12test", stream, 1000);
        if (c.damageVolumes) {
            c.damageVolumes(first);
        }
        EXPECT_EQ(extractArchive(first, dir.file("out")), c.code);
        // There must be one message and, by its style, an error rather than a request for a
        // diskette: damage is not to be mistaken for a missing volume.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_THAT(prompts.shown[0].text, HasSubstr(c.text));
        EXPECT_EQ(prompts.shown[0].style, Stop);
        EXPECT_FALSE(exists(dir.file("out")));
    }
}

// Header, directory, packed data and stored data are all covered, one changed byte at a time. The
// small files keep the number of complete extractions bearable.
TEST(ArchiveSafety, EveryFlippedByteEndsCleanly) {
    std::vector<pack::PackedFile> files{packed("t.txt", text(1500)), packed("e", ""),
                                        packed("n.bin", noise(300), false)};
    const std::string sound = pack::archiveStream(files, 400);
    for (std::size_t at = 0; at < sound.size(); ++at) {
        TempDir dir;
        Installation installation(true);
        Prompts prompts;
        std::string stream = sound;
        // XOR with a value other than zero changes the byte whatever it was, so no pass runs on
        // the sound archive.
        stream[at] = static_cast<char>(stream[at] ^ 0x5A);
        std::string first = writeVolumes(dir.path(), "vl12test", stream, 400);
        int code = extractArchive(first, dir.file("out"));
        // Success is allowed, since a changed date or a changed byte of stored data can still
        // leave a readable archive. What counts is that the extraction returns with one of its
        // known codes.
        EXPECT_TRUE(code == 0 || code == 1 || code == 255) << at;
        EXPECT_LE(prompts.shown.size(), 1u) << at;
        if (code != 0) {
            EXPECT_FALSE(exists(dir.file("out"))) << at;
        }
        // A flipped name or a forgotten temporary file would show up here as an item that is
        // neither the target nor a volume.
        for (const auto& item : std::filesystem::directory_iterator(dir.path())) {
            std::string name = item.path().filename().string();
            EXPECT_TRUE(name == "out" || name.rfind("vl12test.", 0) == 0) << at << " " << name;
        }
    }
}

// ---- disk full ----

// Extracts in a child whose files may not grow beyond limit bytes.
void extractWithFileSizeLimit(const std::string& first, const std::string& out, rlim_t limit) {
    // The parent can judge the child only by its exit code and its standard error, so the messages
    // have to go there.
    showMessagesOnStderr();
    setRemovableTest([](const std::string&) { return false; });
    // By default SIGXFSZ kills the process on the write that passes the limit. Once it is ignored,
    // the write fails with an error instead, which stands in for a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    std::exit(extractArchive(first, out));
}

// Stored data is copied in chunks of 2048 bytes, so the third chunk, ending at 6144, is the first
// to pass the limit of 5000.
TEST(ArchiveDiskFull, StoredFileEndsWithTheMessageAnd1) {
    TempDir dir;
    std::string first =
        writeVolumes(dir.path(), "vl12test",
                     pack::archiveStream({packed("n.bin", noise(20000), false)}, 1 << 20), 1 << 20);
    EXPECT_EXIT(extractWithFileSizeLimit(first, dir.file("out"), 5000), testing::ExitedWithCode(1),
                literally("<Versalume 1.2 Installation|16|Disk full. Installation aborted.>"));
    // This runs in the parent after the child has ended, so it sees what the child really left on
    // the disk.
    EXPECT_FALSE(exists(dir.file("out")));  // what the installation made is gone again
}

// With 300000 bytes to expand, the limit of 5000 is passed long before the end. A failure in
// mid-expansion has its own message, which differs from the others only by the missing full stop.
TEST(ArchiveDiskFull, ExpansionEndsWithTheMessageWithoutFullStop) {
    TempDir dir;
    std::string first =
        writeVolumes(dir.path(), "vl12test",
                     pack::archiveStream({packed("t.txt", text(300000))}, 1 << 20), 1 << 20);
    EXPECT_EXIT(extractWithFileSizeLimit(first, dir.file("out"), 5000), testing::ExitedWithCode(1),
                literally("<Versalume 1.2 Installation|16|Disk full. Installation aborted>"));
}

// Only the last 500 of the 5000 bytes pass the limit of 4500, so the failure comes with the final
// write of the expansion, and there the message has its full stop.
TEST(ArchiveDiskFull, LastBytesOfAnExpansionEndWithTheFullStop) {
    TempDir dir;
    std::string first =
        writeVolumes(dir.path(), "vl12test",
                     pack::archiveStream({packed("t.txt", text(5000))}, 1 << 20), 1 << 20);
    EXPECT_EXIT(extractWithFileSizeLimit(first, dir.file("out"), 4500), testing::ExitedWithCode(1),
                literally("<Versalume 1.2 Installation|16|Disk full. Installation aborted.>"));
}

}  // namespace
