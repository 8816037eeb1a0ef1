// The version: at the end of the banner line and at the right of the status
// line.
#pragma once

namespace qfx {

inline constexpr char kBannerLine[] = "QFX - Quick File eXplorer V1.50";
inline constexpr char kVersionText[] = "V1.50";

}  // namespace qfx
