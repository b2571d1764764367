#pragma once
// Version > Add a Translation...: lists the SWORD Bibles installed on the
// computer (as velumi-mkdata --list finds them) and builds the one chosen into
// the user's data directory with velumi-mkdata, showing its progress. The
// build goes into a scratch directory there and its files move into place only
// when it succeeded: a build that is cancelled or fails leaves nothing.

#include <QDialog>
#include <QProcess>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class AddTranslationDialog final : public QDialog {
    Q_OBJECT

  public:
    // mkdata is the velumi-mkdata program (empty when there is none), userDir
    // the directory the version goes into, taken is every version's base name
    // there is already (none of them is offered as the new one's name).
    AddTranslationDialog(QWidget* owner, std::string mkdata, std::string userDir,
                         std::vector<std::string> taken);
    ~AddTranslationDialog() override;

    // The base name of the version added; empty until one was.
    const std::string& addedVersion() const { return added_; }

    // What a test reads and drives: the modules listed (their names), the
    // base name field, the status line, and whether a list or build runs.
    std::vector<std::string> listedModules() const;
    bool selectModule(const std::string& name);
    QLineEdit* baseNameField() const { return baseName_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }
    QProgressBar* progressBar() const { return progress_; }
    std::string statusText() const;
    bool busy() const { return process_.state() != QProcess::NotRunning; }

    // The default base name for a module: the name it offers (its
    // abbreviation) when that is free, else its name in lower case, letters
    // and digits only, at most 8, made unique against taken with a digit.
    static std::string defaultBaseName(const std::string& module, const std::string& offered,
                                       const std::vector<std::string>& taken);

  protected:
    void reject() override;

  private:
    struct Module {
        std::string name;
        std::string language;
        bool fits = false;
        std::string description;
        std::string fitText;
        std::string offered;  // a base name the module suggests, or ""
    };

    void startListing();
    void listingFinished(int exitCode, QProcess::ExitStatus status);
    void selectionChanged();
    void startBuilding();
    void buildOutput();
    void buildFinished(int exitCode, QProcess::ExitStatus status);
    // Moves the built files into userDir_; false (nothing moved) when one
    // cannot be.
    bool moveIntoPlace(std::string* error);
    void removeStaging();
    void setStatus(const std::string& text);

    std::string mkdata_;
    std::string userDir_;
    std::vector<std::string> taken_;
    std::vector<Module> modules_;
    std::string staging_;
    std::string building_;  // the base name being built
    std::string added_;
    std::string output_;  // what the running build printed so far
    bool cancelled_ = false;

    QListWidget* list_ = nullptr;
    QLineEdit* baseName_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProcess process_;
};
