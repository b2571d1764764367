#pragma once
// The install media from an installed directory: one archive per module, cut
// into volumes, packing.lst and the program files beside them.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace pack {

// A 1.44 MB diskette.
inline constexpr std::uint64_t DiskVolumeSize = 1457664;
// The least volume size taken: a volume holds at least the header and the
// directory of the largest archive (4 + 25 x 51 bytes), and the reader's
// buffer's worth.
inline constexpr std::uint64_t MinVolumeSize = 2048;

struct Options {
    std::string from;  // the installed directory
    std::string out;   // the media directory
    std::uint64_t volumeSize = DiskVolumeSize;
    bool disks = false;  // volume n of every module into disk<n+1>/
};

// One file as the archive holds it.
struct PackedFile {
    std::string name;
    std::uint32_t size = 0;  // installed size
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    bool compressed = false;
    std::string data;  // the bytes of the archive for this file
};

// The data of a file as the archive keeps it: an LZW stream when that is
// smaller and expands within the expander's limits, else the bytes themselves.
void packFileData(const std::string& bytes, PackedFile& file);
// The longest string a compressed stream decodes to in one code (0: no code).
std::size_t longestLzwString(const std::string& stream);

// The whole archive stream of the files, directory and data, with the data
// offsets counted from the volume the reader stands in.
std::string archiveStream(const std::vector<PackedFile>& files, std::uint64_t volumeSize);

// Asks a run in progress to stop (from a signal handler: it only notes the
// signal); the run stops at its next step and removes what it made.
void requestStop(int signal);
// The signal that stopped the run, or 0.
int stopSignal();

// Makes the media (packing.lst, the checksum list SHA256SUMS, the volumes and
// the programs); what it does goes to out, problems to err. 0 on success.
int packMedia(const Options& options, std::ostream& out, std::ostream& err);
// The command line: velumi-pack [--volume-size N] [--disks] --out DIR FROM-DIR
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pack
