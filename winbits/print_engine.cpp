#include "winbits/print_engine.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/dialog.h"
#include "platform/print_preview.h"
#include "platform/printer.h"
#include "winbits/print_pages.h"
#include "winbits/window_helpers.h"

namespace {

// The print dialog's record: filled at the first request and kept for the run.
struct SettingsRecord {
    PrintSettings settings;
    bool filled = false;
};

SettingsRecord& record() {
    static SettingsRecord r;
    return r;
}

PrintSettings& settingsFor(QWidget* window) {
    SettingsRecord& r = record();
    if (!r.filled) {
        r.settings.owner = window;
        r.settings.flags = pd::ReturnDc | pd::NoPageNums | pd::NoSelection | pd::UseDevModeCopies;
        r.settings.copies = 1;
        r.settings.deviceNames.reset();
        r.settings.deviceMode.reset();
        r.settings.deviceContext.reset();
        r.filled = true;
    }
    return r.settings;
}

// Set by the "Printing" dialog's Cancel, cleared when the dialog opens.
bool abortFlag = false;

DialogTemplate abortTemplate() {
    DialogTemplate t;
    t.name = "abort";
    t.caption = "Printing";
    t.w = 120;
    t.h = 52;
    t.controls = {
        {ControlKind::LabelCentre, IdStatic, "Press Cancel to Abort", 6, 10, 108, 10},
        {ControlKind::DefPushButton, IdCancel, "Cancel", 40, 30, 40, 14},
    };
    return t;
}

// The "Printing" dialog. It is modeless: the job goes on while it is up. It
// takes the input of the application while the job runs (the owner is
// disabled), so it is a window of its own, kept above the owner.
class AbortDialog final : public Dialog {
  public:
    explicit AbortDialog(QWidget* owner) : Dialog(abortTemplate(), nullptr) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        setWindowModality(Qt::ApplicationModal);
        if (owner != nullptr && owner->window()->windowHandle() != nullptr) {
            winId();
            windowHandle()->setTransientParent(owner->window()->windowHandle());
        }
    }

  protected:
    void setupWindow() override {
        abortFlag = false;
        centerWindow(*this);
    }
    // OK, Cancel, Esc and the frame's close button all ask to stop; the job
    // closes the dialog when it ends.
    void command(int id) override {
        if (id == IdOk || id == IdCancel) {
            abortFlag = true;
        }
    }
};

// Called by the device while it prints: the application takes its events, so
// windows repaint and the dialog's Cancel is seen. False once Cancel was pressed.
bool abortProcedure() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !abortFlag;
}

void setWindowEnabled(QWidget* window, bool enabled) {
    if (window != nullptr) {
        window->setEnabled(enabled);
    }
}

// The printer the print dialog chose, with the page mapping set; null when
// nothing is to be printed.
std::unique_ptr<PrintDevice> chosenPrinter(QWidget* window) {
    PrintSettings& settings = settingsFor(window);
    if (!runPrintDialog(settings)) {
        return nullptr;
    }
    std::unique_ptr<PrintDevice> dc = std::move(settings.deviceContext);
    if (!dc) {
        if (!settings.deviceNames) {
            return nullptr;
        }
        dc = createPrinterDevice(*settings.deviceNames,
                                 settings.deviceMode ? &*settings.deviceMode : nullptr);
    }
    // What the print dialog or the printer set-up chose serves this job only.
    settings.deviceNames.reset();
    settings.deviceMode.reset();
    if (dc) {
        setPageMapping(*dc);
    }
    return dc;
}

// The pages of a headed print on dc, whose document is started: counted first
// (the user's Cancel is seen meanwhile, and then nothing is drawn), then drawn
// with "page N of M" known.
void printHeadedPages(QWidget* window, PrintDevice& dc, const PrintRoutine& printRoutine,
                      const std::string& title, const std::function<bool()>& abortProcedure) {
    int pages = 0;
    {
        PageCounter counter(dc);
        counter.setAbortProcedure(abortProcedure);
        HeadedPages counting(counter, title, 0);
        setPageMapping(counting);
        printRoutine(window, counting);
        counting.finish();
        pages = counting.pagesBegun();
    }
    setPageMapping(dc);
    if (printAborted()) {
        return;
    }
    HeadedPages headed(dc, title, pages);
    setPageMapping(headed);
    printRoutine(window, headed);
    headed.finish();
    newPage(headed);
}

// The job of printJob; a title heads every page and names the document.
int runJob(QWidget* window, const PrintRoutine& printRoutine, const std::string* title) {
    std::unique_ptr<PrintDevice> dc = chosenPrinter(window);
    if (!dc) {
        return 0;
    }
    dc->setAbortProcedure(abortProcedure);
    auto dialog = std::make_unique<AbortDialog>(window);
    dialog->show();
    dialog->repaint();
    setWindowEnabled(window, false);

    if (!dc->startDocument(title ? *title : "Printing")) {
        setWindowEnabled(window, true);
        dialog.reset();
        dc->setAbortProcedure({});
        return 0;
    }
    if (title) {
        printHeadedPages(window, *dc, printRoutine, *title, abortProcedure);
    } else {
        printRoutine(window, *dc);
        newPage(*dc);
    }
    dc->endDocument();

    setWindowEnabled(window, true);
    dialog.reset();
    dc->setAbortProcedure({});
    return 1;
}

}  // namespace

int printJob(QWidget* window, const PrintRoutine& printRoutine) {
    return runJob(window, printRoutine, nullptr);
}

int printJob(QWidget* window, const PrintRoutine& printRoutine, const std::string& title) {
    return runJob(window, printRoutine, &title);
}

void printPreview(QWidget* window, const PrintRoutine& printRoutine, const std::string& title) {
    runPrintPreview(settingsFor(window), [&](PrintDevice& dc) {
        // No "Printing" dialog here: nothing cancels the pages.
        abortFlag = false;
        setPageMapping(dc);
        if (dc.startDocument(title)) {
            printHeadedPages(window, dc, printRoutine, title, {});
            dc.endDocument();
        }
    });
}

void printSetup(QWidget* window) {
    PrintSettings& settings = settingsFor(window);
    const unsigned flags = settings.flags;
    settings.flags |= pd::PrintSetup;
    runPrintDialog(settings);
    settings.flags = flags;
}

bool printAborted() {
    return abortFlag;
}

void newPage(PrintDevice& dc) {
    dc.endPage();
    setPageMapping(dc);
}

void setPageMapping(PrintDevice& dc) {
    dc.setMapping(QRect(0, 0, PageWidth, PageHeight),
                  QRect(0, 0, dc.horizontalResolution(), dc.verticalResolution()));
}

QSize pageSize(const PrintDevice&) {
    return {PageWidth, PageHeight};
}

int pageBottom(const PrintDevice& dc) {
    return dc.deviceToLogical(QPoint(0, dc.verticalResolution())).y();
}

int unitsPerInch(const PrintDevice& dc) {
    const int pixelsPerInch =
        static_cast<int>(dc.verticalResolution() * 25.4 / dc.verticalSizeMm());
    // A length, so wherever the mapping puts the origin (a page's header moves
    // it down).
    return dc.deviceToLogical(QPoint(0, pixelsPerInch)).y() - dc.deviceToLogical(QPoint(0, 0)).y();
}
