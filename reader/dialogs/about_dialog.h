#pragma once
// The About box: the product, its version and date, a few lines about who made
// it, the BOOK icon and OK.

#include "platform/dialog.h"

namespace about {
inline constexpr int Date = 100;
inline constexpr int FirstMakerLine = 101;
inline constexpr int Icon = 108;
}  // namespace about

// The date the About box shows.
inline constexpr const char* AboutDate = "Nov 21 1993";

class AboutDialog final : public Dialog {
  public:
    explicit AboutDialog(QWidget& owner);

    // The template "ABOUT".
    static DialogTemplate aboutTemplate();

  protected:
    void setupWindow() override;
};
