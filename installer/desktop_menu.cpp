/*
 * Gathers a menu group and its items in memory as bracketed text commands, then installs them as
 * desktop entries when the conversation closes. The calls run in order: open, create the group,
 * add items, close. The first three build up one shared record by sending commands that are parsed
 * back with regular expressions, and the close writes the entries to a temporary directory and
 * hands them to the menu tool. Removal works without a conversation, rebuilding the file names
 * from the titles.
 */
#include "installer/desktop_menu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <regex>

#include "common/messages.h"
#include "common/util.h"
#include "installer/install_checks.h"
#include "platform/program_end.h"
#include "platform/text_form.h"

// The BOOK image lives in the platform library's resources, registered by hand
// as those of any static library (outside a namespace).
static void registerImages() {
    // The static initialiser runs on the first call, so repeated installs register the resources
    // once. installIcons reads its pictures from them, so this has to come first.
    static const bool done = [] {
        Q_INIT_RESOURCE(platform);
        Q_INIT_RESOURCE(desktop_icons);
        return true;
    }();
    (void)done;
}

namespace {

constexpr int CommandSeconds = 10;
// xdg-desktop-menu expects a vendor prefix ending in a hyphen on the files it installs.
constexpr const char* Vendor = "velumi-";
// Used both as the Icon value of the entries and as the base name of the theme's PNG files; the
// two must agree or the desktop finds no picture.
constexpr const char* IconName = "velumi-book";
// The sizes of the icon theme's pictures of the icon.
constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};
// What the reader's entry says of it beside its name.
constexpr const char* ReaderFields =
    "GenericName=Bible Reader\n"
    "Comment=Read and search the Bible, keep your own topics and look words up in Easton's "
    "dictionary\n"
    "Categories=Education;Spirituality;\n"
    "Keywords=Bible;Scripture;Verse;Concordance;Topic;Dictionary;KJV;Darby;Commentary;\n"
    "StartupWMClass=velumi\n";
constexpr const char* ManualFields =
    "Comment=How to install and use Versalume\n"
    "Categories=Education;Spirituality;\n";

struct Item {
    std::string path;
    std::string title;
};

struct Conversation {
    bool open = false;
    std::string group;
    std::vector<Item> items;
    std::vector<std::string> commands;
};

// Outlives the close, so the commands can still be read afterwards; the next progmanOpen clears
// it.
Conversation channel;
std::string menuProgram;

