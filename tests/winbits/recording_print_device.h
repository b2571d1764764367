#pragma once
// A print device that draws nothing and records what it is asked to draw, with
// simple metrics: every character is 10 units wide, a line 40 high with an
// external leading of 10. Its printable area is a size in pixels and a height
// in millimetres of the test's choosing.

#include <QFont>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/print_device.h"

class RecordingPrintDevice final : public PrintDevice {
  public:
    static constexpr int CharWidth = 10;
    static constexpr int CellHeight = 40;
    static constexpr int Leading = 10;
    static constexpr int LineHeight = CellHeight + Leading;

    struct Drawn {
        int page = 0;
        int x = 0;
        int y = 0;
        std::string text;
        std::string family;  // of the font selected when drawn ("" for none)
        QRect viewport;      // the mapping's viewport when drawn
    };

    RecordingPrintDevice(int widthPixels = 2400, int heightPixels = 3150, int heightMm = 267)
        : width_(widthPixels), height_(heightPixels), heightMm_(heightMm) {}

    // ---- what the test sets ----
    std::set<std::string> faces = {"Times New Roman"};
    bool failStart = false;
    // Runs before each text is recorded (after the abort procedure was called).
    std::function<void(const std::string& text)> beforeText;

    // ---- what was done; the record outlives the device, which a job deletes ----
    struct Record {
        std::vector<Drawn> drawn;
        std::vector<std::string> steps;  // "start Printing", "end page", "end document"
        // The words drawn (spaces left out), in order.
        std::vector<Drawn> words() const {
            std::vector<Drawn> out;
            for (const Drawn& d : drawn) {
                if (!d.text.empty() && d.text != " ") {
                    out.push_back(d);
                }
            }
            return out;
        }
    };
    std::shared_ptr<Record> record = std::make_shared<Record>();
    int page = 1;
    bool abortProcedureSet() const { return bool(abortProcedure_); }
    QRect window() const { return window_; }
    QRect viewport() const { return viewport_; }
    const QFont* selected() const { return selected_; }

    int horizontalResolution() const override { return width_; }
    int verticalResolution() const override { return height_; }
    int verticalSizeMm() const override { return heightMm_; }
    void setMapping(QRect window, QRect viewport) override {
        window_ = window;
        viewport_ = viewport;
    }
    QPoint deviceToLogical(QPoint device) const override {
        return mapDeviceToLogical(device, window_, viewport_);
    }
    void setAbortProcedure(std::function<bool()> procedure) override {
        abortProcedure_ = std::move(procedure);
    }
    bool startDocument(const std::string& name) override {
        record->steps.push_back("start " + name);
        return !failStart;
    }
    void endPage() override {
        record->steps.push_back("end page");
        ++page;
        selected_ = nullptr;  // a new page starts with the default font
    }
    void endDocument() override { record->steps.push_back("end document"); }
    std::optional<QFont> findFace(const std::string& faceName) const override {
        if (faces.count(faceName) == 0) {
            return std::nullopt;
        }
        return QFont(QString::fromStdString(faceName));
    }
    const QFont* selectFont(const QFont* font) override {
        const QFont* previous = selected_;
        selected_ = font;
        return previous;
    }
    TextMetrics textMetrics() const override { return {CellHeight, Leading}; }
    int textWidth(std::string_view text) const override { return int(text.size()) * CharWidth; }
    void textOut(int x, int y, std::string_view text) override {
        if (abortProcedure_) {
            abortProcedure_();
        }
        if (beforeText) {
            beforeText(std::string(text));
        }
        record->drawn.push_back({page, x, y, std::string(text),
                                 selected_ ? selected_->family().toStdString() : std::string(),
                                 viewport_});
    }

  private:
    int width_;
    int height_;
    int heightMm_;
    QRect window_;
    QRect viewport_;
    std::function<bool()> abortProcedure_;
    const QFont* selected_ = nullptr;
};
