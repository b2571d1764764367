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
#include "platform/text_form.h"

// The BOOK image lives in the platform library's resources, registered by hand
// as those of any static library (outside a namespace).
static void registerImages() {
    static const bool done = [] {
        Q_INIT_RESOURCE(platform);
        return true;
    }();
    (void)done;
}

namespace {

constexpr int CommandSeconds = 10;
constexpr const char* Vendor = "velumi-";
constexpr const char* IconName = "velumi-book";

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

Conversation channel;
std::string menuProgram;

std::string program(const char* name) {
    if (!menuProgram.empty()) {
        return std::string(name) == "xdg-desktop-menu" ? menuProgram : std::string();
    }
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

QString xdgDir(const char* variable, const char* fallback) {
    QString dir = qEnvironmentVariable(variable);
    return dir.isEmpty() ? QDir::homePath() + QLatin1String(fallback) : dir;
}

bool writable(const QString& dir) {
    return QDir().mkpath(dir) && dirReadOnly((dir + QStringLiteral("/x")).toStdString()) == 0;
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

std::string fileNameOf(const std::string& title) {
    std::string name = Vendor;
    for (char c : lowerCase(title)) {
        name += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '-';
    }
    return name;
}

bool writeText(const QString& path, const std::string& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size()) &&
           file.flush();
}

// A program is started; any other file (the manual) is opened with its viewer.
std::string execLine(const std::string& path) {
    const bool document = path.size() > 5 && lowerCase(path.substr(path.size() - 5)) == ".html";
    return document ? "xdg-open " + path : path;
}

bool installMenu() {
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return false;
    }
    const QString dir = scratch.path() + QLatin1Char('/');
    registerImages();
    const QString icon = dir + QStringLiteral("%1.png").arg(QLatin1String(IconName));
    if (QFile::copy(QStringLiteral(":/velumi/BOOK"), icon)) {
        runTool(program("xdg-icon-resource"),
                {QStringLiteral("install"), QStringLiteral("--mode"), QStringLiteral("user"),
                 QStringLiteral("--size"), QStringLiteral("32"), icon, QLatin1String(IconName)});
    }
    const std::string group = fileNameOf(channel.group) + ".directory";
    QStringList args{QStringLiteral("install"), QStringLiteral("--mode"), QStringLiteral("user"),
                     dir + QString::fromStdString(group)};
    if (!writeText(args.back(), "[Desktop Entry]\nType=Directory\nName=" + channel.group +
                                    "\nIcon=" + IconName + "\n")) {
        return false;
    }
    for (const Item& item : channel.items) {
        args << dir + QString::fromStdString(fileNameOf(item.title) + ".desktop");
        std::string entry = "[Desktop Entry]\nType=Application\nName=" + item.title +
                            "\nExec=" + execLine(item.path) + "\nIcon=" + IconName +
                            "\nTerminal=false\n";
        if (!writeText(args.back(), entry)) {
            return false;
        }
    }
    return runTool(program("xdg-desktop-menu"), args);
}

}  // namespace

bool progmanOpen(QWidget*) {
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
        failedCheck("theChannel != NULL", "PROGMAN", 87);
    }
    ddeExecute("[createGroup(" + name + ")]", CommandSeconds);
    ddeExecute("[ShowGroup(" + name + ",1)]", CommandSeconds);
}

void progmanAddItem(const std::string& path, const std::string& title) {
    if (!channel.open) {
        failedCheck("theChannel != NULL", "PROGMAN", 104);
    }
    ddeExecute("[addItem(" + path + ",\"" + title + "\",,0)]", CommandSeconds);
}

bool ddeExecute(const std::string& command, int) {
    channel.commands.push_back(command);
    static const std::regex create(R"(\[createGroup\((.*)\)\])");
    static const std::regex show(R"(\[ShowGroup\((.*),1\)\])");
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
        failedCheck("theChannel > 0", "PROGMAN", 121);
    }
    channel.open = false;
    return !channel.group.empty() && installMenu();
}

const std::vector<std::string>& progmanCommands() {
    return channel.commands;
}

void setDesktopMenuProgram(const std::string& path) {
    menuProgram = path;
}
