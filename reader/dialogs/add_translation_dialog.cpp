/*
 * Runs one external program twice through the same QProcess: first to list the modules, then to
 * build the chosen one. An empty building_ means that the run is the listing, and the process
 * handlers go by that. Rows of list_ and entries of modules_ share their indexes, which selection
 * and building rely on. A build writes to staging_, moveIntoPlace renames its files into userDir_,
 * and removeStaging clears up whatever the outcome.
 */
#include "reader/dialogs/add_translation_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/data_dirs.h"
#include "common/messages.h"
#include "platform/message_box.h"
#include "platform/text_form.h"

namespace {

namespace fs = std::filesystem;

// The steps the progress bar shows: started, the module read, its files written.
constexpr int Steps = 3;

// Keeps empty fields, so a field's position holds its meaning: "a", two tabs and "b" give three
// fields, and an empty line gives one empty field.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AddTranslationDialog::AddTranslationDialog(QWidget* owner, std::string mkdata, std::string userDir,
                                           std::vector<std::string> taken)
    : QDialog(owner),
      mkdata_(std::move(mkdata)),
      userDir_(std::move(userDir)),
      taken_(std::move(taken)) {
    setWindowTitle(QStringLiteral("Add a Translation"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("The SWORD Bibles installed on this computer. The one you choose becomes a "
                       "version of your own, in %1.")
            .arg(fromUtf8(userDir_)),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("SWORD Bibles"));
    list_->setMinimumSize(460, 200);
    layout->addWidget(list_, 1);
    auto* form = new QFormLayout;
    baseName_ = new QLineEdit(this);
    // The same limit of 8 that defaultBaseName keeps to when it makes up a name.
    baseName_->setMaxLength(8);
    form->addRow(QStringLiteral("&Name of the version:"), baseName_);
    layout->addLayout(form);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    layout->addWidget(status_);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, Steps);
    progress_->setValue(0);
    layout->addWidget(progress_);
    auto* buttons = new QDialogButtonBox(this);
    add_ = buttons->addButton(QStringLiteral("&Add"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    add_->setEnabled(false);
    layout->addWidget(buttons);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { startBuilding(); });
    connect(add_, &QPushButton::clicked, this, [this] { startBuilding(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { buildOutput(); });
    // building_ is set before a build starts and cleared only in buildFinished, so it still tells
    // here which run has ended.
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        building_.empty() ? listingFinished(code, status) : buildFinished(code, status);
    });
    // Comes last, since the handlers must be connected and the widgets made before the process can
    // report anything.
    startListing();
}

AddTranslationDialog::~AddTranslationDialog() {
    // Disconnected first, or the kill below would call listingFinished or buildFinished on a
    // dialog that is being destroyed.
    process_.disconnect(this);
    if (busy()) {
        process_.kill();
        // The program should have ended before its scratch directory is removed, so that it does
        // not write there meanwhile. The wait is limited to five seconds.
        process_.waitForFinished(5000);
    }
    removeStaging();
}

std::string AddTranslationDialog::defaultBaseName(const std::string& module,
                                                  const std::string& offered,
                                                  const std::vector<std::string>& taken) {
    if (!offered.empty() && std::find(taken.begin(), taken.end(), offered) == taken.end()) {
        return offered;
    }
    std::string base;
    for (char c : module) {
        if (std::isalnum(static_cast<unsigned char>(c)) && base.size() < 8) {
            base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // A module name without a single letter or digit leaves nothing to build on.
    if (base.empty()) {
        base = "added";
    }
    auto isTaken = [&](const std::string& name) {
        return std::find(taken.begin(), taken.end(), name) != taken.end();
    };
    // The suffix replaces the end of a full-length name, so the result stays within 8: "kjv2000p",
    // when taken, becomes "kjv20002", then "kjv20003". The search stops after 99; startBuilding
    // tests the name against taken_ again.
    for (int n = 2; isTaken(base) && n < 100; ++n) {
        const std::string suffix = std::to_string(n);
        base = base.substr(0, 8 - suffix.size()) + suffix;
    }
    return base;
}

std::vector<std::string> AddTranslationDialog::listedModules() const {
    std::vector<std::string> names;
    for (const Module& m : modules_) {
        names.push_back(m.name);
    }
    return names;
}

// Setting the row runs selectionChanged, which fills in the name and sets the Add button. The
// result is true for a listed module that does not fit too, but Add then stays off.
bool AddTranslationDialog::selectModule(const std::string& name) {
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        if (modules_[i].name == name) {
            list_->setCurrentRow(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

std::string AddTranslationDialog::statusText() const {
    return status_->text().toStdString();
}

void AddTranslationDialog::setStatus(const std::string& text) {
    status_->setText(fromUtf8(text));
}

// Without the program or a directory to write to, nothing is started: the list stays empty, and so
// Add stays off.
void AddTranslationDialog::startListing() {
    if (mkdata_.empty()) {
        setStatus("velumi-mkdata, which makes a version from a SWORD Bible, is not installed.");
        return;
    }
    if (userDir_.empty()) {
        setStatus(std::string(NoUserDataDirText) + ".");
        return;
    }
    setStatus("Looking for the SWORD Bibles installed on this computer...");
    progress_->setRange(0, 0);  // busy
    process_.start(QString::fromStdString(mkdata_),
                   {QStringLiteral("--list"), QStringLiteral("--tsv")});
}

void AddTranslationDialog::listingFinished(int exitCode, QProcess::ExitStatus status) {
    progress_->setRange(0, Steps);
    progress_->setValue(0);
    // The output is still all there, because buildOutput leaves it unread during a listing.
    const std::string out = process_.readAllStandardOutput().toStdString();
    modules_.clear();
    list_->clear();
    std::size_t start = 0;
    // Only lines ended by a newline count; an unfinished last line is dropped.
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::vector<std::string> f = splitTabs(out.substr(start, end - start));
        // The first five fields are required, the sixth (the offered name) may be absent. Shorter
        // lines are passed over and get no row.
        if (f.size() < 5) {
            continue;
        }
        Module m{f[0], f[1], f[2] != "no", f[3], f[4], f.size() > 5 ? f[5] : std::string()};
        auto* item = new QListWidgetItem(
            fromUtf8(m.description + "  (" + m.name + ", " + m.language + "): " + m.fitText),
            list_);
        // A module that does not fit is still listed, with its reason, but cannot be chosen. It
        // goes into modules_ as well, which keeps the indexes equal to the rows.
        if (!m.fits) {
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
        modules_.push_back(std::move(m));
    }
    // A nonzero exit code alone does not matter when modules were listed all the same.
    if (status != QProcess::NormalExit || (exitCode != 0 && modules_.empty())) {
        setStatus(
            "No SWORD Bible was found. Debian packages many: sword-text-web (the World English "
            "Bible) and sword-text-sparv (the Reina-Valera 1909) among them.");
        return;
    }
    setStatus("Choose a Bible and press Add.");
    // Choosing the first module that fits runs selectionChanged, which turns Add on: QProcess has
    // already left its running state when it emits finished.
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        if (modules_[i].fits) {
            list_->setCurrentRow(static_cast<int>(i));
            break;
        }
    }
    list_->setFocus();
}

void AddTranslationDialog::selectionChanged() {
    const int row = list_->currentRow();
    // The row is -1 when nothing is current, as when the list is cleared, so it is checked before
    // it indexes modules_.
    const bool fits = row >= 0 && static_cast<std::size_t>(row) < modules_.size() &&
                      modules_[static_cast<std::size_t>(row)].fits;
    add_->setEnabled(fits && !busy());
    if (fits) {
        const Module& m = modules_[static_cast<std::size_t>(row)];
        baseName_->setText(fromUtf8(defaultBaseName(m.name, m.offered, taken_)));
    }
}

void AddTranslationDialog::startBuilding() {
    const int row = list_->currentRow();
    // Repeats what the Add button's state already ensures, because a double click in the list
    // comes here without the button.
    if (busy() || row < 0 || static_cast<std::size_t>(row) >= modules_.size() ||
        !modules_[static_cast<std::size_t>(row)].fits) {
        return;
    }
    const std::string base = baseName_->text().toStdString();
    if (std::find(taken_.begin(), taken_.end(), base) != taken_.end()) {
        setStatus("There is a version named \"" + base + "\" already. Choose another name.");
        baseName_->setFocus();
        return;
    }
    if (!makeUserDirectory(userDir_)) {
        setStatus("The directory " + userDir_ + " cannot be made.");
        return;
    }
    // The scratch directory lies inside userDir_ so that both are on one file system:
    // moveIntoPlace uses rename, which cannot move a file to another.
    std::string pattern = userDir_ + "/.adding-XXXXXX";
    // mkdtemp writes the name it made over the X's in pattern itself. staging_ is set only after
    // it succeeds, so removeStaging has nothing to remove for a failed attempt.
    if (::mkdtemp(pattern.data()) == nullptr) {
        setStatus("Nothing can be written in " + userDir_ + ".");
        return;
    }
    staging_ = pattern;
    // Must not be empty, or the end of this run would be handled as a listing; the "?" sees to
    // that when the field is blank.
    building_ = base.empty() ? std::string("?") : base;
    cancelled_ = false;
    // Text left from an earlier failed build could otherwise match in buildOutput and move the
    // progress on too soon.
    output_.clear();
    add_->setEnabled(false);
    list_->setEnabled(false);
    baseName_->setEnabled(false);
    progress_->setValue(1);
    const Module& m = modules_[static_cast<std::size_t>(row)];
    setStatus("Reading " + m.description + "...");
    process_.start(QString::fromStdString(mkdata_),
                   {QStringLiteral("--module"), fromUtf8(m.name), QStringLiteral("--as"),
                    fromUtf8(base), QStringLiteral("--out"), fromUtf8(staging_)});
}

void AddTranslationDialog::buildOutput() {
    if (building_.empty()) {
        return;  // the list is read when it is whole
    }
    // Output arrives in pieces cut anywhere, so the search runs over all of it so far: "writing"
    // may come as "wri" and "ting".
    output_ += process_.readAllStandardOutput().toStdString();
    // The builder says when it writes: the module has been read then.
    if (output_.find(building_ + ": writing ") != std::string::npos && progress_->value() < 2) {
        progress_->setValue(2);
        setStatus("Writing the version \"" + building_ + "\"...");
    }
}

void AddTranslationDialog::buildFinished(int exitCode, QProcess::ExitStatus status) {
    // Copied before building_ is cleared, as the messages and added_ below need the name. Clearing
    // it marks the build as over, so that a later reject closes the dialog at once.
    const std::string base = building_;
    building_.clear();
    const std::string errors = process_.readAllStandardError().toStdString();
    std::string why;
    // The order of the tests matters: files are moved only after a build that was not cancelled
    // and ended with code 0. why stays empty unless the move itself failed.
    const bool built =
        !cancelled_ && status == QProcess::NormalExit && exitCode == 0 && moveIntoPlace(&why);
    // After the move, since the built files are in there until then. A failed or cancelled build
    // loses what it wrote here.
    removeStaging();
    if (cancelled_) {
        QDialog::reject();
        return;
    }
    if (built) {
        progress_->setValue(Steps);
        added_ = base;
        accept();
        return;
    }
    progress_->setValue(0);
    list_->setEnabled(true);
    baseName_->setEnabled(true);
    selectionChanged();
    // No move error means that the program itself failed, so its error output gives the reason,
    // without its trailing newlines.
    if (why.empty()) {
        why = errors.empty() ? std::string("velumi-mkdata ended without building it") : errors;
        while (!why.empty() && why.back() == '\n') {
            why.pop_back();
        }
    }
    setStatus("The version \"" + base + "\" was not added.");
    showMessage(messageOwner(this), MessageCaption, mb::Ok | mb::IconExclamation,
                "The version \"%s\" was not added: %s", base.c_str(), why.c_str());
}

bool AddTranslationDialog::moveIntoPlace(std::string* error) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With ec given, a directory that cannot be opened yields no entries instead of an exception,
    // and the test after the loop reports it.
    for (const auto& entry : fs::directory_iterator(staging_, ec)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    if (ec || files.empty()) {
        *error = "velumi-mkdata wrote nothing";
        return false;
    }
    std::vector<fs::path> moved;
    for (const fs::path& file : files) {
        const fs::path target = fs::path(userDir_) / file.filename();
        // A file of that name is never replaced: the name was not taken, so one
        // there is no version's, and it stays the user's.
        if (fs::exists(target) || std::rename(file.c_str(), target.c_str()) != 0) {
            // Takes back the files already moved, so that no part of a version stays behind: if
            // the third file fails, the first two return to staging_, which buildFinished then
            // removes.
            for (const fs::path& back : moved) {
                std::rename(back.c_str(), (fs::path(staging_) / back.filename()).c_str());
            }
            *error = "the file " + target.string() + " cannot be written";
            return false;
        }
        moved.push_back(target);
    }
    return true;
}

// Can be called again without harm: staging_ is emptied here, so the destructor finds nothing to
// do after buildFinished. An error in removing is ignored.
void AddTranslationDialog::removeStaging() {
    if (!staging_.empty()) {
        std::error_code ec;
        fs::remove_all(staging_, ec);
        staging_.clear();
    }
}

void AddTranslationDialog::reject() {
    // cancelled_ is set before the kill because buildFinished reads it to tell a cancelled build
    // from a failed one.
    if (busy() && !building_.empty()) {
        // Cancel: the build stops, and what it wrote goes with its directory.
        cancelled_ = true;
        setStatus("Cancelling...");
        process_.kill();
        return;  // buildFinished closes the dialog
    }
    // Here only a listing can be running. The wait can deliver its finished signal, so
    // listingFinished may run before the dialog closes.
    if (busy()) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QDialog::reject();
}
