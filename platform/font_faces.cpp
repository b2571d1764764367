#include "platform/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

// The families the configuration puts in place of family, first the one asked
// for, each with how strongly it is bound to the request.
std::vector<std::pair<std::string, FcValueBinding>> substitutes(const std::string& family) {
    std::vector<std::pair<std::string, FcValueBinding>> out;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern) {
        return out;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return out;
    }
    FcValue value;
    FcValueBinding binding;
    for (int i = 0;
         FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch;
         ++i) {
        if (value.type == FcTypeString) {
            out.emplace_back(reinterpret_cast<const char*>(value.u.s), binding);
        }
    }
    return out;
}

bool isInstalled(const QStringList& families, const std::string& family) {
    return families.contains(QString::fromStdString(family), Qt::CaseSensitive);
}

}  // namespace

std::optional<std::string> installedFace(const std::string& faceName) {
    if (faceName.empty()) {
        return std::nullopt;
    }
    const QStringList families = QFontDatabase::families();
    if (isInstalled(families, faceName)) {
        return faceName;
    }
    // A metric-compatible alias is bound as strongly as the name asked for; the
    // generic fallbacks that follow it are bound weakly. The configuration
    // matches names without regard to letter case, so the candidate must also
    // name faceName, spelled exactly so, among the faces it stands in for.
    const auto asked = substitutes(faceName);
    for (std::size_t i = 1; i < asked.size(); ++i) {
        const auto& [candidate, binding] = asked[i];
        if (binding != FcValueBindingStrong || !isInstalled(families, candidate)) {
            continue;
        }
        const auto back = substitutes(candidate);
        const bool namesFace = std::any_of(
            back.begin(), back.end(), [&](const auto& entry) { return entry.first == faceName; });
        if (namesFace) {
            return candidate;
        }
    }
    return std::nullopt;
}

void setCellHeight(QFont& font, int height) {
    constexpr int probeSize = 1000;
    QFont probe = font;
    probe.setPixelSize(probeSize);
    const QFontMetricsF metrics(probe);
    const double cell = metrics.ascent() + metrics.descent();
    const int pixels = cell > 0 ? qRound(height * probeSize / cell) : height;
    font.setPixelSize(std::max(1, pixels));
}