// With a program set by setDesktopMenuProgram, other tools come back as an empty path, which
// runTool refuses, so the icon cache tool is not started either.
std::string program(const char* name) {
    if (!menuProgram.empty()) {
        return std::string(name) == "xdg-desktop-menu" ? menuProgram : std::string();
    }
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

// A variable set to the empty string counts as unset. The fallback is appended straight to the
// home path and so needs its leading slash.
QString xdgDir(const char* variable, const char* fallback) {
    QString dir = qEnvironmentVariable(variable);
    return dir.isEmpty() ? QDir::homePath() + QLatin1String(fallback) : dir;
}

// Creates the directory when it is absent, so asking has a lasting effect on a fresh account.
bool writable(const QString& dir) {
    return QDir().mkpath(dir) && !dirReadOnly((dir + QStringLiteral("/x")).toStdString());
}

// Runs a program of xdg-utils with the command's time limit.
bool runTool(const std::string& tool, const QStringList& args) {
    if (tool.empty()) {
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QString::fromStdString(tool), args);
    // Also false when the program could not be started. After a timeout the process is killed and
    // given a second to end, so that the QProcess is not destroyed while it still runs.
    if (!process.waitForFinished(CommandSeconds * 1000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::string lowerCase(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// Works byte by byte: "Easy Reader 2" gives "velumi-easy-reader-2", and a two-byte UTF-8 letter
// gives two hyphens. Titles in one group must still differ after this mapping. removeMenu derives
// the same names again, so a changed mapping would no longer find menus already installed.
std::string fileNameOf(const std::string& title) {
    std::string name = Vendor;
    for (char c : lowerCase(title)) {
        name += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '-';
    }
    return name;
}

// The flush is part of the result because QFile buffers its writes, and a full disk may show up
// only there.
bool writeText(const QString& path, const std::string& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size()) &&
           file.flush();
}

bool isDocument(const std::string& path) {
    return path.size() > 5 && lowerCase(path.substr(path.size() - 5)) == ".html";
}

// One argument of an Exec line: quoted, with the characters that are special
// inside quotes escaped, then written as a desktop entry's string value.
std::string execArgument(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    // The second pass must follow the first, since it also doubles the backslashes added there:
    // /a$b% becomes "/a\$b%" and then "/a\\$b%%". The doubled percent sign keeps it from being
    // read as a field code.
    std::string value;
    for (char c : quoted) {
        value += c == '\\' ? "\\\\" : c == '%' ? "%%" : std::string(1, c);
    }
    return value;
}

// A program is started; any other file (the manual) is opened with its viewer.
std::string execLine(const std::string& path) {
    return isDocument(path) ? "xdg-open " + execArgument(path) : execArgument(path);
}

std::string entryText(const Item& item) {
    // Both field blocks end in a newline, so Exec begins its own line; removeMenu depends on that
    // when it looks for the whole line.
    return "[Desktop Entry]\nType=Application\nName=" + item.title + "\n" +
           (isDocument(item.path) ? ManualFields : ReaderFields) + "Exec=" + execLine(item.path) +
           "\nIcon=" + IconName + "\nTerminal=false\n";
}

// The user's own icon theme directory for the icon at size.
QString iconDir(int size) {
    return xdgDir("XDG_DATA_HOME", "/.local/share") +
           QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size);
}

QString iconFile(int size) {
    return iconDir(size) + QLatin1String(IconName) + QStringLiteral(".png");
}

// The icon theme's pictures of the icon, readable by all (mode 0644) as the
// theme's files are, in the user's own icon directory.
void installIcons() {
    for (int size : IconSizes) {
        QFile picture(QStringLiteral(":/velumi/icons/%1.png").arg(size));
        // A size that cannot be made or read is skipped. Icons do not affect whether the menu
        // install succeeds.
        if (!QDir().mkpath(iconDir(size)) || !picture.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = picture.readAll();
        // Removing the old file first means a fresh one is created, even where the old one was
        // read-only or a symbolic link.
        QFile::remove(iconFile(size));
        if (writeText(iconFile(size), bytes.toStdString())) {
            QFile::setPermissions(iconFile(size), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther);
        }
    }
    runTool(program("xdg-icon-resource"),
            {QStringLiteral("forceupdate"), QStringLiteral("--mode"), QStringLiteral("user")});
}

bool installMenu() {
    // The directory and its files vanish when this function returns, so the tool has to finish its
    // copying before then; runTool waits for it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return false;
    }
    const QString dir = scratch.path() + QLatin1Char('/');
    registerImages();
    installIcons();
    const std::string group = fileNameOf(channel.group) + ".directory";
    // The .directory file goes before the .desktop files, as the tool expects: it names the
    // submenu that the entries after it are put in. args.back() below is the path just added.
    QStringList args{QStringLiteral("install"), QStringLiteral("--mode"), QStringLiteral("user"),
                     dir + QString::fromStdString(group)};
    if (!writeText(args.back(), "[Desktop Entry]\nType=Directory\nName=" + channel.group +
                                    "\nIcon=" + IconName + "\n")) {
        return false;
    }
    for (const Item& item : channel.items) {
        args << dir + QString::fromStdString(fileNameOf(item.title) + ".desktop");
        if (!writeText(args.back(), entryText(item))) {
            return false;
        }
    }
    return runTool(program("xdg-desktop-menu"), args);
}

}  // namespace

bool progmanOpen(QWidget*) {
    // Cleared before the checks, so a failed open also leaves no group, items or commands from the
    // last conversation.
    channel = Conversation{};
    if (program("xdg-desktop-menu").empty() ||
        !QFile::exists(QString::fromStdString(program("xdg-desktop-menu")))) {
        return false;
    }
    if (!writable(xdgDir("XDG_DATA_HOME", "/.local/share")) ||
        !writable(xdgDir("XDG_CONFIG_HOME", "/.config"))) {
        return false;
    }
    channel.open = true;
    return true;
}

void progmanCreateGroup(const std::string& name) {
    if (!channel.open) {
        failedCheck("theChannel != NULL", progman_errors::Module, progman_errors::CreateGroupLine);
    }
    // The group must be created before it is shown, because ddeExecute accepts ShowGroup just for
    // the name it has stored.
    ddeExecute("[createGroup(" + name + ")]", CommandSeconds);
    ddeExecute("[ShowGroup(" + name + ",1)]", CommandSeconds);
}

void progmanAddItem(const std::string& path, const std::string& title) {
    if (!channel.open) {
        failedCheck("theChannel != NULL", progman_errors::Module, progman_errors::AddItemLine);
    }
    ddeExecute("[addItem(" + path + ",\"" + title + "\",,0)]", CommandSeconds);
}

bool ddeExecute(const std::string& command, int) {
    // Recorded before matching, so commands that are not understood are listed too.
    channel.commands.push_back(command);
    static const std::regex create(R"(\[createGroup\((.*)\)\])");
    static const std::regex show(R"(\[ShowGroup\((.*),1\)\])");
    // The first group is greedy, so a path may hold commas: [addItem(/a,b/app,"Reader",,0)] gives
    // the path /a,b/app and the title Reader.
    static const std::regex add(R"re(\[addItem\((.*),"(.*)",,0\)\])re");
    std::smatch m;
    if (std::regex_match(command, m, create)) {
        channel.group = m[1];
        return true;
    }
    if (std::regex_match(command, m, show)) {
        return m[1] == channel.group;
    }
    if (std::regex_match(command, m, add)) {
        channel.items.push_back({m[1], m[2]});
        return true;
    }
    return false;
}

bool progmanClose() {
    if (!channel.open) {
        failedCheck("theChannel > 0", progman_errors::Module, progman_errors::CloseLine);
    }
    channel.open = false;
    // Without a stored group nothing is written and the result is false. The conversation is over
    // either way, so another attempt starts with progmanOpen.
    return !channel.group.empty() && installMenu();
}

const std::vector<std::string>& progmanCommands() {
    return channel.commands;
}

void setDesktopMenuProgram(const std::string& path) {
    menuProgram = path;
}

std::string desktopEntryText(const std::string& path, const std::string& title) {
    return entryText({path, title});
}

bool removeMenu(const std::string& target, const std::string& group,
                const std::vector<std::string>& titles) {
    const QString applications =
        xdgDir("XDG_DATA_HOME", "/.local/share") + QStringLiteral("/applications/");
    const std::string reader = joinPath(target, "velumi");
    // titles must not be empty: its first element picks the entry that shows whose menu this is.
    QFile entry(applications + QString::fromStdString(fileNameOf(titles.front()) + ".desktop"));
    if (!entry.open(QIODevice::ReadOnly)) {
        return true;  // no menu group
    }
    const std::string text = entry.readAll().toStdString();
    entry.close();
    // Compares the complete Exec line, built by the same execLine as at install, so target must
    // lead to the same path spelling that was installed. An entry starting a program elsewhere is
    // left in place.
    if (text.find("\nExec=" + execLine(reader) + "\n") == std::string::npos) {
        return true;  // the group of another installation
    }
    QStringList args{QStringLiteral("uninstall"), QStringLiteral("--mode"), QStringLiteral("user"),
                     QString::fromStdString(fileNameOf(group) + ".directory")};
    for (const std::string& title : titles) {
        args << QString::fromStdString(fileNameOf(title) + ".desktop");
    }
    // The icons are removed whether or not the tool succeeds, and the result reports the menu
    // alone.
    const bool removed = runTool(program("xdg-desktop-menu"), args);
    for (int size : IconSizes) {
        QFile::remove(iconFile(size));
    }
    runTool(program("xdg-icon-resource"),
            {QStringLiteral("forceupdate"), QStringLiteral("--mode"), QStringLiteral("user")});
    return removed;
}
