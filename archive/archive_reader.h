#pragma once
// The reader of one install archive at a time: a buffered byte stream that
// follows the archive from volume to volume (vl12base.000, .001, ...). When the
// next volume is not where the last one was and the archive comes from
// removable media, the user is asked for the next diskette; on a fixed disk the
// volume is missing and the installation cannot complete.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "common/messages.h"

// What stopped the reader. Every failure but Damaged has shown its message.
enum class ReadFailure {
    None,
    Cancelled,      // the user cancelled a diskette prompt
    MissingVolume,  // a volume on a fixed disk is not there
    Damaged,        // the volumes do not hold what the archive says
    NotAFile,       // a volume is a FIFO, a device or a directory
};

// A value of archiveGetByte that is no byte; the reader has failed.
inline constexpr int ArchiveNoByte = 256;

// Whether the directory lies on removable media. The default asks /sys
// whether the block device under the directory's file system is removable.
using RemovableTest = std::function<bool(const std::string& dir)>;
void setRemovableTest(RemovableTest test);
bool sourceIsRemovable(const std::string& dir);
bool blockDeviceIsRemovable(const std::string& dir);

// The digests of the media's checksum list (archive/checksums.h), or none for
// media without one. With a list, each volume is checked when it is opened: a
// volume the list lacks, or whose bytes differ, is Damaged and is not read.
void setVolumeChecksums(std::optional<std::map<std::string, std::string>> digests);
const std::optional<std::map<std::string, std::string>>& volumeChecksums();

// The sound before a prompt or the missing-volume message (default: none).
void setBeepHook(std::function<void()> beep);
// The window that owns the prompts and the installation's messages.
void setInstallOwner(MessageOwner owner);
MessageOwner installOwner();
// The text that names the module in prompts, quotes included ("\"Base Module\"").
void setModuleLabel(const std::string& label);

// Opens volume 0 of the archive whose first volume is path. With promptFirst
// the user is asked for diskette 1 first. 1 once a volume is open; 0 when the
// reader failed (see archiveFailure).
int openArchive(const std::string& path, const char* mode, int promptFirst,
                std::function<void()> onNewVolume);
// The next byte (0..255), moving on to the next volume as needed, or
// ArchiveNoByte once the reader has failed.
int archiveGetByte();
// count bytes into buffer: 1, or 0 when they could not all be had.
int archiveRead(void* buffer, std::size_t count);
// Empties the buffer and positions the current volume at offset from its start;
// 0 (and Damaged) when the volume is shorter than that.
int archiveSeek(std::uint32_t offset);
void closeArchive();

// Whether a volume may end inside what is read next, as far as the archive's
// directory tells (false from openArchive on, while the directory is read). A
// volume that ends where none may is cut short: when no next volume is found
// the archive is damaged, and no diskette is asked for.
void setVolumeMayEndHere(bool mayEnd);
// Where the next byte comes from: its offset in the current volume.
std::uint64_t archivePosition();

ReadFailure archiveFailure();
// The volume the reader stands in (for messages).
const std::string& currentVolumePath();

// The prompts: 1 when the user answered OK, 0 on Cancel.
int promptDiskette(int number);
int retryDiskette(int number);

// Captions of the installer's messages.
inline constexpr const char* InstallCaption = "Versalume 1.2 Installation";
inline constexpr const char* PromptCaption = MessageCaption;
inline constexpr const char* MissingCaption = "Versalume Installation";
